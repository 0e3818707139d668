/*
 * Qt Test cases for the master browser's list. GridPopulate fills FlexMaster from a query, titles
 * its columns from the atables and atablecolumns catalogue, sizes them in twips and selects the
 * last row. SecurityCheck enables the commands from the auserrights rows for an interface, and
 * agridsettings keeps column widths by company, user and grid name. Each test builds a
 * BrowserFixture, seeds rows, creates frmMaster on the fixture's session, calls GridPopulate and
 * often SecurityCheck, then checks cells, widths, combo entries, enabled commands, focus and
 * prompts. ListReader is checked against Recordset for both reads and failures.
 */
#include "BrowserFixture.h"
#include "ModalScripts.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/ListReader.h"
#include "data/Recordset.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "mainwindow/BudgettingMain.h"
#include "session/Session.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Catalogue titles for the three columns of the budget query; the grid's header row shows the id
// column's title as empty.
const QStringList budgetHeaders{"Budget Id", "Budget Code", "Budget Head"};

// Returns the texts of every column of one grid row; row 0 is the header row.
QStringList gridRow(const FlexGrid &grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(row, c);
    return cells;
}

// The error a read raises, as its number and description; empty when it raises none.
template <typename Read>
QString failureOf(Read read)
{
    try {
        read();
    } catch (const AppError &error) {
        return QString::number(error.number()) + ' ' + error.description();
    }
    return QString();
}

// Each entry is "text=data"; after GridPopulate the data is the grid column the entry stands for,
// such as "Code=1".
QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i) + '=' + combo->itemData(i).toString();
    return entries;
}

// A grid too narrow to take spare width: columns keep the widths that fit their texts.
void makeNarrow(frmMaster &browser)
{
    // The width is in pixels, small enough that no spare width is left to spread over the columns.
    browser.FlexMaster->resize(20, 200);
}

// The letters of every enabled command: New, copY, Edit, Delete, preView, coveRage, eXport, Import.
QString everyEnabledCommand(const frmMaster &browser)
{
    QString letters;
    const QList<std::pair<const QPushButton *, char>> commands{
        {browser.cmdnew, 'N'},     {browser.cmdCopy, 'Y'},     {browser.CmdEdit, 'E'},   {browser.CmdDelete, 'D'},
        {browser.cmdPreview, 'V'}, {browser.cmdCoverage, 'R'}, {browser.cmdExport, 'X'}, {browser.cmdImport, 'I'}};
    for (const auto &[button, letter] : commands) {
        if (button->isEnabled())
            letters += QLatin1Char(letter);
    }
    return letters;
}

// Shows the browser and waits until it is the active window, so focus, mouse and tooltip checks
// reach it.
void showActive(frmMaster &browser)
{
    browser.show();
    QVERIFY(QTest::qWaitForWindowActive(&browser));
}

}

// The browser's list: filling, headers, widths, selection, rights and grid settings.
class MasterListTest : public QObject
{
    Q_OBJECT

private slots:
    void emptyList();
    void headersTitleTheColumnsTheyName_data();
    void headersTitleTheColumnsTheyName();
    void cellsTrimmedAndNullsEmpty();
    void listReadsCellsAsRecordsetReadsThem();
    void listFailsAsRecordsetFails_data();
    void listFailsAsRecordsetFails();
    void columnWidths_data();
    void columnWidths();
    void spareWidthSpread();
    void spareWidthSpreadBeforeFirstShow();
    void lastRowSelected();
    void toolTipFollowsMouse();
    void tabOrderForKeyboardUsers();
    void rights_data();
    void rights();
    void copyAndCoverageFollowRights_data();
    void copyAndCoverageFollowRights();
    void rightsEndWithTheWindow();
    void onlyTheSessionCompanyIsListed();
    void storedWidthsApplied();
    void userBeyondTheGridSettingsIds();
    void draggedWidthIsStored();
    void noGridSettingsTable();
};

