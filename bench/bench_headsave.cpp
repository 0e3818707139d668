// A head of 5,000 account-wise and 5,000 department-wise lines: its save
// against a floor measured in the same run (the same rows written by a bare
// loop of prepared inserts in one transaction on the same connection), and its
// opening in the editor through the browser's Edit, against the reads the
// lines would take one by one. On SQLite, and then on the server that the data
// source leads to (PostgreSQL, MariaDB) when BUDGETING_TEST_DRIVER=odbc: its
// save against the SQLite save of the same run.

#include "ConsolePrompter.h"
#include "Measuring.h"
#include "ModalScripts.h"
#include "TestDatabase.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/Trap.h"
#include "data/HeadKind.h"
#include "editor/HeadSave.h"
#include "session/LineColumns.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "base/ComponentRegistry.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "session/Session.h"
#include "session/SessionStart.h"
#include "suite/SuiteComponents.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDriver>


#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// 5,000 account-wise plus 5,000 department-wise lines gives 10,000 lines, each with an account of
// its own.
constexpr int AccountLines = 5000;
constexpr int DepartmentLines = 5000;
constexpr int Lines = AccountLines + DepartmentLines;
constexpr int Departments = 10;
// The company's existing heads, listed by the browser before the saved head.
constexpr int OtherHeads = 1000;
// Each timed step is the median of this many runs.
constexpr int Runs = 3;
// The id every save of the run gives its head: the company's heads are 1 … OtherHeads.
constexpr int SavedHeadId = OtherHeads + 1;

// Ordered by BudgetId so that the saved head, id 1001, is the grid's last row, where timedEdit
// looks for it.
const QString listQuery =
    QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = 1 Order By BudgetId");

// One engine's figures. The statement counts are the connection's statement counter across one
// save, one Edit and one one-by-one load.
struct Figures
{
    QString engine;
    double floorMs = 0;
    double saveMs = 0;
    double editMs = 0;
    double oneByOneMs = 0;
    int saveStatements = 0;
    int editStatements = 0;
    int oneByOneStatements = 0;
};

int accountOfLine(int line)
{
    return line + 1;
}

int departmentOfLine(int line)
{
    return line % Departments + 1;
}

// Currencies, income and expense accounts for every line, departments, the
// company's other heads and the browser's column catalogue.
void addLedger(Connection &connection)
{
    // Currencies 1 to 3, which accounts and departments get as id % 3 + 1.
    connection.execute(QStringLiteral("insert into acurrencymaster (currencyid, Currencyname, Symbol) values "
                                      "(1, 'Rupee', 'Rs'), (2, 'Dollar', '$'), (3, 'Euro', 'EUR')"));
    connection.execute(QStringLiteral("insert into agroupmaster (groupid, groupname, accounttype) values "
                                      "(1, 'Sales', 'I'), (2, 'Overheads', 'E')"));
    // The browser's column catalogue for budgetmaster, needed before GridPopulate lists the heads.
    connection.execute(QStringLiteral("insert into atables (tableid, tablename) values (1, 'budgetmaster')"));
    connection.execute(QStringLiteral("insert into atablecolumns (tableid, colorder, columnheader, columnname) values "
                                      "(1, 1, 'Budget Id', 'BudgetID'), (1, 2, 'Budget Code', 'BudgetCode'), "
                                      "(1, 3, 'Budget Head', 'BudgetHead')"));
    // All the master rows go in one transaction, each through a statement prepared once.
    connection.beginTrans();
    Command account(connection, QStringLiteral("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, "
                                               "groupid, currencyid) values (1, ?, ?, ?, ?, ?)"));
    // 10,000 accounts; odd ids go into group 2 and even ids into group 1.
    for (int id = 1; id <= Lines; ++id)
        account.execute({id, QStringLiteral("A%1").arg(id), QStringLiteral("Account %1").arg(id), id % 2 + 1, id % 3 + 1});
    // Departments carry their own currency, which the one-by-one load reads through depcurrencyid.
    Command department(connection, QStringLiteral("insert into adepartmentmaster (CompanyID, DepartmentID, "
                                                  "DepartmentName, depcurrencyid) values (1, ?, ?, ?)"));
    for (int id = 1; id <= Departments; ++id)
        department.execute({id, QStringLiteral("Department %1").arg(id), id % 3 + 1});
    // Heads 1 to 1,000, with codes such as "BC00001".
    Command head(connection, QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, "
                                            "budcurid) values (1, ?, ?, ?, 1)"));
    for (int id = 1; id <= OtherHeads; ++id)
        head.execute({id, QStringLiteral("BC%1").arg(id, 5, 10, QLatin1Char('0')), QStringLiteral("Head %1").arg(id)});
    connection.commitTrans();
}

