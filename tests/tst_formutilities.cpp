/*
 * Tests the routines the entry windows share: `SaveControlTags` stores each supported control's
 * value in its "Tag" property, and `fnControlsChanged` later compares the controls against those
 * tags, so the snapshot must be taken before any change is made. `EnterAsTab` moves the focus on.
 * `RefreshMasterRow` rewrites or appends the browser grid's row for a head after a save. Each test
 * builds its own `EntryWindow` or `BrowserFixture` with a `frmMaster`, so no state is shared
 * between tests.
 */
#include "BrowserFixture.h"
#include "base/AppError.h"
#include "data/HeadKind.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

namespace {

// A window with one control of each kind the change check compares, and two it does not.
class EntryWindow : public QDialog
{
public:
    EntryWindow()
    {
        // The layout is given the window as parent, so every control added to it becomes a child
        // of the window and is deleted with it.
        auto *layout = new QVBoxLayout(this);
        for (QWidget *control : std::initializer_list<QWidget *>{text, combo, check, lines, emptyLines, label, spin})
            layout->addWidget(control);
        // The blanks at both ends are part of the snapshot: the tag keeps " Cash book " as it
        // stands.
        text->setText(" Cash book ");
        // Editable, so a case can set the edit text to "INR " without choosing another item.
        combo->setEditable(true);
        combo->addItems({"INR", "USD"});
        check->setChecked(true);
        // Both lists get the same three columns; only `lines` receives lines, so `emptyLines`
        // stays empty for the zero tag.
        for (QWidget *list : std::initializer_list<QWidget *>{lines, emptyLines}) {
            auto *view = static_cast<ListView *>(list);
            view->addColumn("No", 500);
            view->addColumn("Account", 1500);
            view->addColumn("Id", 500);
        }
        addLine("101", "Cash", "5");
        // The empty id adds nothing to the list's tag, which reads "2101Cash5102Bank": the line
        // count, then each line's cells run together.
        addLine("102", "Bank", "");
        label->setText("label");
    }

    // Adds a line to `lines` only: column 0 comes from `addLine`, columns 1 and 2 from
    // `setSubItem` on the index it returns.
    void addLine(const QString &number, const QString &account, const QString &id)
    {
        const int line = lines->addLine(number);
        lines->setSubItem(line, 1, account);
        lines->setSubItem(line, 2, id);
    }

    QLineEdit *text = new QLineEdit;
    QComboBox *combo = new QComboBox;
    QCheckBox *check = new QCheckBox("Active");
    ListView *lines = new ListView;
    ListView *emptyLines = new ListView;
    // The label and the spin box are the two kinds the change check ignores: neither gets a tag,
    // and neither counts as a change.
    QLabel *label = new QLabel;
    QSpinBox *spin = new QSpinBox;
};

using Change = std::function<void(EntryWindow &)>;

// Reads the grid's cells from row 1 on, so row 0 is left out and the list holds only the rows of
// heads.
QList<QStringList> gridRows(const FlexGrid &grid)
{
    QList<QStringList> rows;
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        rows << cells;
    }
    return rows;
}

// Returns the number of the `AppError` the action throws, or 0 when it throws none; any other
// exception is not caught here.
int errorNumberOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.number();
    }
    return 0;
}

}

// Lets a `std::function` stand in a test data column, as `addColumn<Change>` and `QFETCH` need.
Q_DECLARE_METATYPE(Change)

// The routines the windows share: change detection, Enter as Tab, and the
// refresh of the browser's row after a save.
class FormUtilitiesTest : public QObject
{
    Q_OBJECT

private slots:
    void snapshotInTags();
    void changes_data();
    void changes();
    void enterMovesFocusOn();
    void refreshMasterRow_data();
    void refreshMasterRow();
    void refreshFailures_data();
    void refreshFailures();
    void refreshBindsTheListsValuesFirst();
};

// Checks the stored tags: a check box stores 1, a list stores its count and cells, an empty list
// stores 0, and a label gets no tag at all.
void FormUtilitiesTest::snapshotInTags()
{
    EntryWindow window;

    SaveControlTags(&window);

    QCOMPARE(window.text->property("Tag"), QVariant(" Cash book "));
    QCOMPARE(window.combo->property("Tag"), QVariant("INR"));
    QCOMPARE(window.check->property("Tag"), QVariant(1));
    QCOMPARE(window.lines->property("Tag"), QVariant("2101Cash5102Bank"));
    QCOMPARE(window.emptyLines->property("Tag"), QVariant(0));
    QVERIFY(!window.label->property("Tag").isValid());
    // Nothing has changed since the snapshot, so the check must report no change.
    QVERIFY(!fnControlsChanged(&window));
}