void MasterListTest::emptyList()
{
    BrowserFixture fixture;
    QVERIFY(fixture.connected());
    fixture.setHeaders(budgetHeaders);
    frmMaster browser(fixture.session());

    // The empty third argument is passed on unchanged; no heads are seeded.
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    browser.SecurityCheck(2201);

    // The header row plus one empty row, even with no heads.
    QCOMPARE(browser.FlexMaster->Rows(), 2);
    QCOMPARE(gridRow(*browser.FlexMaster, 0), (QStringList{"", "Budget Code", "Budget Head"}));
    QCOMPARE(gridRow(*browser.FlexMaster, 1), (QStringList{"", "", ""}));
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString("N"));
    showActive(browser);
    // Showing the window does not switch on Edit, Delete or Preview when there is no head.
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString("N"));
    // The session keeps the query and table name GridPopulate was given.
    QCOMPARE(fixture.session().browser.gstrMasterSql, BrowserFixture::budgetQuery());
    QCOMPARE(fixture.session().browser.gstrMasterTable, QString("budgetmaster"));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void MasterListTest::headersTitleTheColumnsTheyName_data()
{
    // Catalogue rows of budgetmaster as header=column name, in the order they are written.
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QStringList>("headers");
    // Headers go to the query's columns by name, not by row order; the id column keeps an empty
    // title.
    QTest::newRow("written out of order") << QStringList{"Second=BudgetHead", "Skipped=BudgetID", "First=BudgetCode"}
                                          << QStringList{"", "First", "Second"};
    QTest::newRow("names in another case") << QStringList{"Head=budgethead", "Code=BUDGETCODE", "Id=budgetid"}
                                           << QStringList{"", "Code", "Head"};
    QTest::newRow("no row for the id column") << QStringList{"Head=BudgetHead", "Code=BudgetCode"}
                                              << QStringList{"", "Code", "Head"};
    // BudgetName is not in the query, so nothing takes the title Old and the head column stays
    // untitled.
    QTest::newRow("a row naming no field titles nothing") << QStringList{"Code=BudgetCode", "Old=BudgetName"}
                                                           << QStringList{"", "Code", ""};
    // When no row names a query field, titles are handed out in the order written, the first going
    // to the hidden id column.
    QTest::newRow("names no field: in the order written") << QStringList{"Skipped=a", "First=b", "Second=c"}
                                                           << QStringList{"", "First", "Second"};
}

void MasterListTest::headersTitleTheColumnsTheyName()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QStringList, headers);
    BrowserFixture fixture;
    // Table 2's row must not title any budgetmaster column.
    fixture.db().exec("insert into atables (tableid, tablename) values (1, 'budgetmaster'), (2, 'targetmaster')");
    fixture.db().exec("insert into atablecolumns (tableid, columnheader, columnname) values (2, 'Target Code', 'TargetCode')");
    for (const QString &row : catalogue) {
        fixture.db().exec(QString("insert into atablecolumns (tableid, columnheader, columnname) values (1, '%1', '%2')")
                              .arg(row.section('=', 0, 0), row.section('=', 1)));
    }
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    frmMaster browser(fixture.session());

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    QCOMPARE(gridRow(*browser.FlexMaster, 0), headers);
    QStringList entries;
    // Builds the expected combo entries from the header row: one per non-empty title, with its
    // column index as data.
    for (int c = 1; c < headers.size(); ++c) {
        if (!headers[c].isEmpty())
            entries << headers[c] + '=' + QString::number(c);
    }
    QCOMPARE(comboEntries(browser.cboSearch), entries);
    QCOMPARE(comboEntries(browser.cboColNames), entries);
    // The list opens ready to search by its code column, else by its first one; no sort is chosen.
    QCOMPARE(browser.cboSearch->currentIndex(), 0);
    QCOMPARE(browser.cboColNames->currentIndex(), -1);
}

void MasterListTest::cellsTrimmedAndNullsEmpty()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Currency", "Code"}, "budgetmaster", {"BudgetID", "budcurid", "BudgetCode"});
    // Codes with blanks around them, including text beyond ASCII, show trimmed; budcurid stays
    // null except for head 2.
    fixture.addHeads({{"1", "  MKT  ", "Marketing"}, {"2", "ADM", "Admin"}, {"3", " ÉTÉ ", "Summer"}, {"4", "Σ1 ", "Sum"}});
    fixture.db().exec("update budgetmaster set budcurid = 4 where BudgetID = 2");
    frmMaster browser(fixture.session());

    browser.GridPopulate("Select BudgetId, budcurid, BudgetCode from budgetmaster where CompanyID = 1 Order By BudgetId",
                         "budgetmaster", "");

    // A null cell shows as an empty string.
    QCOMPARE(gridRow(*browser.FlexMaster, 1), (QStringList{"1", "", "MKT"}));
    QCOMPARE(gridRow(*browser.FlexMaster, 2), (QStringList{"2", "4", "ADM"}));
    QCOMPARE(gridRow(*browser.FlexMaster, 3), (QStringList{"3", "", "ÉTÉ"}));
    QCOMPARE(gridRow(*browser.FlexMaster, 4), (QStringList{"4", "", "Σ1"}));
}