// Fills the editor's fields and both line lists; nothing is read from the database here.
void fillEditor(frmBudandTarget &editor)
{
    editor.setWindowTitle(QStringLiteral("Budget"));
    // The editor's budget/target field is set to "Budget", the same text as the window title.
    editor.strbudgettarget = QStringLiteral("Budget");
    editor.txtBudgetcode->setText(QStringLiteral("BIG"));
    editor.txtBudgethead->setText(QStringLiteral("Ten thousand lines"));
    editor.cbocurrency->setCurrentIndex(0);
    ListView &accountwise = *editor.lvwAccountwise;
    // Lines are numbered from 1 in the line text, the same numbering the one-by-one load gives.
    for (int line = 0; line < AccountLines; ++line) {
        const int at = accountwise.addLine(QString::number(line + 1));
        accountwise.setSubItem(at, AccountwiseColumn::AccountDescription, QStringLiteral("Account %1").arg(accountOfLine(line)));
        accountwise.setSubItem(at, AccountwiseColumn::AccountID, QString::number(accountOfLine(line)));
        accountwise.setSubItem(at, AccountwiseColumn::Currency, QStringLiteral("Rs"));
    }
    ListView &departmentwise = *editor.lvwDepartmentwise;
    // Each department-wise line carries the department's name and its id next to the account.
    for (int line = 0; line < DepartmentLines; ++line) {
        const int at = departmentwise.addLine(QString::number(line + 1));
        departmentwise.setSubItem(at, DepartmentwiseColumn::AccountDescription, QStringLiteral("Account %1").arg(accountOfLine(AccountLines + line)));
        departmentwise.setSubItem(at, DepartmentwiseColumn::Department, QStringLiteral("Department %1").arg(departmentOfLine(line)));
        departmentwise.setSubItem(at, DepartmentwiseColumn::AccountID, QString::number(accountOfLine(AccountLines + line)));
        departmentwise.setSubItem(at, DepartmentwiseColumn::DepartmentID, QString::number(departmentOfLine(line)));
        departmentwise.setSubItem(at, DepartmentwiseColumn::Currency, QStringLiteral("EUR"));
    }
}

// Every cell of every line, the line's own text first.
QList<QStringList> cellsOf(const ListView &list)
{
    // The editor's lists and the one-by-one lists are compared as these rows, so both must produce
    // the same shape and order.
    QList<QStringList> cells;
    for (int line = 0; line < list.count(); ++line) {
        // The line's own text stands in place of column 0; subitems start at 1.
        QStringList row{list.lineText(line)};
        for (int sub = 1; sub < list.columnCount(); ++sub)
            row << list.subItem(line, sub);
        cells << row;
    }
    return cells;
}

// The links are deleted before the master row of the head.
void removeHead(Connection &connection, int id)
{
    // The id is an integer, formatted straight into the statement.
    connection.execute(QStringLiteral("delete from BudgetAccountsLink where bacCompanyID = 1 and bacBudgetID = %1").arg(id));
    connection.execute(QStringLiteral("delete from budgetmaster where CompanyID = 1 and BudgetID = %1").arg(id));
}

