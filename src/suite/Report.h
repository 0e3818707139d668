#pragma once

#include "ReportContent.h"
#include "ReportDefinition.h"
#include "data/IReport.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <memory>

class Connection;
class QPagedPaintDevice;

// A report of our engine: its definition, the parameter values and window
// options its caller sets, and what its queries returned when it last ran.
class Report : public IReport
{
public:
    Report(ReportDefinition definition, std::shared_ptr<Connection> connection);

    ReportWindowOptions &windowOptions() override { return m_options; }
    ReportParameterFields &parameters() override { return m_parameters; }
    void Preview(const QString &title, int left, int top, int width, int height) override;

    // Runs the report and writes it to a PDF file.
    void exportPdf(const QString &path);

    // Runs the queries again, with the parameters' current values.
    void run();
    // Paints what the last run returned; 'pageLines', when given, receives each
    // page's text line by line in reading order.
    void render(QPagedPaintDevice &device, QList<QStringList> *pageLines = nullptr) const;
    void writePdf(const QString &path) const;
    // The name Export PDF offers: the definition's file name for the first
    // section, or the title, made safe to use as a file's name.
    QString suggestedFileName() const;
    const QString &title() const { return m_definition.title; }

private:
    ReportDefinition m_definition;
    std::shared_ptr<Connection> m_connection;
    ReportParameterFields m_parameters;
    ReportWindowOptions m_options;
    ReportContent m_content;
    QDate m_printDate;
};