// The cases set the rules of the comparison. Blanks at either end of a text do not count, but a
// change of case does. A list's text ignores case. Only the final state counts: a box toggled
// back, or a list filled and emptied again, is no change.
void FormUtilitiesTest::changes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("changed");

    QTest::newRow("nothing") << Change([](EntryWindow &) {}) << false;
    QTest::newRow("text gained trailing blanks") << Change([](EntryWindow &w) { w.text->setText(" Cash book   "); }) << false;
    QTest::newRow("text lost its blanks") << Change([](EntryWindow &w) { w.text->setText("Cash book"); }) << false;
    QTest::newRow("text case changed") << Change([](EntryWindow &w) { w.text->setText(" Cash Book "); }) << true;
    QTest::newRow("combo entry changed") << Change([](EntryWindow &w) { w.combo->setCurrentIndex(1); }) << true;
    QTest::newRow("combo text gained blanks") << Change([](EntryWindow &w) { w.combo->setEditText("INR "); }) << false;
    QTest::newRow("check box toggled") << Change([](EntryWindow &w) { w.check->setChecked(false); }) << true;
    QTest::newRow("check box toggled back") << Change([](EntryWindow &w) {
        w.check->setChecked(false);
        w.check->setChecked(true);
    }) << false;
    QTest::newRow("list emptied") << Change([](EntryWindow &w) { w.lines->clearLines(); }) << true;
    QTest::newRow("list line added") << Change([](EntryWindow &w) { w.addLine("103", "Petty cash", "7"); }) << true;
    QTest::newRow("list text changed in case only") << Change([](EntryWindow &w) { w.lines->setSubItem(0, 1, "CASH"); }) << false;
    QTest::newRow("list text changed") << Change([](EntryWindow &w) { w.lines->setSubItem(1, 1, "Bank charges"); }) << true;
    QTest::newRow("empty list stays empty") << Change([](EntryWindow &w) {
        w.emptyLines->addLine("1");
        w.emptyLines->clearLines();
    }) << false;
    QTest::newRow("controls of other kinds") << Change([](EntryWindow &w) {
        w.label->setText("other");
        w.spin->setValue(5);
    }) << false;
}

// The tags are saved before the change runs, so the comparison sees the window as the constructor
// built it.
void FormUtilitiesTest::changes()
{
    QFETCH(Change, change);
    EntryWindow window;
    SaveControlTags(&window);

    change(window);

    QTEST(fnControlsChanged(&window), "changed");
}

// The window must be active before a control can take the focus.
void FormUtilitiesTest::enterMovesFocusOn()
{
    EntryWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.text->setFocus();

    // A key code other than 13 leaves the focus where it was; events are processed before
    // checking, so a pending move would have shown.
    EnterAsTab(65);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), window.text);

    EnterAsTab(13);
    // The move to the next control arrives through the event loop, so the check is retried until
    // it holds.
    QTRY_VERIFY(window.combo->hasFocus());
}

void FormUtilitiesTest::refreshMasterRow_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<QStringList>>("heads");       // the list before the save
    QTest::addColumn<int>("current");                    // the browser's current row
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("saved");              // statements of the save
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<QStringList>>("rows");        // the list afterwards
    QTest::addColumn<int>("row");                        // the current row afterwards

    const QString filtered = BrowserFixture::budgetQuery();
    const QList<QStringList> two{{"1", "MKT", "Marketing"}, {"2", "ADM", "Admin"}};
    const QString newHead = "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) values (1, 9, 'TRV', 'Travel')";
    const QString otherCompany = "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) "
                                 "values (2, 9, 'OTHER', 'Not ours')";

    // With flag "E", only the grid's current row takes the saved code and head.
    QTest::newRow("edited head, current row refreshed")
        << filtered << two << 1 << "E"
        << QStringList{"update budgetmaster set BudgetCode = 'MKT-2', BudgetHead = 'Marketing 2' where BudgetID = 1"} << 1
        << QList<QStringList>{{"1", "MKT-2", "Marketing 2"}, two[1]} << 1;
    // Nothing is saved, and the criterion names head 1, so row 2 takes head 1's code and head
    // while column 0 keeps its "2".
    QTest::newRow("edit leaves column 0")
        << filtered << two << 2 << "E" << QStringList{} << 1
        << QList<QStringList>{two[0], {"2", "MKT", "Marketing"}} << 2;
    // The empty list still has one empty row, and the new head fills it, so the current row stays
    // 1.
    QTest::newRow("new head fills the one empty row")
        << filtered << QList<QStringList>{} << 1 << "N" << QStringList{otherCompany, newHead} << 9
        << QList<QStringList>{{"9", "TRV", "Travel"}} << 1;
    // The insert for company 2 also has id 9, but only company 1's head is listed. The new head
    // becomes row 3, the last.
    QTest::newRow("new head added as the last row")
        << filtered << two << 1 << "N" << QStringList{otherCompany, newHead} << 9
        << QList<QStringList>{two[0], two[1], {"9", "TRV", "Travel"}} << 3;
    QTest::newRow("query without where")
        << "Select BudgetId,BudgetCode,BudgetHead from budgetmaster Order By BudgetId" << two << 2 << "N"
        << QStringList{newHead} << 9 << QList<QStringList>{two[0], two[1], {"9", "TRV", "Travel"}} << 3;
    QTest::newRow("query without order")
        << "Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = 1" << two << 2 << "N"
        << QStringList{newHead} << 9 << QList<QStringList>{two[0], two[1], {"9", "TRV", "Travel"}} << 3;
    // Company 1 has no head 9, so the grid and its current row stay as they were.
    QTest::newRow("head not found") << filtered << two << 1 << "N" << QStringList{otherCompany} << 9 << two << 1;
}