// The floor: the save's rows, written by prepared inserts alone.
double floorWrite(Connection &connection)
{
    // A null value of type double, bound as the department of account-wise lines.
    const QVariant noDepartment(QMetaType::fromType<double>());
    QElapsedTimer timer;
    // The timer covers only the transaction: master row, 10,000 links and commit.
    timer.start();
    // Runs on the module's own connection, so the floor and the save share connection and server.
    connection.beginTrans();
    Command master(connection, QStringLiteral("insert into budgetmaster(CompanyID,BudgetID,  BudgetCode,BudgetHead,"
                                              "budcurid)values(?,?,?,?,?)"));
    // Uses the id and texts that fillEditor gives the save.
    master.execute({1, SavedHeadId, QStringLiteral("BIG"), QStringLiteral("Ten thousand lines"), 1});
    Command link(connection, QStringLiteral("insert into BudgetAccountsLink(bacCompanyID,bacBudgetID, bacDetailID,"
                                            "bacAccountID,bacDepartmentID) values(?,?,?,?,?)"));
    // Detail ids run 1 to 5,000 for account-wise lines and continue from 5,001 to 10,000 for
    // department-wise ones.
    for (int line = 0; line < AccountLines; ++line)
        link.execute({1, SavedHeadId, line + 1, double(accountOfLine(line)), noDepartment});
    for (int line = 0; line < DepartmentLines; ++line) {
        link.execute({1, SavedHeadId, AccountLines + line + 1, double(accountOfLine(AccountLines + line)),
                      double(departmentOfLine(line))});
    }
    connection.commitTrans();
    // Read before the rows are removed, so the clean-up is not timed.
    const double ms = msSince(timer);
    // The rows are removed so that the save which follows writes the same head into the same
    // tables.
    removeHead(connection, SavedHeadId);
    return ms;
}

// Builds an editor on the browser's grid, fills it, and times only HeadSave::run, not the building
// or filling.
double timedSave(Session &session, frmMaster &browser)
{
    // The browser's flag is set to "N" before the editor is built.
    session.browser.GStrMasterNewEditFlag = QStringLiteral("N");
    frmBudandTarget editor(session, *browser.FlexMaster, HeadKind::budget());
    fillEditor(editor);
    QElapsedTimer timer;
    timer.start();
    const HeadSave::Outcome outcome = HeadSave(session, editor).run();
    const double ms = msSince(timer);
    // A save that ends in any other outcome fails the benchmark.
    require(outcome == HeadSave::Outcome::Saved, "the save did not complete");
    return ms;
}

// Statements the module's connection runs while 'step' runs: statements, not round trips
// (bench_network counts those).
int statementsOf(Connection &connection, const std::function<void()> &step)
{
    // The counter counts statements, so a statement with several rows counts as one.
    const int before = connection.statementsRun();
    step();
    return connection.statementsRun() - before;
}

// The browser's Edit on the saved head, until the editor is up with its lines.
double timedEdit(frmMaster &browser, QList<QStringList> &loaded)
{
    // Selects the last row, which the ordered list puts on the head with the highest id.
    browser.FlexMaster->setRow(browser.FlexMaster->Rows() - 1);
    // Fails if another head sits last, so that Edit never times the wrong head.
    require(browser.FlexMaster->TextMatrix(browser.FlexMaster->Row(), 0) == QString::number(SavedHeadId),
            "the saved head is not the last row of the list");
    // Answers the modal editor from a script, so the click returns without a user.
    ModalScripts scripts;
    double ms = 0;
    QElapsedTimer timer;
    // The handler runs when the editor is shown. By then its lines have been loaded, so that
    // moment ends the timing and the count is checked.
    scripts.on(QStringLiteral("frmBudandTarget"), [&](QDialog *dialog) {
        ms = msSince(timer);
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        require(editor->lvwAccountwise->count() == AccountLines && editor->lvwDepartmentwise->count() == DepartmentLines,
                "the editor did not load every line");
        loaded = cellsOf(*editor->lvwAccountwise) + cellsOf(*editor->lvwDepartmentwise);
        // Closing the dialog lets the modal call, and so the click, return.
        dialog->done(0);
    });
    // Started just before the click; the time covers everything up to the editor being shown.
    timer.start();
    browser.CmdEdit->click();
    // Requires shown() to hold exactly one entry, so a run in which the editor never appeared
    // fails.
    require(scripts.shown().size() == 1, "the editor was not shown");
    return ms;
}