// The list is read its own way on SQLite: every cell must read as a Recordset
// reads it (integers, fractions, nulls, text beyond ASCII, blanks), on every engine.
void MasterListTest::listReadsCellsAsRecordsetReadsThem()
{
    BrowserFixture fixture;
    fixture.addHeads({{"1", "  MKT  ", "Marketing"}, {"2", "ÉTÉ", "Σύνολο 中"}, {"3", "X", " "}, {"40000", "BIG", "ß"}});
    fixture.db().exec("update budgetmaster set budcurid = null where BudgetID = 3");
    // Mixes integers, a fraction, a nullable column and two bound placeholders.
    const QString sql = "Select BudgetId, BudgetCode, BudgetHead, BudgetId * 1.5, budcurid from budgetmaster "
                        "where CompanyID = ? and BudgetCode <> ? Order By BudgetId";
    const QVariantList values{1, QStringLiteral("none")};
    Connection &connection = fixture.session().adoConnection();
    QStringList fields;
    QList<QStringList> rows;
    {
        Recordset records(connection, sql, values);
        for (int c = 0; c < records.fieldCount(); ++c)
            fields << records.fieldName(c);
        for (; !records.eof(); records.moveNext()) {
            QStringList cells;
            for (int c = 0; c < records.fieldCount(); ++c)
                cells << records.text(c);
            rows << cells;
        }
    }

    // Read with the same SQL and values, its cells converted to strings for comparison.
    ListReader list(connection, sql, values);
    QStringList listFields;
    for (int c = 0; c < list.fieldCount(); ++c)
        listFields << list.fieldName(c);
    QList<QStringList> listRows;
    while (list.next()) {
        QStringList cells;
        for (int c = 0; c < list.fieldCount(); ++c)
            cells << list.text(c).toString();
        listRows << cells;
    }

    QCOMPARE(listFields, fields);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(listRows, rows);
    QCOMPARE(listRows[1][2], QStringLiteral("Σύνολο 中"));
    // Head 3's null budcurid reads as a null string, the same as an empty cell.
    QCOMPARE(listRows[2][4], QString());
    // Past the last row next() keeps returning false.
    QVERIFY(!list.next());
}

void MasterListTest::listFailsAsRecordsetFails_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("failsOnEveryEngine");

    QTest::newRow("no such table") << "Select BudgetId from nosuchtable where CompanyID = ?" << QVariantList{1} << true;
    // SQLite refuses the statement; an ODBC driver may leave the extra value unused.
    QTest::newRow("more values than placeholders")
        << "Select BudgetId from budgetmaster where CompanyID = ?" << QVariantList{1, 2} << false;
}

void MasterListTest::listFailsAsRecordsetFails()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, failsOnEveryEngine);
    BrowserFixture fixture;
    Connection &connection = fixture.session().adoConnection();

    const QString recordsetFailure = failureOf([&] { Recordset records(connection, sql, values); });
    const QString listFailure = failureOf([&] {
        // The loop reads every row, so a failure raised while stepping is caught as well as one
        // raised on opening.
        ListReader list(connection, sql, values);
        while (list.next()) {
        }
    });

    // A failure is only required where the statement must fail; the reads must still match each
    // other.
    if (failsOnEveryEngine || connection.isSqlite())
        QVERIFY(!recordsetFailure.isEmpty());
    QCOMPARE(listFailure, recordsetFailure);
    // The connection serves the next read.
    QVERIFY(failureOf([&] { Recordset records(connection, BrowserFixture::budgetQuery()); }).isEmpty());
}

