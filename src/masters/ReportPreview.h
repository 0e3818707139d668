#pragma once

#include <QString>

#include <memory>

class ICommonDb;
class IReport;
class IReportEngine;
struct HeadKind;
class Session;

// The browser's Preview: the account list of the selected head in the report
// engine's preview window. The browser owns one and keeps it while it is
// loaded, as the engine and the report of one preview stay until the next.
class ReportPreview
{
public:
    explicit ReportPreview(const Session &session);
    ~ReportPreview();

    // 'kind' is the kind of head the browser lists (nullptr for none), 'headIdText' the
    // text of column 0 of the current grid row, 'windowCaption' the browser's
    // caption; 'commonDb' is the browser's own, on the module's connection.
    // Failures are raised for the caller's trap.
    void show(ICommonDb &commonDb, const HeadKind *kind, const QString &headIdText, const QString &windowCaption);

private:
    void logOn();
    static qint32 headId(const QString &headIdText);
    QString loginName(ICommonDb &commonDb) const;
    void openReportOf(const HeadKind *kind);

    const Session &m_session;
    std::unique_ptr<IReportEngine> m_engine;
    std::unique_ptr<IReport> m_report;
};