// The same cells read as the system reads them: description, department and
// currency of each line one by one through the common data component.
double oneByOneLoad(Connection &connection, ListView &accountwise, ListView &departmentwise)
{
    // Creating the component, and each lookup it does, fall within the time.
    QElapsedTimer timer;
    timer.start();
    // The common data component, created from the registry and pointed at the same connection as
    // the editor.
    std::unique_ptr<ICommonDb> commonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    commonDb->setAdocon(&connection);
    // One query for all the head's links; every other read is made per line.
    Recordset links(connection, QStringLiteral("Select * from  budgetaccountslink  where bacCompanyID = 1 and "
                                                    "bacBudgetID= %1").arg(SavedHeadId));
    // Account-wise lines cost two lookups each (description and currency) and department-wise
    // lines three (description, department name and currency).
    for (; !links.eof(); links.moveNext()) {
        const QString account = links.text(QStringLiteral("bacaccountid"));
        const QString department = links.text(QStringLiteral("bacDepartmentID"));
        commonDb->setStrTablename(QStringLiteral("aaccountmaster ac,agroupmaster ag where ac.groupid=ag.groupid and "
                                                 " (ag.accounttype='I' or ag.accounttype='E') and  AccountID= ")
                                  + account + QStringLiteral(" and  ac.CompanyID=1"));
        // The description reads the account only if its group's type is 'I' or 'E', the two types
        // addLedger uses.
        const QString description = TextConversion::textOf(commonDb->fnreturnfield(QStringLiteral("accountdesc")));
        // A link with no department is treated as an account-wise line.
        if (department.isEmpty()) {
            const int line = accountwise.addLine(QString::number(accountwise.count() + 1));
            accountwise.setSubItem(line, AccountwiseColumn::AccountDescription, description);
            accountwise.setSubItem(line, AccountwiseColumn::AccountID, account);
            commonDb->setStrTablename(QStringLiteral("aaccountmaster a,acurrencymaster b"));
            accountwise.setSubItem(line, AccountwiseColumn::Currency, TextConversion::textOf(commonDb->fnreturnfield(
                                                QStringLiteral("Symbol"), "b.Currencyid=a.currencyid and accountid = " + account)));
            continue;
        }
        // Numbered from 1, like the editor's lines, so the cell comparison can match.
        const int line = departmentwise.addLine(QString::number(departmentwise.count() + 1));
        departmentwise.setSubItem(line, DepartmentwiseColumn::AccountDescription, description);
        commonDb->setStrTablename(QStringLiteral("adepartmentmaster"));
        departmentwise.setSubItem(line, DepartmentwiseColumn::Department, TextConversion::textOf(commonDb->fnreturnfield(
                                               QStringLiteral("DepartmentName"), "DepartmentID=" + department + " and CompanyID=1")));
        departmentwise.setSubItem(line, DepartmentwiseColumn::AccountID, account);
        departmentwise.setSubItem(line, DepartmentwiseColumn::DepartmentID, department);
        commonDb->setStrTablename(QStringLiteral("adepartmentmaster a,acurrencymaster b"));
        departmentwise.setSubItem(line, DepartmentwiseColumn::Currency, TextConversion::textOf(commonDb->fnreturnfield(
                                               QStringLiteral("Symbol"), "b.Currencyid=a.depcurrencyid and departmentid = " + department)));
    }
    // Time only; statementsOf, around the call, does the counting.
    return msSince(timer);
}

