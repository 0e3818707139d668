// The daily actions across a slow link: a delaying proxy of our own (DelayProxy)
// stands between the module and the server that the ODBC data source leads to
// (BUDGETING_TEST_DRIVER=odbc, PostgreSQL or MariaDB), and each action runs at a
// round-trip delay of 0, 2, 10 and 40 ms. Printed: the round trips the proxy
// counted and the milliseconds, against the targets at 40 ms. Every connection
// of the process goes through the proxy; while an action runs, only the
// module's is used.

#include "ConsolePrompter.h"
#include "DelayProxy.h"
#include "HeadsFixture.h"
#include "Measuring.h"
#include "ModalScripts.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/Trap.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/HeadExport.h"
#include "masters/HeadImport.h"
#include "masters/frmMaster.h"
#include "pickers/frmdeparment.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "mainwindow/BudgettingMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// BigHeadId is 1001, one past the listed heads, so the list opened in each run holds 1,001 heads.
constexpr int ListedHeads = 1000;
constexpr int BigHeadId = ListedHeads + 1;
constexpr int BigHeadLines = 100;
constexpr int ImportedHeads = 100;
// Every action runs once at each delay. Times are judged only when the delay equals TargetDelay,
// so TargetDelay must be one of these values for any time verdict to print.
constexpr double Delays[] = {0, 2, 10, 40};
constexpr double TargetDelay = 40;

// Limits for one action. In startUp, a target of -1 marks a row that print shows without any
// verdict.
struct Target
{
    int roundTrips;
    double ms;
};

struct Figure
{
    QString action;
    Target target;
    std::int64_t roundTrips = 0;
    double ms = 0;
};

// Measures an action by taking the proxy's round-trip count and a timer at start() and
// differencing both at stop(). One Meter is shared, so a start() inside a dialog script restarts
// the span being measured.
class Meter
{
public:
    explicit Meter(DelayProxy &proxy)
        : m_proxy(proxy)
    {
    }
    void start()
    {
        m_roundTrips = m_proxy.roundTrips();
        m_timer.start();
    }
    // The round trips and milliseconds since start().
    Figure stop(const QString &action, Target target)
    {
        // The count is a difference of the proxy's totals. It therefore includes every
        // connection's traffic since start(), not only the module's.
        return Figure{action, target, m_proxy.roundTrips() - m_roundTrips, msSince(m_timer)};
    }

private:
    DelayProxy &m_proxy;
    std::int64_t m_roundTrips = 0;
    QElapsedTimer m_timer;
};

// MultilineOption lets ^ and $ match at every line, so a line such as "Port=5432" anywhere in the
// file matches and captures "5432".
const QRegularExpression portLine(QStringLiteral("^Port=(\\d+)$"), QRegularExpression::MultilineOption);

QString dataSourceFile()
{
    // When ODBCINI is unset, the path is empty, the open fails and require throws.
    QFile in(qEnvironmentVariable("ODBCINI"));
    require(in.open(QIODevice::ReadOnly), "the data source file (ODBCINI) cannot be read");
    return QString::fromUtf8(in.readAll());
}

// The port of the server, as the data source file names it.
std::uint16_t serverPort()
{
    const QRegularExpressionMatch match = portLine.match(dataSourceFile());
    require(match.hasMatch(), "the data source file names no port");
    // Only the first Port= line counts as the server's port.
    return std::uint16_t(match.captured(1).toUInt());
}

// The data source file with the server's port replaced by the proxy's: every
// connection of this process goes through the proxy from now on.
void pointDataSourceAt(const QTemporaryDir &dir, std::uint16_t proxyPort)
{
    QString text = dataSourceFile();
    // replace() rewrites every Port= line in the file, so every data source in it leads to the
    // proxy, not just the first.
    text.replace(portLine, QStringLiteral("Port=%1").arg(proxyPort));
    const QString path = dir.filePath(QStringLiteral("odbc.ini"));
    QFile out(path);
    require(out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) > 0, "the proxy's data source file cannot be written");
    out.close();
    // Only connections opened after this read the new file. The file lives in dir, which main
    // keeps for the whole run.
    qputenv("ODBCINI", QFile::encodeName(path));
}

