// The browser's Coverage on 1,000,000 link rows of budget heads: the report's
// queries as our engine runs them, and the whole report laid out as a PDF,
// against a floor measured in the same run (the one pass over the company's
// links that any answer needs: its distinct accounts counted). On SQLite, and
// on PostgreSQL or MariaDB through ODBC when BUDGETING_TEST_DRIVER=odbc and
// the data source answers.

#include "ConsolePrompter.h"
#include "Measuring.h"
#include "TestDatabase.h"
#include "data/BatchInsert.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "data/ReportParameterFields.h"
#include "data/Trap.h"
#include "session/AppSettings.h"
#include "session/Session.h"
#include "session/SessionStart.h"
#include "suite/Report.h"
#include "suite/ReportContent.h"
#include "suite/ReportDefinitionReader.h"
#include "suite/ReportEngine.h"
#include "suite/SuiteComponents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// 10,000 heads of two accounts in each of 50 departments: 1,000,000 links.
constexpr int Heads = 10000;
// LinkRows is 10,000 × 2 × 50 = 1,000,000.
constexpr int Departments = 50;
constexpr int LinkRows = Heads * 2 * Departments;
// The first 200 heads share their second account with another head, which
// leaves 200 of the heads' accounts unlinked; 500 more accounts no head links.
constexpr int SharingHeads = 200;
constexpr int SpareAccounts = 500;
// 20,000 head accounts plus 500 spares gives 20,500 accounts.
constexpr int Accounts = Heads * 2 + SpareAccounts;
// Each timing is the median of this many runs; the PDF export is timed once.
constexpr int Runs = 3;

// One engine's row of the table. unlinked and sharedRows are the sizes of the report's two lists,
// taken from the last run.
struct Figures
{
    QString engine;
    double floorMs = 0;
    double queriesMs = 0;
    double pdfMs = 0;
    int unlinked = 0;
    int sharedRows = 0;
};

// The accounts of head h (from 0): 2h+1 and 2h+2, except that a sharing head's
// second account is the first account of the head SharingHeads further on.
std::pair<int, int> accountsOfHead(int h)
{
    // For h = 5, the accounts are 11 and 2·205+1 = 411, which is also the first account of head
    // 205. Even accounts 2 to 400 are thus never linked: 200 unlinked, while 200 accounts are
    // linked by two heads.
    const int second = h < SharingHeads ? 2 * (h + SharingHeads) + 1 : 2 * h + 2;
    return {2 * h + 1, second};
}

// Company 1 and user 'admin' here are the values that coverageParameters passes to the report.
void addLedger(Connection &connection)
{
    connection.execute(QStringLiteral("insert into acompanymaster (companyid, name) values (1, 'Acme Traders')"));
    connection.execute(QStringLiteral("insert into ausers (companyid, userid, username, FullName) values "
                                      "(1, 1, 'admin', 'Administrator')"));
    connection.execute(QStringLiteral("insert into acurrencymaster (currencyid, Currencyname, Symbol) values "
                                      "(1, 'Rupee', 'Rs')"));
    connection.execute(QStringLiteral("insert into agroupmaster (groupid, groupname, accounttype) values "
                                      "(1, 'Sales', 'I'), (2, 'Overheads', 'E')"));
    // One transaction around both batches, holding 20,500 accounts and 10,000 heads.
    connection.beginTrans();
    BatchInsert accounts(connection, QStringLiteral("aaccountmaster"),
                         {QStringLiteral("CompanyID"), QStringLiteral("AccountID"), QStringLiteral("accountcode"),
                          QStringLiteral("accountdesc"), QStringLiteral("groupid"), QStringLiteral("currencyid")});
    // Odd ids go into group 2 and even ids into group 1; descriptions are zero-padded to six
    // digits, e.g. "Account 000042".
    for (int id = 1; id <= Accounts; ++id)
        accounts.add({1, id, QStringLiteral("A%1").arg(id), QStringLiteral("Account %1").arg(id, 6, 10, QLatin1Char('0')),
                      id % 2 + 1, 1});
    accounts.finish();
    // Codes are padded to five digits, e.g. "BC00001" for head 1.
    BatchInsert heads(connection, QStringLiteral("budgetmaster"),
                      {QStringLiteral("CompanyID"), QStringLiteral("BudgetID"), QStringLiteral("BudgetCode"),
                       QStringLiteral("BudgetHead"), QStringLiteral("budcurid")});
    for (int h = 0; h < Heads; ++h)
        heads.add({1, h + 1, QStringLiteral("BC%1").arg(h + 1, 5, 10, QLatin1Char('0')), QStringLiteral("Head %1").arg(h + 1), 1});
    heads.finish();
    connection.commitTrans();
}

