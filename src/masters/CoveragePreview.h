#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class Connection;
class IReport;
class IReportEngine;
struct AppSettings;
struct HeadKind;

// The browser's Coverage: for the company and one kind of head, the income and
// expense accounts that no head links and the accounts that several heads
// link, as a report of the engine in its preview window (print and PDF from
// there, as for the account list). The browser owns one: the engine and the
// report of one preview stay until the next.
class CoveragePreview
{
public:
    CoveragePreview();
    ~CoveragePreview();

    // 'connection' is the module's, for the user's login name; the report logs on
    // with 'settings'. Failures are raised for the caller's trap.
    void show(Connection &connection, const AppSettings &settings, const HeadKind &kind, qint16 companyId,
              qint32 userId, const QString &windowCaption);

private:
    static QString loginName(Connection &connection, qint32 userId);

    std::unique_ptr<IReportEngine> m_engine;
    std::unique_ptr<IReport> m_report;
};