// 1,000 heads, one of them of 100 account-wise lines over accounts of its own;
// a company whose user chooses among three departments at start-up, two screens needing a prefix.
void addData(HeadsFixture &fixture)
{
    TestDatabase &db = fixture.db();
    QStringList rows;
    // The code is zero-padded to five digits, so id 7 becomes ('BC00007', 'Head 7').
    for (int id = 1; id <= ListedHeads; ++id)
        rows << QStringLiteral("(1, %1, 'BC%2', 'Head %1', 1)").arg(id).arg(id, 5, 10, QLatin1Char('0'));
    rows << QStringLiteral("(1, %1, 'BIG', 'A hundred lines', 1)").arg(BigHeadId);
    db.exec(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values ")
            + rows.join(u','));
    QStringList accounts;
    QStringList links;
    // Accounts 1001 to 1100 (codes X1001 to X1100) belong only to the big head: detail line n
    // links to account 1000 + n, with no department.
    for (int line = 1; line <= BigHeadLines; ++line) {
        accounts << QStringLiteral("(1, %1, 'X%1', 'Account %1', 1, 1)").arg(1000 + line);
        links << QStringLiteral("(1, %1, %2, %3, null)").arg(BigHeadId).arg(line).arg(1000 + line);
    }
    db.exec(QStringLiteral("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, "
                           "currencyid) values ") + accounts.join(u','));
    db.exec(QStringLiteral("insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, bacAccountID, "
                           "bacDepartmentID) values ") + links.join(u','));

    // Company 5 and user 17 serve the start-up measurement. The user has three departments, and
    // prefixes exist for interfaces 3001 and 3002 only in departments 51 and 52; interface 3003
    // needs none.
    db.exec("insert into acompanymaster (companyid, name) values (5, 'Acme Traders')");
    db.exec("insert into ausers (companyid, userid, username, FullName, logedon) values (5, 17, 'meera', 'Meera Nair', 1)");
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
            "(5, 51, 'Sales', 1), (5, 52, 'Head Office', 1), (5, 53, 'Workshop', 1)");
    db.exec("insert into aUserDeptDetails (userid, companyid, deptid) values (17, 5, 51), (17, 5, 52), (17, 5, 53)");
    db.exec("insert into adeptaccounts (dacompanyid, dadepartmentid) values (5, 51), (5, 52)");
    db.exec("insert into ainterface (interfaceid, ModuleCode, prefixneeded) values (3001, 'p&c', 1), (3002, 'p&c', 1), "
            "(3003, 'p&c', 0)");
    db.exec("insert into aPrefix (interfaceid, departmentid, shopid, godownid, prefix) values "
            "(3001, 51, null, null, 'SL/CR'), (3002, 51, null, null, 'SL/CP'), "
            "(3001, 52, null, null, 'HO/CR'), (3002, 52, null, null, 'HO/CP')");
}

// A file of 100 heads of two lines each, written by the module's own export.
QString writeImportFile(HeadsFixture &fixture, const QTemporaryDir &dir)
{
    QStringList heads;
    QStringList links;
    for (int i = 1; i <= ImportedHeads; ++i) {
        // The heads are built in company 2 as ids 2001 to 2100 with codes IMP001 to IMP100. Each
        // has two lines: account 201 without a department, and account 202 in department 21.
        const int id = 2000 + i;
        heads << QStringLiteral("(2, %1, 'IMP%2', 'Imported %2', 1)").arg(id).arg(i, 3, 10, QLatin1Char('0'));
        links << QStringLiteral("(2, %1, 1, 201, null), (2, %1, 2, 202, 21)").arg(id);
    }
    fixture.db().exec(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values ")
                      + heads.join(u','));
    // Company 1 knows the same accounts and department by the same names.
    fixture.db().exec(QStringLiteral("insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, "
                                     "bacAccountID, bacDepartmentID) values ") + links.join(u','));
    // Company 1 receives accounts with the codes S2 and R2, and a department, so the exported file
    // can be matched on import.
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (1, 301, 'S2', 'Export sales', 1, 2), (1, 302, 'R2', 'Export rent', 2, 2), "
                      "(2, 202, 'R2', 'Export rent', 2, 2)");
    fixture.db().exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
                      "(1, 31, 'Harbour', 1)");
    fixture.db().exec("insert into asettings (companyid) values (1), (2)");
    const QString path = dir.filePath(QStringLiteral("heads.csv"));
    // The export reads company 2, and the count it returns must be exactly 100, or setup fails.
    require(HeadExport(fixture.session().adoConnection(), fixture.headKind(), 2).write(path) == ImportedHeads,
            "the export did not write every head");
    return path;
}

void removeImported(HeadsFixture &fixture)
{
    // The links go first because their subquery finds the heads through budgetmaster. Deleting the
    // heads first would leave their links behind. Removing both lets the next run import the same
    // codes again.
    fixture.db().exec("delete from BudgetAccountsLink where bacCompanyID = 1 and bacBudgetID in "
                      "(select BudgetID from budgetmaster where CompanyID = 1 and BudgetCode like 'IMP%')");
    fixture.db().exec("delete from budgetmaster where CompanyID = 1 and BudgetCode like 'IMP%'");
}

QString token()
{
    // The access token taken from the shipped settings ends the start-up string passed to load().
    return TestDatabase::shippedSetting(QStringLiteral("session/access_token"));
}