void MasterListTest::columnWidths_data()
{
    // The width is in twips for column 1, the code column.
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("width");

    // 130 twips per character of the longest text: ten characters give 1300.
    QTest::newRow("ten characters") << "C" << "ABCDEFGHIJ" << 1300;
    QTest::newRow("header longer than the texts") << "Twelve chars" << "AB" << 1560;
    // Blanks are counted before the cell is trimmed: twelve characters give 1560, although the
    // cell shows eight.
    QTest::newRow("blanks around the text count") << "C" << "  ABCDEFGH  " << 1560;
    // "AB" asks for 260 twips, less than 960, so the column keeps 960.
    QTest::newRow("short texts keep the grid's width") << "C" << "AB" << 960;
}

void MasterListTest::columnWidths()
{
    QFETCH(QString, header);
    QFETCH(QString, code);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", header, "H"});
    fixture.addHeads({{"1", code, "H"}});
    frmMaster browser(fixture.session());
    makeNarrow(browser);

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    QTEST(browser.FlexMaster->ColWidth(1), "width");
    QCOMPARE(browser.FlexMaster->TextMatrix(1, 1), code.trimmed());
    // The id column is hidden with a width of 0.
    QCOMPARE(browser.FlexMaster->ColWidth(0), 0);
}

void MasterListTest::spareWidthSpread()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads({{"1", "CODE-12345", "Twenty characters ok"}});
    frmMaster browser(fixture.session());
    // The grid is set to exactly 6000 twips, so the spread can be worked out by hand.
    browser.FlexMaster->resize(Twips::toPixels(6000, browser.FlexMaster), 300);
    QCOMPARE(browser.FlexMaster->WidthTwips(), 6000);

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    // 1300 and 2600 fit the texts; (6000 - 3900 - 55) / 2 = 1022.5, rounded to even, is added to each.
    QCOMPARE(browser.FlexMaster->ColWidth(1), 2322);
    QCOMPARE(browser.FlexMaster->ColWidth(2), 3622);
    QCOMPARE(browser.FlexMaster->ColWidth(0), 0);
}

void MasterListTest::spareWidthSpreadBeforeFirstShow()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    frmMaster browser(fixture.session());
    // Width of the grid as the form lays it out, read before anything is shown.
    const int width = browser.FlexMaster->WidthTwips();

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    // The main window fills the list before it shows the window: the grid has its width by then.
    QVERIFY(width > 6000);
    const int used = browser.FlexMaster->ColWidth(1) + browser.FlexMaster->ColWidth(2);
    // Columns 1 and 2 take the whole width less 55 twips, allowing 1 twip for rounding.
    QVERIFY2(qAbs(width - 55 - used) <= 1, qPrintable(QString("%1 of %2 twips used").arg(used).arg(width)));
}

void MasterListTest::lastRowSelected()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    QList<QStringList> heads;
    // Sixty heads, more than fit in the grid's height.
    for (int id = 1; id <= 60; ++id)
        heads << QStringList{QString::number(id), QString("C%1").arg(id), QString("Head %1").arg(id)};
    fixture.addHeads(heads);
    frmMaster browser(fixture.session());

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    FlexGrid &grid = *browser.FlexMaster;
    QCOMPARE(grid.Rows(), 61);
    QCOMPARE(grid.Row(), 60);
    // The last row is scrolled to the top of the view.
    QCOMPARE(grid.TopRow(), 60);
    QCOMPARE(grid.Col(), 1);   // the first shown column: the id is hidden
    // The selection runs from column 1 to column 2, the whole visible row.
    QCOMPARE(grid.ColSel(), 2);
    QCOMPARE(grid.TextMatrix(grid.Row(), 0), QString("60"));
    showActive(browser);
    // After showing, the first visible model row is past 0, so the view really scrolled.
    QVERIFY(grid.rowAt(0) > 0);   // scrolled down to the end of the list
}

void MasterListTest::toolTipFollowsMouse()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}, {"2", "ADM", "Administration"}});
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);
    FlexGrid &grid = *browser.FlexMaster;
    // Data row 1 is model row 0 in the viewport, the header row being the horizontal header.
    grid.setTopRow(1);

    QTest::mouseMove(grid.viewport(), grid.visualRect(grid.model()->index(0, 2)).center());
    QCOMPARE(grid.ToolTipText(), QString("Marketing"));
    QTest::mouseMove(grid.viewport(), grid.visualRect(grid.model()->index(1, 1)).center());
    QCOMPARE(grid.ToolTipText(), QString("ADM"));
    QHeaderView *header = grid.horizontalHeader();
    // Over the header the tooltip is that column's title.
    QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    QCOMPARE(grid.ToolTipText(), QString("Budget Head"));
}

