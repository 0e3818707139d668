#pragma once

#include "data/IReport.h"
#include "data/IReportEngine.h"
#include "data/ReportParameter.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <utility>

// What the module asked of the report engine, across the engines it created.
struct EngineLog
{
    struct Preview
    {
        QString report;
        QVariantList values;
        ReportWindowOptions options;
        QString title;
        QRect geometry;
    };

    int enginesCreated = 0;
    int enginesAlive = 0;
    int reportsAlive = 0;
    QList<QStringList> logOns;   // driver, data source, database, user
    QStringList passwords;
    QStringList opened;          // the path of each report opened
    QList<Preview> previews;
};

// The parameters each report opened declares, as a report definition would.
using RecordedParameters = QList<std::pair<QString, ReportParameter::Type>>;

// A report that notes its preview (its parameters' values, window options,
// title and frame) in the log instead of showing it.
class RecordingReport : public IReport
{
public:
    RecordingReport(EngineLog &log, QString path, const RecordedParameters &parameters);
    ~RecordingReport() override;

    ReportWindowOptions &windowOptions() override { return m_options; }
    ReportParameterFields &parameters() override { return m_parameters; }
    void Preview(const QString &title, int left, int top, int width, int height) override;

private:
    EngineLog &m_log;
    QString m_path;
    ReportParameterFields m_parameters;
    ReportWindowOptions m_options;
};

// A report engine that notes its log-ons and the reports it opens.
class RecordingEngine : public IReportEngine
{
public:
    RecordingEngine(EngineLog &log, RecordedParameters parameters);
    ~RecordingEngine() override;

    void LogOnServer(const QString &driverDll, const QString &dataSource, const QString &database, const QString &user,
                     const QString &password) override;
    std::unique_ptr<IReport> OpenReport(const QString &path) override;

private:
    EngineLog &m_log;
    RecordedParameters m_parameters;
};

// Stands in for the report engine while it lives: every engine the module
// creates meanwhile records into 'log'.
class RecordedEngine
{
public:
    explicit RecordedEngine(RecordedParameters parameters);
    ~RecordedEngine();
    RecordedEngine(const RecordedEngine &) = delete;
    RecordedEngine &operator=(const RecordedEngine &) = delete;

    EngineLog log;
};