// From the load's start to the department dialog, and from its OK to the end of the load.
std::vector<Figure> startUp(Meter &meter)
{
    // Each measurement builds its own session and main window, so every delay measures a full
    // start-up.
    TestSession session;
    ModalScripts scripts;
    std::optional<Figure> toDialog;
    // The script runs while load() is still going. It closes the first span, picks Sales, and
    // restarts the meter just before OK. The stop after load() therefore covers only OK to the end
    // of the load.
    scripts.on(QStringLiteral("frmdeparment"), [&](QDialog *dialog) {
        toDialog = meter.stop(QStringLiteral("start-up to the department dialog"), {20, 1000});
        auto *form = static_cast<frmdeparment *>(dialog);
        for (int i = 0; i < form->lvwdepartment->count(); ++i) {
            if (form->lvwdepartment->subItem(i, 2) == QLatin1String("Sales"))
                form->lvwdepartment->selectLine(i);
        }
        meter.start();
        form->cmdOK->click();
    });
    BudgettingMain main(session);
    meter.start();
    main.load(QStringLiteral("5:1:2:17:04/12/2026:") + token());
    // The leading spaces indent this row under the dialog row in the printed table.
    Figure toMain = meter.stop(QStringLiteral("  its OK to the main window"), {20, 1000});
    require(toDialog.has_value(), "the department dialog was not shown");
    require(main.windowTitle().contains(QLatin1String("Sales")), "the department was not chosen");
    // The target is for both together.
    Figure all{QStringLiteral("start-up in all"), {20, 1000}, toDialog->roundTrips + toMain.roundTrips,
               toDialog->ms + toMain.ms};
    toDialog->target = {-1, -1};
    toMain.target = {-1, -1};
    return {*toDialog, toMain, all};
}

// Edit or Copy of the big head, until the editor is up with its lines.
Figure openEditor(HeadsFixture &fixture, Meter &meter, QPushButton *command, const QString &action)
{
    // Selects the big head before the command is clicked. The script stops the meter once the
    // editor shows, checks it holds 100 lines, and closes it with done(0).
    fixture.selectHead(BigHeadId);
    ModalScripts scripts;
    std::optional<Figure> figure;
    scripts.on(QStringLiteral("frmBudandTarget"), [&](QDialog *dialog) {
        figure = meter.stop(action, {8, 400});
        require(static_cast<frmBudandTarget *>(dialog)->lvwAccountwise->count() == BigHeadLines,
                "the editor did not load every line");
        dialog->done(0);
    });
    meter.start();
    command->click();
    // If the editor never showed, figure stays empty and the benchmark fails here.
    require(figure.has_value(), "the editor was not shown");
    return *figure;
}