void MasterListTest::tabOrderForKeyboardUsers()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}, {"2", "ADM", "Administration"}});
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    browser.SecurityCheck(2201);
    showActive(browser);
    // The list opens ready to search.
    QCOMPARE(QApplication::focusWidget(), browser.txtsearch);

    QStringList visited{browser.txtsearch->objectName()};
    // Fourteen tabs go through every control once and come back to the search box.
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }

    QCOMPARE(visited, (QStringList{"txtsearch", "FlexMaster", "cmdnew", "cmdCopy", "CmdEdit", "CmdDelete", "cmdPreview",
                                   "cmdCoverage", "cmdExport", "cmdImport", "CmdClose", "cboColNames", "optAscend",
                                   "cboSearch", "txtsearch"}));
}

void MasterListTest::rights_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QStringList>("rights");   // the user's rows for the budget list
    // Built with the letters of everyEnabledCommand: N, Y, E, D, V, R, X and I.
    QTest::addColumn<QString>("enabled");   // as everyEnabledCommand writes them

    // One rule for every command, read as fnHasRight reads the letters: blanks
    // around and letter case do not count, and "ADMIN" grants nothing. Copy
    // reads a head as Edit does and makes a new one: it needs both rights.
    QTest::newRow("user 1, no query") << 1 << QStringList{} << "NYEDVRXI";
    QTest::newRow("all letters") << 7 << QStringList{"NEDPU"} << "NYEDVRXI";
    QTest::newRow("no row") << 7 << QStringList{} << "";
    QTest::newRow("lower case") << 7 << QStringList{"nedp"} << "NYEDVRXI";
    QTest::newRow("lower-case n: New and Import, no Copy") << 7 << QStringList{"n"} << "NI";
    QTest::newRow("lower-case p: Preview, Coverage and Export") << 7 << QStringList{"p"} << "VRX";
    QTest::newRow("New without Edit: no Copy") << 7 << QStringList{"NDP"} << "NDVRXI";
    QTest::newRow("Edit without New: no Copy") << 7 << QStringList{"E"} << "E";
    QTest::newRow("ADMIN") << 7 << QStringList{"ADMIN"} << "";
    QTest::newRow("blanks around") << 7 << QStringList{" ED "} << "ED";
    // A null FunctionRights value, inserted as SQL null.
    QTest::newRow("row without letters") << 7 << QStringList{QString()} << "";
}

void MasterListTest::rights()
{
    QFETCH(int, user);
    QFETCH(QStringList, rights);
    BrowserFixture fixture(user);
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}, {"2", "ADM", "Admin"}});
    for (const QString &letters : rights) {
        fixture.db().exec(QString("insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) "
                                  "values (1, %1, 'bgt', 2201, %2)")
                              .arg(user)
                              .arg(letters.isNull() ? "null" : "'" + letters + "'"));
    }
    // Rights of another interface, company and module do not count.
    fixture.db().exec(QString("insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) values "
                              "(1, %1, 'bgt', 2202, 'NEDP'), (2, %1, 'bgt', 2201, 'NEDP'), (1, %1, 'p&c', 2201, 'NEDP')")
                          .arg(user));
    // Dropping the table makes any read of it fail, so user 1 getting every command shows no
    // rights are read for that user.
    if (user == 1)
        fixture.db().exec("drop table auserrights");
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    browser.SecurityCheck(2201);
    // The same set is expected after SecurityCheck, after a row is selected and after the window
    // is shown.
    QTEST(everyEnabledCommand(browser), "enabled");
    browser.FlexMaster->setRow(1);
    QTEST(everyEnabledCommand(browser), "enabled");
    showActive(browser);
    QTEST(everyEnabledCommand(browser), "enabled");
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void MasterListTest::rightsEndWithTheWindow()
{
    BrowserFixture fixture(7);
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    fixture.db().exec("insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) "
                      "values (1, 7, 'bgt', 2201, 'NEDP')");
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    browser.SecurityCheck(2201);
    showActive(browser);
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString("NEDP"));

    // Closing hides the browser; the object stays alive for the next call.
    browser.CmdClose->click();
    QVERIFY(!browser.isVisible());
    browser.SecurityCheck(2202);

    // Interface 2202 has no rights row, so nothing is enabled; 2201's rights are not kept after
    // the window closed.
    QCOMPARE(BrowserFixture::enabledCommands(browser), QString());
}