void FormUtilitiesTest::refreshMasterRow()
{
    QFETCH(QString, query);
    QFETCH(QList<QStringList>, heads);
    QFETCH(int, current);
    QFETCH(QString, flag);
    QFETCH(QStringList, saved);
    QFETCH(int, id);
    QFETCH(int, row);
    // The grid is filled from the heads before the save statements run, so it shows the list as it
    // was before the save.
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(heads);
    frmMaster browser(fixture.session());
    browser.GridPopulate(query, "budgetmaster", "");
    FlexGrid &grid = *browser.FlexMaster;
    grid.setRow(current);
    for (const QString &statement : saved)
        fixture.db().exec(statement);
    fixture.session().browser.GStrMasterNewEditFlag = flag;

    RefreshMasterRow(fixture.session(), grid, "BudgetID = " + QString::number(id), id);

    QTEST(gridRows(grid), "rows");
    QCOMPARE(grid.Row(), row);
    // When a new last row became current, the grid must also have scrolled to it and selected the
    // shown columns, from 1 to 2.
    if (row == grid.Rows() - 1 && row != current) {
        QCOMPARE(grid.TopRow(), row);
        QCOMPARE(grid.Col(), 1);   // the first shown column: the id is hidden
        QCOMPARE(grid.ColSel(), 2);
    }
}

void FormUtilitiesTest::refreshFailures_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("error");

    // The cut at "order" is plain text: a name holding the letters is cut too.
    QTest::newRow("order inside a name")
        << "Select BudgetId,BudgetCode,BudgetHead,budcurid as reorderlevel from budgetmaster where CompanyID = 1 "
           "Order By BudgetId"
        << ErrorNumber::StatementFailed;
    // `budcurid` is selected in place of the head text, and a null there is expected to raise
    // `InvalidUseOfNull`.
    QTest::newRow("null field")
        << "Select BudgetId,BudgetCode,budcurid from budgetmaster where CompanyID = 1 Order By BudgetId"
        << ErrorNumber::InvalidUseOfNull;
}

// A failing refresh raises its error and leaves every row of the grid as it was.
void FormUtilitiesTest::refreshFailures()
{
    QFETCH(QString, query);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads({{"1", "MKT", "Marketing"}});
    frmMaster browser(fixture.session());
    browser.GridPopulate(query, "budgetmaster", "");
    const QList<QStringList> before = gridRows(*browser.FlexMaster);
    fixture.session().browser.GStrMasterNewEditFlag = "E";

    QTEST(errorNumberOf([&] { RefreshMasterRow(fixture.session(), *browser.FlexMaster, "BudgetID = 1", 1); }), "error");
    QCOMPARE(gridRows(*browser.FlexMaster), before);
}

// The list as the main window opens it, its company bound: the refreshed row is
// the saved head of that company, though another company has a head of the same id.
void FormUtilitiesTest::refreshBindsTheListsValuesFirst()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    // Head 1 belongs to company 2 and head 3 to company 1, so id 3 exists before the list is
    // opened.
    fixture.addHeads({{"1", "MKT", "Marketing"}}, 2);
    fixture.addHeads({{"3", "ONE", "First company"}}, 1);
    frmMaster browser(fixture.session());
    // The list statement is run with company 2 as its bound value.
    browser.GridPopulate(HeadKind::budget().listStatement, {2}, "budgetmaster", "");
    // Company 2's head 3 is added only after the list is filled, so only the refresh can bring it
    // in.
    fixture.addHeads({{"3", "OPS", "Operations"}}, 2);
    fixture.session().browser.GStrMasterNewEditFlag = "N";

    // The criterion has its own placeholder and value. The expected rows show company 2's head 3,
    // so the list's company value is bound ahead of the 3.
    RefreshMasterRow(fixture.session(), *browser.FlexMaster, "BudgetID = ?", {3}, 3);

    const QList<QStringList> expected{{"1", "MKT", "Marketing"}, {"3", "OPS", "Operations"}};
    QCOMPARE(gridRows(*browser.FlexMaster), expected);
}

QTEST_MAIN(FormUtilitiesTest)
#include "tst_formutilities.moc"