// The first Edit is both counted and timed, the later ones only timed. 'loaded' keeps the cells of
// the last one.
void measureEdit(Connection &connection, frmMaster &browser, Figures &figures)
{
    std::vector<double> editMs;
    QList<QStringList> loaded;
    // Counts only the first Edit, so editStatements belongs to a single opening.
    figures.editStatements = statementsOf(connection, [&] { editMs.push_back(timedEdit(browser, loaded)); });
    for (int run = 1; run < Runs; ++run)
        editMs.push_back(timedEdit(browser, loaded));
    figures.editMs = median(editMs);

    // Plain lists with the editor's column counts: 4 columns for account-wise lines and 6 for
    // department-wise ones, so cellsOf gives rows of the same length.
    ListView accountwise;
    ListView departmentwise;
    for (int column = 0; column < 4; ++column)
        accountwise.addColumn(QString::number(column), 1000);
    for (int column = 0; column < 6; ++column)
        departmentwise.addColumn(QString::number(column), 1000);
    // Counted on the same connection as the editor, so the two per-line figures can be compared.
    figures.oneByOneStatements =
        statementsOf(connection, [&] { figures.oneByOneMs = oneByOneLoad(connection, accountwise, departmentwise); });
    // The two loads must give the same cells in the same order, or their figures would not be
    // comparable.
    require(cellsOf(accountwise) + cellsOf(departmentwise) == loaded, "the one-by-one reads give other cells");
}

QString serverName(Connection::Server server)
{
    switch (server) {
    case Connection::Server::Sqlite: return QStringLiteral("SQLite");
    case Connection::Server::PostgreSql: return QStringLiteral("PostgreSQL");
    case Connection::Server::MariaDb: return QStringLiteral("MariaDB");
    case Connection::Server::Other: break;
    }
    // Other, or any value the switch does not name, is shown as ODBC.
    return QStringLiteral("ODBC");
}

// Builds a fresh database and session each time it is called; main calls it once for SQLite and
// once for the server, from the environment.
Figures measure()
{
    TestDatabase db(false);
    addLedger(db.connection());
    // The connection goes while the database is still there: the session ends first.
    Session session;
    session.gstrMsgTitle = QStringLiteral("Budgeting benchmark");
    registerSuiteComponents(session);
    require(SessionStart::ConnectDatabase(session), "the module could not connect");
    // Company 1 and user 1 match the rows the queries and links use.
    session.gintCompanyId = 1;
    session.glngUserId = 1;
    // Interface 2201 is the same id given to SecurityCheck below.
    session.browser.gintInterfaceId = 2201;
    Figures figures;
    figures.engine = serverName(session.adoConnection().server());
    {
        // The browser lives in an inner scope, so it ends before the session it uses.
        frmMaster browser(session);
        browser.GridPopulate(listQuery, QStringLiteral("budgetmaster"), QString());
        // The SecurityCheck call is made before any Edit or save through the browser.
        browser.SecurityCheck(2201);
        std::vector<double> floorMs;
        std::vector<double> saveMs;
        for (int run = 0; run < Runs; ++run) {
            // From the second run on, the head saved by the run before is removed and the list
            // reloaded, so each run saves a new head into the same state.
            if (run > 0) {
                removeHead(session.adoConnection(), SavedHeadId);
                browser.GridPopulate(listQuery, QStringLiteral("budgetmaster"), QString());
            }
            // The floor runs just before each save, on the same connection.
            floorMs.push_back(floorWrite(session.adoConnection()));
            // Overwritten on every run, so the count reported is the last save's.
            figures.saveStatements =
                statementsOf(session.adoConnection(), [&] { saveMs.push_back(timedSave(session, browser)); });
        }
        // The medians pair the floors and saves of the same runs.
        figures.floorMs = median(floorMs);
        figures.saveMs = median(saveMs);
        // The last run's head stays in the database; measureEdit opens that one.
        measureEdit(session.adoConnection(), browser, figures);
    }
    return figures;
}