void MasterListTest::onlyTheSessionCompanyIsListed()
{
    TestSession session;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    TestDatabase db;   // Acme Traders (1) and Borealis Supplies (2) both have budget heads
    BudgettingMain main(session);
    // Registered before load, so a department dialog raised during load is closed.
    scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    main.load("1:0:0:1:04/12/2026:" + TestDatabase::shippedSetting("session/access_token"));

    QStringList ids;
    QString commands;
    scripts.on("frmMaster", [&](QDialog *dialog) {
        auto *browser = static_cast<frmMaster *>(dialog);
        // The check retries until the browser is active, since the handler runs as the dialog
        // comes up.
        QTRY_VERIFY(browser->isActiveWindow());
        for (int row = 1; row < browser->FlexMaster->Rows(); ++row)
            ids << browser->FlexMaster->TextMatrix(row, 0);
        commands = BrowserFixture::enabledCommands(*browser);
        // Closing from the handler ends the modal browser, so trigger returns.
        browser->CmdClose->click();
    });
    main.mnuBudget->trigger();

    // Only company 1's heads, in the order listed; company 2's heads do not appear.
    QCOMPARE(ids, (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
    QCOMPARE(commands, QString("NEDP"));
    QVERIFY(prompter.prompts().isEmpty());
}

void MasterListTest::storedWidthsApplied()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    // Only the first three rows match company 1, user 1 and this grid's name; index 7 has no
    // column in a three-column grid.
    fixture.db().exec("insert into agridsettings (companyid, userid, gridname, colindex, colwidth) values "
                      "(1, 1, 'frmMaster.FlexMaster', 2, 4000), (1, 1, 'frmMaster.FlexMaster', 0, 2000), "
                      "(1, 1, 'frmMaster.FlexMaster', 7, 100), (2, 1, 'frmMaster.FlexMaster', 1, 9999), "
                      "(1, 5, 'frmMaster.FlexMaster', 1, 8888), (1, 1, 'frmOther.FlexMaster', 1, 7777)");
    frmMaster browser(fixture.session());
    makeNarrow(browser);

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    QCOMPARE(browser.FlexMaster->ColWidth(2), 4000);
    // Eleven characters at 130 twips each: 1430.
    QCOMPARE(browser.FlexMaster->ColWidth(1), 11 * 130);   // "Budget Code": no stored width of its own
    // The 2000 stored for index 0 does not show the hidden id column.
    QCOMPARE(browser.FlexMaster->ColWidth(0), 0);
}

// The grid-settings component keeps widths by a 16-bit user id; a user beyond it
// gets the list with its default widths.
void MasterListTest::userBeyondTheGridSettingsIds()
{
    // User id 40000 is past 16 bits, the widest id the grid settings keep.
    BrowserFixture fixture(40000);
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    frmMaster browser(fixture.session());
    makeNarrow(browser);

    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(browser.FlexMaster->Rows(), 2);
    QCOMPARE(browser.FlexMaster->TextMatrix(1, 1), QString("MKT"));
    QCOMPARE(browser.FlexMaster->ColWidth(1), 11 * 130);
}

void MasterListTest::draggedWidthIsStored()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    const QString stored = "select colwidth from agridsettings where companyid = 1 and userid = 1 "
                           "and gridname = 'frmMaster.FlexMaster' and colindex = 1";
    {
        frmMaster browser(fixture.session());
        browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
        // Filling twice still stores a single row for the column.
        browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");   // a refill keeps one store
        showActive(browser);
        QHeaderView *header = browser.FlexMaster->horizontalHeader();
        // The last pixel of column 1's header, where a press starts a resize.
        const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        const int pixels = header->sectionSize(1) + 40;
        const int y = header->height() / 2;

        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));

        QCOMPARE(header->sectionSize(1), pixels);
        // The stored width is the dragged pixel width converted to twips and rounded.
        const int twips = qRound(Twips::fromPixels(pixels, browser.FlexMaster));
        QCOMPARE(browser.FlexMaster->ColWidth(1), twips);
        QCOMPARE(fixture.db().count(stored), twips);
        // The drag stores only column 1's row.
        QCOMPARE(fixture.db().count("select count(*) from agridsettings"), 1);
    }
    frmMaster reopened(fixture.session());
    makeNarrow(reopened);
    reopened.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    // A new browser on the same session applies the stored width when it fills.
    QCOMPARE(reopened.FlexMaster->ColWidth(1), fixture.db().count(stored));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

