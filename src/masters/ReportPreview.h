#pragma once

#include <QString>

#include <memory>

class ICommonDb;
class IReport;
class IReportEngine;
struct HeadKind;
class Session;

// The browser's reports in the report engine's preview window: Preview, the
// account list of the selected head, and Coverage, for the company and one kind
// of head the income and expense accounts that no head links and the accounts
// that several heads link. The browser owns one and keeps it while it is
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
    // The coverage check of the session's company's heads of 'kind'.
    void showCoverage(ICommonDb &commonDb, const HeadKind &kind, const QString &windowCaption);

private:
    void logOn();
    static qint32 headId(const QString &headIdText);
    QString loginName(ICommonDb &commonDb) const;
    void openReportOf(const HeadKind *kind);
    void openReport(const QString &file);

    const Session &m_session;
    std::unique_ptr<IReportEngine> m_engine;
    std::unique_ptr<IReport> m_report;
};