// Written apart from addLedger so that measure can time the million link rows on their own.
void addLinks(Connection &connection)
{
    connection.beginTrans();
    BatchInsert links(connection, QStringLiteral("BudgetAccountsLink"),
                      {QStringLiteral("bacCompanyID"), QStringLiteral("bacBudgetID"), QStringLiteral("bacDetailID"),
                       QStringLiteral("bacAccountID"), QStringLiteral("bacDepartmentID")});
    // Detail ids run 1 to 100 within each head: 1–50 for the first account over the 50
    // departments, then 51–100 for the second.
    for (int h = 0; h < Heads; ++h) {
        const auto [first, second] = accountsOfHead(h);
        int detail = 0;
        // For h = 0, details 1–50 link account 1 and details 51–100 link account 401.
        for (const int account : {first, second}) {
            for (int department = 1; department <= Departments; ++department)
                links.add({1, h + 1, ++detail, account, department});
        }
    }
    links.finish();
    connection.commitTrans();
}

// The single query every answer needs, timed alone, with the same company parameter as the report.
double timedFloor(Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    Recordset accounts(connection, QStringLiteral("select count(distinct bacAccountID) from BudgetAccountsLink "
                                                  "where bacCompanyID = ?"),
                       {1});
    // 20,000 head accounts minus the 200 that were never linked gives 19,800.
    require(accounts.text(0).toInt() == Heads * 2 - SharingHeads, "the floor counted other accounts");
    return msSince(timer);
}

// Parameter items 1 and 2 get the user name and company id that addLedger wrote.
ReportParameterFields coverageParameters(const ReportDefinition &definition)
{
    ReportParameterFields parameters = definition.parameterFields();
    parameters.item(1).setValue(QStringLiteral("admin"));
    parameters.item(2).setValue(1);
    return parameters;
}

// Only the fetch is timed; the checks that follow are not part of it.
double timedQueries(Connection &connection, const ReportDefinition &definition, Figures &figures)
{
    QElapsedTimer timer;
    timer.start();
    // The connection is the session's, so the report's queries go through the same connection as
    // the floor.
    const ReportContent content = ReportContent::fetch(definition, coverageParameters(definition), connection);
    const double ms = msSince(timer);
    require(content.groups.size() == 1, "the report found no company");
    // List 0 is taken as the unlinked accounts and list 1 as the shared rows; the checks below
    // require their expected sizes.
    figures.unlinked = int(content.groups[0].lists[0].size());
    figures.sharedRows = int(content.groups[0].lists[1].size());
    // 200 never-linked accounts plus the 500 spares.
    require(figures.unlinked == SharingHeads + SpareAccounts, "the report found other unlinked accounts");
    require(figures.sharedRows == 2 * SharingHeads, "the report found other shared accounts");
    return ms;
}

// The whole report as the preview's PDF export makes it: the engine's own log-on, queries and layout.
double timedPdf(const QString &reportPath)
{
    // A new engine that logs on with the settings' data source and credentials, instead of reusing
    // the session.
    ReportEngine engine;
    const AppSettings &settings = appSettings();
    // The first argument is a fixed driver name passed as the call expects.
    engine.LogOnServer(QStringLiteral("pdsodbc.dll"), settings.dsn, settings.databaseName, settings.user,
                       settings.password);
    const std::unique_ptr<Report> report = engine.open(reportPath);
    report->parameters().item(1).setValue(QStringLiteral("admin"));
    report->parameters().item(2).setValue(1);
    // The PDF goes into a temporary directory that is removed when 'output' goes out of scope.
    QTemporaryDir output;
    QElapsedTimer timer;
    // Opening the report and setting its parameters happen before the timer starts; only the
    // export is timed.
    timer.start();
    report->exportPdf(output.filePath(QStringLiteral("coverage.pdf")));
    return msSince(timer);
}