// The widths are the grid-settings stand-in's own table, not the suite's: a
// database without it lists the heads at their default widths, and a dragged
// width is kept only on the screen.
void MasterListTest::noGridSettingsTable()
{
    BrowserFixture fixture;
    fixture.setHeaders(budgetHeaders);
    fixture.addHeads({{"1", "MKT", "Marketing"}, {"2", "TRV", "Travel"}});
    fixture.db().exec("drop table agridsettings");
    frmMaster browser(fixture.session());
    makeNarrow(browser);

    // openBudgetList lists the two heads even without the settings table.
    QVERIFY(BrowserFixture::openBudgetList(browser));
    QCOMPARE(browser.FlexMaster->Rows(), 3);
    QCOMPARE(browser.FlexMaster->ColWidth(1), 11 * 130);
    QHeaderView *header = browser.FlexMaster->horizontalHeader();
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int pixels = header->sectionSize(1) + 40;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));

    // The drag still resizes the column on screen, and no failure is shown.
    QCOMPARE(header->sectionSize(1), pixels);
    QVERIFY2(fixture.prompter().prompts().isEmpty(), qPrintable(fixture.prompter().texts().join('\n')));
}

// Copy makes a new head from the selected one; Coverage is a report of the
// list's kind, so it needs no head.
void MasterListTest::copyAndCoverageFollowRights_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("withHead");
    QTest::addColumn<bool>("enabled");

    // Copy needs both the New and the Edit right and a head in the list.
    QTest::newRow("copy: new and edit rights, a head") << "cmdCopy" << "Cop&y" << "NE" << true << true;
    QTest::newRow("copy: every right but new") << "cmdCopy" << "Cop&y" << "EDP" << true << false;
    QTest::newRow("copy: every right but edit") << "cmdCopy" << "Cop&y" << "NDP" << true << false;
    QTest::newRow("copy: new right, no head") << "cmdCopy" << "Cop&y" << "NEDP" << false << false;
    QTest::newRow("copy: ADMIN") << "cmdCopy" << "Cop&y" << "ADMIN" << true << false;
    QTest::newRow("coverage: preview right, a head") << "cmdCoverage" << "Cove&rage" << "P" << true << true;
    // Coverage stays enabled with the Preview right even when the list has no head.
    QTest::newRow("coverage: preview right, no head") << "cmdCoverage" << "Cove&rage" << "P" << false << true;
    QTest::newRow("coverage: every right but preview") << "cmdCoverage" << "Cove&rage" << "NED" << true << false;
    QTest::newRow("coverage: ADMIN") << "cmdCoverage" << "Cove&rage" << "ADMIN" << true << false;
}

void MasterListTest::copyAndCoverageFollowRights()
{
    QFETCH(QString, command);
    QFETCH(QString, rights);
    QFETCH(bool, withHead);
    BrowserFixture fixture(7);
    fixture.setHeaders(budgetHeaders);
    if (withHead)
        fixture.addHeads({{"1", "MKT", "Marketing"}});
    // The fixture's user 7 gets these letters for the budget list.
    fixture.grantBudgetRights(rights);
    frmMaster browser(fixture.session());
    QVERIFY(BrowserFixture::openBudgetList(browser));

    // Looked up by object name, so the data table can name either button.
    const auto *button = browser.findChild<QPushButton *>(command);
    QVERIFY(button);
    QTEST(button->isEnabled(), "enabled");
    // The caption keeps its & mnemonic marker.
    QTEST(button->text(), "caption");
}

QTEST_MAIN(MasterListTest)
#include "tst_masterlist.moc"