// Prints "met" or "NOT met" for each target column.
const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

void printSave(const std::vector<Figures> &all)
{
    std::printf("Saving a new head of %d account-wise and %d department-wise lines (median of %d)\n", AccountLines,
                DepartmentLines, Runs);
    std::printf("  %-12s %12s %10s %12s %12s %-8s %12s   %s\n", "engine", "floor ms", "save ms", "statements",
                "save/floor", "<= 2", "vs SQLite", "<= 3");
    // The first entry is the SQLite run, since main measures SQLite first; its own "vs SQLite" is
    // therefore 1.00.
    const double sqliteSaveMs = all.front().saveMs;
    for (const Figures &f : all) {
        // A save of 300 ms against a floor of 120 ms gives 2.50, which is "NOT met" for the limit
        // of 2.
        const double ratio = f.saveMs / f.floorMs;
        const double vsSqlite = f.saveMs / sqliteSaveMs;
        std::printf("  %-12s %12.1f %10.1f %12d %12.2f %-8s %12.2f   %s\n", qPrintable(f.engine), f.floorMs, f.saveMs,
                    f.saveStatements, ratio, verdict(ratio <= 2), vsSqlite, verdict(vsSqlite <= 3));
    }
}

// Statements per line over all 10,000 lines, to four decimals: 25,001 statements give "2.5001".
QString perLine(int statements)
{
    // Divides in double so that counts below one per line stay visible.
    return QString::number(double(statements) / Lines, 'f', 4);
}

void printEdit(const std::vector<Figures> &all)
{
    std::printf("\nOpening it in the editor through Edit, lines loaded (median of %d)\n", Runs);
    std::printf("  %-12s %10s %12s %10s %16s %12s %10s\n", "engine", "edit ms", "statements", "per line",
                "one-by-one ms", "statements", "per line");
    for (const Figures &f : all) {
        std::printf("  %-12s %10.1f %12d %10s %16.1f %12d %10s\n", qPrintable(f.engine), f.editMs, f.editStatements,
                    qPrintable(perLine(f.editStatements)), f.oneByOneMs, f.oneByOneStatements,
                    qPrintable(perLine(f.oneByOneStatements)));
    }
    // The 1,000 ms target is printed only for the SQLite entry.
    for (const Figures &f : all) {
        if (f.engine == QLatin1String("SQLite"))
            std::printf("  target on SQLite: edit <= 1000 ms   %s\n", verdict(f.editMs <= 1000));
    }
}

}

// Exits 1 if the SQLite run fails or any message box was shown; a server that cannot be measured
// only adds a note.
int main(int argc, char *argv[])
{
    // The offscreen platform lets the browser and editor run without a display, unless a platform
    // is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Counts every message box; any prompt shown makes the exit code 1.
    ConsolePrompter prompter;
    // Checked before the SQLite run unsets the variable, which is set again for the server run.
    const bool onServer = TestDatabase::onOdbc();

    std::vector<Figures> all;
    try {
        qunsetenv("BUDGETING_TEST_DRIVER");
        all.push_back(measure());
    } catch (const std::exception &error) {
        // The SQLite run reports what() as it is, while the server run's failure goes through
        // asAppError.
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    QString server = QStringLiteral("set BUDGETING_TEST_DRIVER=odbc with the data source up");
    if (onServer) {
        qputenv("BUDGETING_TEST_DRIVER", "odbc");
        try {
            // Same steps as the SQLite run; TestDatabase now picks ODBC from the restored
            // variable.
            all.push_back(measure());
            server.clear();
        } catch (const std::exception &error) {
            server = QStringLiteral("not measured: ") + asAppError(error).description();
        }
    }
    printSave(all);
    printEdit(all);
    if (!server.isEmpty())
        std::printf("\n(The server through ODBC: %s)\n", qPrintable(server));
    // Even a run with every figure measured fails if a prompt was shown.
    return prompter.shown() == 0 ? 0 : 1;
}