std::vector<Figure> dailyActions(HeadsFixture &fixture, Meter &meter, const QString &importFile, int run)
{
    std::vector<Figure> figures;
    Session &session = fixture.session();
    frmMaster &browser = fixture.browser();

    meter.start();
    fixture.listHeads();
    figures.push_back(meter.stop(QStringLiteral("open the list (1,001 heads)"), {8, 400}));

    figures.push_back(openEditor(fixture, meter, browser.CmdEdit, QStringLiteral("Edit (100 lines)")));

    fixture.selectHead(BigHeadId);
    {
        // The head text carries the run number, so each run saves a real change. All 100 account
        // lines are then added to the editor before the save is timed.
        auto editor = fixture.editor(QStringLiteral("E"));
        HeadsFixture::fillHeader(*editor, QStringLiteral("BIG"), QStringLiteral("A hundred lines, run %1").arg(run), 1);
        for (int line = 1; line <= BigHeadLines; ++line)
            HeadsFixture::addAccountLine(*editor, QString::number(1000 + line));
        meter.start();
        const HeadSave::Outcome outcome = HeadSave(session, *editor).run();
        figures.push_back(meter.stop(QStringLiteral("OK on a changed head (100 lines)"), {8, 400}));
        // The prompter's messages are appended so a failed save says why.
        require(outcome == HeadSave::Outcome::Saved,
                qPrintable(QStringLiteral("the change was not saved: ") + fixture.prompter().texts().join(u' ')));
    }
    {
        auto editor = fixture.newHeadEditor();
        for (int line = 1; line <= 7; ++line)
            HeadsFixture::addAccountLine(*editor, QString::number(1000 + line));
        meter.start();
        const HeadSave::Outcome outcome = HeadSave(session, *editor).run();
        figures.push_back(meter.stop(QStringLiteral("OK on a new head (10 lines)"), {8, 400}));
        require(outcome == HeadSave::Outcome::Saved, "the new head was not saved");
    }
    // The list is refreshed so the head saved under the code 'NEW' can be found by its id and
    // selected.
    fixture.listHeads();
    fixture.selectHead(fixture.db().value(QStringLiteral("select BudgetID from budgetmaster where CompanyID = 1 and "
                                                         "BudgetCode = 'NEW'")).toInt());
    // Yes is queued on the prompter before the click, so any confirmation the delete raises is
    // answered without a person.
    fixture.prompter().answer(MsgResult::Yes);
    meter.start();
    browser.CmdDelete->click();
    figures.push_back(meter.stop(QStringLiteral("Delete"), {8, 400}));
    require(fixture.db().count(QStringLiteral("select count(*) from budgetmaster where BudgetCode = 'NEW'")) == 0,
            "the new head was not deleted");

    figures.push_back(openEditor(fixture, meter, browser.cmdCopy, QStringLiteral("Copy (100 lines)")));

    // The import runs in the fixture session's company. Its return value must equal the 100 heads
    // exported, and the heads are removed again before the next run.
    HeadImport import(session, fixture.headKind());
    meter.start();
    const int imported = import.run(importFile);
    figures.push_back(meter.stop(QStringLiteral("import of 100 heads"), {15, 1000}));
    require(imported == ImportedHeads, qPrintable(QStringLiteral("the import failed: ") + import.problems().join(u' ')));
    removeImported(fixture);
    return figures;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void print(double delay, const std::vector<Figure> &figures)
{
    std::printf("\nRound-trip delay %g ms\n", delay);
    std::printf("  %-36s %11s %10s %-8s %10s %8s %-8s\n", "action", "round trips", "target", "", "ms", "target", "");
    for (const Figure &f : figures) {
        // Rows with a negative target print only their count and time.
        if (f.target.roundTrips < 0) {
            std::printf("  %-36s %11lld %10s %-8s %10.1f\n", qPrintable(f.action), static_cast<long long>(f.roundTrips),
                        "", "", f.ms);
            continue;
        }
        // Round trips are judged at every delay because the count should not depend on the delay.
        // Milliseconds are judged only at 40 ms.
        const bool timed = delay == TargetDelay;
        std::printf("  %-36s %11lld %10s %-8s %10.1f %8s %-8s\n", qPrintable(f.action),
                    static_cast<long long>(f.roundTrips), qPrintable(QStringLiteral("<= %1").arg(f.target.roundTrips)),
                    verdict(f.roundTrips <= f.target.roundTrips), f.ms,
                    timed ? qPrintable(QStringLiteral("<= %1").arg(f.target.ms)) : "",
                    timed ? verdict(f.ms <= f.target.ms) : "");
    }
}

}

int main(int argc, char *argv[])
{
    // Runs without a display unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsolePrompter console;
    // Without the ODBC driver, nothing is measured and the exit code is 0, not a failure.
    if (!TestDatabase::onOdbc()) {
        std::printf("Not measured: set BUDGETING_TEST_DRIVER=odbc with the data source up (./run bench does).\n");
        return 0;
    }
    try {
        QTemporaryDir dir;
        require(dir.isValid(), "no temporary folder");
        // The proxy forwards to the port the data source file names. The file is rewritten before
        // the fixture is built, so the fixture's connections already go through the proxy.
        auto proxy = std::make_unique<DelayProxy>(serverPort());
        pointDataSourceAt(dir, proxy->port());
        Meter meter(*proxy);
        HeadsFixture fixture;
        addData(fixture);
        const QString importFile = writeImportFile(fixture, dir);
        std::printf("Daily actions across a slow link on %s; round trips counted at a delaying proxy, "
                    "targets at %g ms\n",
                    fixture.session().adoConnection().server() == Connection::Server::PostgreSql ? "PostgreSQL"
                    : fixture.session().adoConnection().server() == Connection::Server::MariaDb ? "MariaDB"
                                                                                                 : "the ODBC server",
                    TargetDelay);
        // Runs are numbered from 1, and each passes its number into the changed head's text.
        int run = 0;
        for (const double delay : Delays) {
            // The delay is set before start-up so that both start-up and the daily actions run
            // across the slow link.
            proxy->setRoundTripMs(delay);
            std::vector<Figure> figures = startUp(meter);
            const std::vector<Figure> daily = dailyActions(fixture, meter, importFile, ++run);
            figures.insert(figures.end(), daily.begin(), daily.end());
            // The delay is dropped back to zero after each pass. After the last pass, the work
            // that follows the loop then runs without it.
            proxy->setRoundTripMs(0);
            print(delay, figures);
        }
    } catch (const std::exception &error) {
        // asAppError turns the caught exception into the module's description for the message.
        std::fprintf(stderr, "benchmark failed: %s\n", qPrintable(asAppError(error).description()));
        return 1;
    }
    // Exits 1 if the console prompter showed any message during the runs.
    return console.shown() == 0 ? 0 : 1;
}