// Builds a fresh database for each engine, fills it, connects the module through a session and
// times floor, queries and PDF on it.
Figures measure(const QString &engine)
{
    TestDatabase db(false);
    addLedger(db.connection());
    QElapsedTimer fill;
    fill.start();
    addLinks(db.connection());
    // Writing the links takes a long time, so it is reported as progress and flushed at once, but
    // it is not part of the figures.
    std::printf("  (%s: %d link rows written in %.1f s)\n", qPrintable(engine), LinkRows, msSince(fill) / 1000);
    std::fflush(stdout);
    // The connection goes while the database is still there: the session ends first.
    Session session;
    session.gstrMsgTitle = QStringLiteral("Budgeting benchmark");
    registerSuiteComponents(session);
    // Throws through require if the module cannot connect, so that engine gets no figures.
    require(SessionStart::ConnectDatabase(session), "the module could not connect");

    // Uses the report file named by the budget head kind, from the source tree.
    const QString reportPath = TestDatabase::sourcePath(QStringLiteral("reports/") + HeadKind::budget().coverageReportFile);
    const ReportDefinition definition = ReportDefinitionReader::read(reportPath);
    Figures figures;
    figures.engine = engine;
    std::vector<double> floorMs;
    std::vector<double> queriesMs;
    // Floor and queries alternate within each run rather than running as two separate series.
    for (int run = 0; run < Runs; ++run) {
        floorMs.push_back(timedFloor(session.adoConnection()));
        queriesMs.push_back(timedQueries(session.adoConnection(), definition, figures));
    }
    figures.floorMs = median(floorMs);
    figures.queriesMs = median(queriesMs);
    figures.pdfMs = timedPdf(reportPath);
    return figures;
}

// queries/floor is the ratio of the two medians.
void print(const std::vector<Figures> &all)
{
    std::printf("\nCoverage of budget heads on %d link rows, %d heads, %d accounts (median of %d)\n", LinkRows, Heads,
                Accounts, Runs);
    std::printf("  %-12s %10s %12s %14s %10s %10s %12s\n", "engine", "floor ms", "queries ms", "queries/floor",
                "PDF ms", "unlinked", "shared rows");
    for (const Figures &f : all) {
        std::printf("  %-12s %10.1f %12.1f %14.2f %10.1f %10d %12d\n", qPrintable(f.engine), f.floorMs, f.queriesMs,
                    f.queriesMs / f.floorMs, f.pdfMs, f.unlinked, f.sharedRows);
    }
}

}

// Exits 1 if the SQLite run fails or if any message box was shown during the runs; a failing
// server run is only noted in the output.
int main(int argc, char *argv[])
{
    // The offscreen platform lets the report's widgets and PDF export run without a display,
    // unless a platform was set already.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Alive for the whole run, so that every message box is printed and counted.
    ConsolePrompter prompter;
    // Checked before the SQLite run unsets the variable; its result alone decides whether the
    // server is measured.
    const bool withServer = TestDatabase::onOdbc();

    std::vector<Figures> all;
    try {
        // Unset so that the first TestDatabase is SQLite whatever the environment says.
        qunsetenv("BUDGETING_TEST_DRIVER");
        all.push_back(measure(QStringLiteral("SQLite")));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(asAppError(error).description()));
        return 1;
    }
    QString server = QStringLiteral("set BUDGETING_TEST_DRIVER=odbc with the data source up");
    // The variable is restored for the server run.
    if (withServer) {
        qputenv("BUDGETING_TEST_DRIVER", "odbc");
        try {
            all.push_back(measure(QStringLiteral("ODBC server")));
            server.clear();
        } catch (const std::exception &error) {
            // The hint is replaced by the reason, so the server is listed as not measured rather
            // than the whole benchmark failing.
            server = QStringLiteral("not measured: ") + asAppError(error).description();
        }
    }
    print(all);
    if (!server.isEmpty())
        std::printf("\n(a server through ODBC: %s)\n", qPrintable(server));
    // A prompt counts as a failure even when every figure was measured.
    return prompter.shown() == 0 ? 0 : 1;
}
