/*
 * Tests the budget and target editor's account picker with Qt Test. Each slot builds an
 * EditorFixture and fills the editor's account-wise and department-wise lists through the helpers
 * in the anonymous namespaces. It then either builds a picker directly with pickerFor, or lets the
 * editor open its own and drives that dialog from a script given to fixture.scripts().on. Checks
 * read the lists back with linesOf and cellsOf, the combos' current data with shown, the
 * navigation buttons as letters with enabledNavigation, and the messages that the fixture's
 * prompter recorded. The keyboard helpers send each key to the open list of matches or else the
 * focused control, then flush posted events so the next check sees what the key left.
 */
#include "EditorFixture.h"
#include "EditorLines.h"
#include "data/HeadKind.h"
#include "editor/frmBudandTarget.h"
#include "pickers/frmbudgetpopup.h"
#include "platform/ListView.h"
#include "session/Session.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QAccessible>
#include <QtTest>

namespace {

using EditorLines::linesOf;

// A line's row as text: the line's own text first, then each sub-item from column 1 up to
// columnCount, e.g. {"3", "Export Sales", "1021", "$"} for an account-wise line.
QStringList cellsOf(const ListView &list, int line)
{
    QStringList cells{list.lineText(line)};
    // Column 0 is already taken by lineText, so sub-items start at column 1.
    for (int c = 1; c < list.columnCount(); ++c)
        cells << list.subItem(line, c);
    return cells;
}

// Lines written as "account" (account-wise) or "account:department" (department-wise), numbered 1, 2, 3 …
void fillLines(frmBudandTarget &editor, const QStringList &accountwise, const QStringList &departmentwise)
{
    // Lines are numbered from 1 by position, so entry 0 gets number "1".
    for (int i = 0; i < accountwise.size(); ++i)
        EditorFixture::addAccountLine(*editor.lvwAccountwise, QString::number(i + 1), accountwise[i].toInt());
    for (int i = 0; i < departmentwise.size(); ++i) {
        // Each department-wise entry must have the "account:department" form, because pair[1] is
        // read directly.
        const QStringList pair = departmentwise[i].split(':');
        EditorFixture::addDepartmentLine(*editor.lvwDepartmentwise, QString::number(i + 1), pair[0].toInt(),
                                         pair[1].toInt());
    }
}

// Page 0 is the account-wise tab; any other index maps to the department-wise list.
ListView &listOfPage(frmBudandTarget &editor, int page)
{
    return page == 0 ? *editor.lvwAccountwise : *editor.lvwDepartmentwise;
}

// The combos as a user leaves them; 0 chooses nothing.
void choose(frmbudgetpopup &picker, int account, int department = 0)
{
    // findData returns -1 for a value that no entry carries, such as 0, and setCurrentIndex(-1)
    // leaves the combo with nothing chosen; that is how 0 chooses nothing.
    picker.cboAcc->setCurrentIndex(picker.cboAcc->findData(account));
    picker.Cbodepartment->setCurrentIndex(picker.Cbodepartment->findData(department));
}

// What the picker shows: "account" or "account:department".
// The picker as the editor opens it: for the editor's kind of head and the session's company,
// over the editor's lists and pages, in its add or change mode.
frmbudgetpopup pickerFor(EditorFixture &fixture, frmBudandTarget &editor)
{
    TestSession &session = fixture.session();
    // Tests set the tab and strAddEditFlag before calling this. They build a new picker after
    // changing the flag, as changeModeShowsWhichLine does for add mode.
    return frmbudgetpopup({session.adoConnection(), editor.kind(), session.gintCompanyId, session.gstrMsgTitle},
                          *editor.lvwAccountwise, *editor.lvwDepartmentwise, *editor.sstabbudget, editor.strAddEditFlag);
}

// The kind of head by its word, "Budget" or "Target".
const HeadKind &kindOf(const QString &word)
{
    // Any word other than "Target", including a misspelt one, gives the budget kind.
    return word == "Target" ? HeadKind::target() : HeadKind::budget();
}

// Reads the combos' data, not their text. A combo with nothing chosen gives an empty string, so a
// line whose account the combo cannot show reads ":2", and one whose department it cannot show
// reads "1041:".
QString shown(const frmbudgetpopup &picker, int page)
{
    const QString account = picker.cboAcc->currentData().toString();
    return page == 0 ? account : account + ':' + picker.Cbodepartment->currentData().toString();
}

void choose(frmbudgetpopup &picker, const QString &line)
{
    // For "1021", pair.value(1) is an empty string, whose toInt is 0, so an account-only line
    // leaves the department combo unchosen.
    const QStringList pair = line.split(':');
    choose(picker, pair[0].toInt(), pair.value(1).toInt());
}

QString enabledNavigation(const frmbudgetpopup &picker)
{
    // Letters in the fixed order F, P, N, L, one for each enabled button: "NL" when only Next and
    // Last are enabled, "" when none is.
    QString letters;
    if (picker.cmdFirst->isEnabled())
        letters += 'F';
    if (picker.cmdPrev->isEnabled())
        letters += 'P';
    if (picker.cmdNext->isEnabled())
        letters += 'N';
    if (picker.cmdLast->isEnabled())
        letters += 'L';
    return letters;
}

QPushButton *navigationButton(frmbudgetpopup &picker, const QString &name)
{
    if (name == "First")
        return picker.cmdFirst;
    if (name == "Prev")
        return picker.cmdPrev;
    if (name == "Next")
        return picker.cmdNext;
    // Any name but First, Prev or Next falls through to Last.
    return picker.cmdLast;
}

}

// The account picker: its load, its checks against both lists, its add and
// change modes and its walk through the lines.
class PickerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in declaration order; a slot with a _data partner runs once for each
    // row the partner adds.
    void caption_data();
    void caption();
    void combosAsLoaded();
    void tabOrderForKeyboardUsers();
    void duplicates_data();
    void duplicates();
    void addModeNumbersAndWrites_data();
    void addModeNumbersAndWrites();
    void navigation_data();
    void navigation();
    void navigationAtLoad_data();
    void navigationAtLoad();
    void navigationWaitsForTheNextOk();
    void changeModeWalksAndClosesAfterTheLast_data();
    void changeModeWalksAndClosesAfterTheLast();
    void walkOntoALineTheCombosDoNotOffer_data();
    void walkOntoALineTheCombosDoNotOffer();
    void currencyOfTheCompanysAccount();
    void departmentFieldFollowsTheTab();
    void pickerLoadedByAPageChangeKeepsItsState();
    void enterInTheAccountMovesOn();
    void accountsTypedAheadLineAfterLine();
    void typedNameStoresWhatTheUserChose_data();
    void typedNameStoresWhatTheUserChose();
    void changeModeShowsWhichLine();
    void opensBesideTheLines();
    void arrowsPointTheWayTheyMove();
};

void PickerTest::caption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");

    // Each row pairs a kind word with the window title expected for it.
    QTest::newRow("budgets") << "Budget" << "Budget Accounts";
    QTest::newRow("targets") << "Target" << "Target Accounts";
}

void PickerTest::caption()
{
    QFETCH(QString, kind);
    EditorFixture fixture;
    // Built with kindOf instead of budgetEditor so that the Target kind is covered as well.
    frmBudandTarget editor(fixture.session(), fixture.grid(), kindOf(kind));

    frmbudgetpopup picker = pickerFor(fixture, editor);

    QTEST(picker.windowTitle(), "caption");
}

void PickerTest::combosAsLoaded()
{
    EditorFixture fixture;
    // Stops the test before any count is compared when the fixture has no database.
    QVERIFY(fixture.connected());
    frmBudandTarget editor = fixture.budgetEditor();

    frmbudgetpopup picker = pickerFor(fixture, editor);

    // The company's income and expense accounts by description; no balance-sheet account, none of company 2.
    QCOMPARE(picker.cboAcc->count(), 25);
    // Entry 0 carries account id 1047 as its data; the text is what the user sees.
    QCOMPARE(picker.cboAcc->itemText(0), QString("Advertisement and Publicity"));
    QCOMPARE(picker.cboAcc->itemData(0).toInt(), 1047);
    QCOMPARE(picker.cboAcc->itemText(24), QString("Workshop Consumables"));
    // findData returning -1 shows that each of these ids is absent from the combo.
    QCOMPARE(picker.cboAcc->findData(1010), -1);
    QCOMPARE(picker.cboAcc->findData(2020), -1);
    QCOMPARE(picker.cboAcc->currentIndex(), -1);
    // Each department is collected as "name=id" in combo order, so the order and the ids are
    // checked in one compare.
    QStringList departments;
    for (int i = 0; i < picker.Cbodepartment->count(); ++i)
        departments << picker.Cbodepartment->itemText(i) + '=' + picker.Cbodepartment->itemData(i).toString();
    QCOMPARE(departments, (QStringList{"Export Desk=5", "Head Office=1", "Sales=2", "Stores=4", "Workshop=3"}));
    QCOMPARE(picker.Cbodepartment->currentIndex(), -1);
    // Loading the combos must not raise any message.
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::tabOrderForKeyboardUsers()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, {"1020"}, {});
    // Switching to the department-wise tab is what makes the editor load its picker, which
    // budgetPopup then returns.
    editor.sstabbudget->setCurrentIndex(1);
    frmbudgetpopup &picker = *editor.budgetPopup();
    picker.show();
    // Focus only settles once the window is active; focusWidget is read right after this wait.
    QVERIFY(QTest::qWaitForWindowActive(&picker));
    QCOMPARE(picker.focusWidget(), picker.cboAcc);

    QStringList visited;
    // Eight Tabs pass over the seven other controls and wrap back to cboAcc, which proves that the
    // cycle closes.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(&picker, Qt::Key_Tab);
        visited << picker.focusWidget()->objectName();
    }

    QCOMPARE(visited, (QStringList{"Cbodepartment", "CmdOk", "CmdClose", "cmdFirst", "cmdPrev", "cmdNext", "cmdLast",
                                   "cboAcc"}));
}

void PickerTest::duplicates_data()
{
    // Columns: page, flag ("A" adds, others change the selected line), both lists, the selected
    // line, the choice as "account" or "account:department", the expected message (empty for none)
    // and the lines as "number|account[|department]".
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QStringList>("accountwise");
    QTest::addColumn<QStringList>("departmentwise");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("lines");

    // The one refusal text shared by every row where the choice is already taken.
    const QString taken = QStringLiteral("Account already selected");
    // Account-wise page, adding.
    QTest::newRow("add: new account") << 0 << "A" << QStringList{"1020"} << QStringList{} << 0 << "1021" << ""
                                      << QStringList{"1|1020", "2|1021"};
    QTest::newRow("add: account on the list") << 0 << "A" << QStringList{"1020"} << QStringList{} << 0 << "1020"
                                              << taken << QStringList{"1|1020"};
    // An account already on the other page's list is refused even when this page's list is empty.
    QTest::newRow("add: account on the department-wise list")
        << 0 << "A" << QStringList{} << QStringList{"1021:1"} << 0 << "1021" << taken << QStringList{};
    // A choice of 0 selects nothing, so OK asks for an account and adds no line.
    QTest::newRow("add: no account") << 0 << "A" << QStringList{"1020"} << QStringList{} << 0 << "0"
                                     << "Select Account" << QStringList{"1|1020"};
    // Account-wise page, changing the selected line.
    QTest::newRow("change: own account kept") << 0 << "E" << QStringList{"1020", "1021"} << QStringList{} << 0
                                              << "1020" << "" << QStringList{"1|1020", "2|1021"};
    QTest::newRow("change: another line's account") << 0 << "E" << QStringList{"1020", "1021"} << QStringList{} << 0
                                                    << "1021" << taken << QStringList{"1|1020", "2|1021"};
    QTest::newRow("change: account on the department-wise list")
        << 0 << "E" << QStringList{"1020"} << QStringList{"1021:1", "1040:2"} << 0 << "1040" << taken
        << QStringList{"1|1020"};
    QTest::newRow("change: the department-wise list's selected account")
        << 0 << "E" << QStringList{"1020"} << QStringList{"1021:1"} << 0 << "1021" << taken << QStringList{"1|1020"};
    // Flag "X" acts like "E": the selected second line takes 1040 and keeps its number 2.
    QTest::newRow("change: any flag but A") << 0 << "X" << QStringList{"1020", "1021"} << QStringList{} << 1
                                            << "1040" << "" << QStringList{"1|1020", "2|1040"};
    // Department-wise page, adding.
    QTest::newRow("add: new pair") << 1 << "A" << QStringList{} << QStringList{"1021:1"} << 0 << "1021:2" << ""
                                   << QStringList{"1|1021|1", "2|1021|2"};
    QTest::newRow("add: pair on the list") << 1 << "A" << QStringList{} << QStringList{"1021:1"} << 0 << "1021:1"
                                           << taken << QStringList{"1|1021|1"};
    QTest::newRow("add: account on the account-wise list")
        << 1 << "A" << QStringList{"1020"} << QStringList{} << 0 << "1020:3" << taken << QStringList{};
    // The account is checked first: with no account and a department chosen, the message asks for
    // the account.
    QTest::newRow("add: no account, department chosen")
        << 1 << "A" << QStringList{} << QStringList{} << 0 << "0:1" << "Select Account" << QStringList{};
    // An account with no department is refused on the department-wise page.
    QTest::newRow("add: no department") << 1 << "A" << QStringList{} << QStringList{} << 0 << "1021:0"
                                        << "Select department" << QStringList{};
    // Department-wise page, changing the selected line.
    QTest::newRow("change: own pair kept") << 1 << "E" << QStringList{} << QStringList{"1021:1", "1040:2"} << 0
                                           << "1021:1" << "" << QStringList{"1|1021|1", "2|1040|2"};
    QTest::newRow("change: only the department, to another line's pair")
        << 1 << "E" << QStringList{} << QStringList{"1021:1", "1021:2"} << 0 << "1021:2" << taken
        << QStringList{"1|1021|1", "2|1021|2"};
    QTest::newRow("change: only the account, to another line's pair")
        << 1 << "E" << QStringList{} << QStringList{"1021:1", "1040:1"} << 0 << "1040:1" << taken
        << QStringList{"1|1021|1", "2|1040|1"};
    QTest::newRow("change: to the account-wise list's selected account")
        << 1 << "E" << QStringList{"1045"} << QStringList{"1021:1"} << 0 << "1045:1" << taken
        << QStringList{"1|1021|1"};
    QTest::newRow("change: only the department, to a free pair")
        << 1 << "E" << QStringList{} << QStringList{"1021:1", "1021:2"} << 1 << "1021:3" << ""
        << QStringList{"1|1021|1", "2|1021|3"};
    QTest::newRow("change: both, to another line's pair")
        << 1 << "E" << QStringList{} << QStringList{"1040:1", "1021:2"} << 0 << "1021:2" << taken
        << QStringList{"1|1040|1", "2|1021|2"};
    QTest::newRow("change: to an account-wise account")
        << 1 << "E" << QStringList{"1020", "1045"} << QStringList{"1021:1"} << 0 << "1045:1" << taken
        << QStringList{"1|1021|1"};
}

void PickerTest::duplicates()
{
    QFETCH(int, page);
    QFETCH(QString, flag);
    QFETCH(QStringList, accountwise);
    QFETCH(QStringList, departmentwise);
    QFETCH(int, selected);
    QFETCH(QString, chosen);
    QFETCH(QString, message);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, accountwise, departmentwise);
    ListView &list = listOfPage(editor, page);
    // selectLine is only called on a non-empty list; rows whose page list is empty start with no
    // selection.
    if (list.count() > 0)
        list.selectLine(selected);
    // Page and flag are set before the picker is built.
    editor.sstabbudget->setCurrentIndex(page);
    editor.strAddEditFlag = flag;
    frmbudgetpopup picker = pickerFor(fixture, editor);
    choose(picker, chosen);

    picker.CmdOk->click();

    // A row with an empty message expects no prompt at all; otherwise it expects exactly that one.
    QCOMPARE(fixture.prompter().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        // Refusals use the information icon and the session's message title.
        QCOMPARE(fixture.prompter().prompts().first().icon, MsgIcon::Information);
        QCOMPARE(fixture.prompter().prompts().first().title, fixture.session().gstrMsgTitle);
    }
    // A refused choice leaves the lines as they were; an accepted one adds a line or rewrites the
    // selected one.
    QTEST(linesOf(list), "lines");
}

void PickerTest::addModeNumbersAndWrites_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("chosen");
    // The new line's number is the count of lines plus one, whatever numbers the lines carry:
    // after lines "7" and "9" it is "3", after "5" it is "2".
    QTest::addColumn<QStringList>("cells");

    // A budget's department-wise line shows its department's currency (Workshop keeps rupees),
    // as it does when the head is opened again; any other line its account's.
    QTest::newRow("account-wise") << "Budget" << 0 << QStringList{"7", "9"} << "1021"
                                  << QStringList{"3", "Export Sales", "1021", "$"};
    QTest::newRow("department-wise") << "Budget" << 1 << QStringList{"5"} << "1056:3"
                                     << QStringList{"2", "Trade Fair Expenses", "Workshop", "1056", "3", "Rs"};
    // Only the kind differs from the row above, so the two currency cells tell the budget rule and
    // the target rule apart.
    QTest::newRow("target, department-wise") << "Target" << 1 << QStringList{"5"} << "1056:3"
                                             << QStringList{"2", "Trade Fair Expenses", "Workshop", "1056", "3", "€"};
}

void PickerTest::addModeNumbersAndWrites()
{
    QFETCH(QString, kind);
    QFETCH(int, page);
    QFETCH(QStringList, numbers);
    QFETCH(QString, chosen);
    EditorFixture fixture;
    frmBudandTarget editor(fixture.session(), fixture.grid(), kindOf(kind));
    ListView &list = listOfPage(editor, page);
    // Existing lines take accounts 1040, 1041 and so on, with department 1, so none collides with
    // the chosen one.
    for (int i = 0; i < numbers.size(); ++i) {
        if (page == 0)
            EditorFixture::addAccountLine(list, numbers[i], 1040 + i);
        else
            EditorFixture::addDepartmentLine(list, numbers[i], 1040 + i, 1);
    }
    editor.sstabbudget->setCurrentIndex(page);
    editor.strAddEditFlag = "A";
    frmbudgetpopup picker = pickerFor(fixture, editor);
    // Counts finished signals to show that OK in add mode keeps the picker open.
    QSignalSpy closed(&picker, &QDialog::finished);
    choose(picker, chosen);

    picker.CmdOk->click();

    // Exactly one line is added, and it is the last.
    QCOMPARE(list.count(), numbers.size() + 1);
    QTEST(cellsOf(list, list.count() - 1), "cells");
    // After a line is stored, both combos are cleared for the next one.
    QCOMPARE(picker.cboAcc->currentIndex(), -1);
    QCOMPARE(picker.Cbodepartment->currentIndex(), -1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::navigation_data()
{
    // start is the line selected before the click, line the one expected after it, enabled the
    // letters of the buttons left enabled.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("enabled");

    // Moving onto the first line disables First and Prev; moving onto the last line disables Next
    // and Last.
    QTest::newRow("First") << 0 << 2 << "First" << 0 << "NL";
    QTest::newRow("Last") << 0 << 0 << "Last" << 2 << "FP";
    QTest::newRow("Next") << 0 << 0 << "Next" << 1 << "FPNL";
    QTest::newRow("Next onto the last line") << 0 << 1 << "Next" << 2 << "FP";
    QTest::newRow("Prev") << 0 << 2 << "Prev" << 1 << "FPNL";
    QTest::newRow("Prev onto the first line") << 0 << 1 << "Prev" << 0 << "NL";
    // A click that does not move leaves all four buttons enabled, so buttons are disabled only
    // when a move lands on an end.
    QTest::newRow("Next on the last line does nothing") << 0 << 2 << "Next" << 2 << "FPNL";
    QTest::newRow("Prev on the first line does nothing") << 0 << 0 << "Prev" << 0 << "FPNL";
    QTest::newRow("department-wise Next") << 1 << 0 << "Next" << 1 << "FPNL";
    QTest::newRow("department-wise Last") << 1 << 0 << "Last" << 2 << "FP";
}

void PickerTest::navigation()
{
    QFETCH(int, page);
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, line);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, {"1020", "1021", "1022"}, {"1040:1", "1041:2", "1042:3"});
    editor.sstabbudget->setCurrentIndex(page);
    // Navigation is tested in add mode; it still moves over existing lines.
    editor.strAddEditFlag = "A";
    frmbudgetpopup picker = pickerFor(fixture, editor);
    ListView &list = listOfPage(editor, page);
    // The line is selected after the picker is built, so the buttons act on the list's selection
    // at the time of the click.
    list.selectLine(start);

    navigationButton(picker, button)->click();

    QCOMPARE(list.selectedPosition(), line);
    QTEST(enabledNavigation(picker), "enabled");
    const QStringList expected{QString("1020|1021|1022").split('|').at(line),
                               QString("1040:1|1041:2|1042:3").split('|').at(line)};
    // The combos are only compared when the selection moved.
    if (line != start)
        QCOMPARE(shown(picker, page), expected.at(page));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::navigationAtLoad_data()
{
    // enabled is the letters expected both at load and after clicking every button.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("accountwise");
    QTest::addColumn<QStringList>("departmentwise");
    QTest::addColumn<QString>("enabled");

    QTest::newRow("empty account-wise list") << 0 << QStringList{} << QStringList{} << "";
    // Read with the next row: at load the buttons follow whether the account-wise list has lines,
    // not which page is shown.
    QTest::newRow("department-wise page with account-wise lines only")
        << 1 << QStringList{"1020", "1021"} << QStringList{} << "FPNL";
    QTest::newRow("department-wise page without account-wise lines")
        << 1 << QStringList{} << QStringList{"1040:1", "1041:2"} << "";
}

void PickerTest::navigationAtLoad()
{
    QFETCH(int, page);
    QFETCH(QStringList, accountwise);
    QFETCH(QStringList, departmentwise);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, accountwise, departmentwise);
    editor.sstabbudget->setCurrentIndex(page);
    editor.strAddEditFlag = "A";

    frmbudgetpopup picker = pickerFor(fixture, editor);
    QTEST(enabledNavigation(picker), "enabled");

    // Buttons over an empty list do nothing at all.
    for (QPushButton *button : {picker.cmdFirst, picker.cmdPrev, picker.cmdNext, picker.cmdLast})
        button->click();
    QTEST(enabledNavigation(picker), "enabled");
    // The clicks must not load any account into the combo.
    QCOMPARE(picker.cboAcc->currentIndex(), -1);
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::navigationWaitsForTheNextOk()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.strAddEditFlag = "A";
    frmbudgetpopup picker = pickerFor(fixture, editor);
    // With both lists empty, no button is enabled at load.
    QCOMPARE(enabledNavigation(picker), QString());

    choose(picker, 1020);
    picker.CmdOk->click();
    QCOMPARE(editor.lvwAccountwise->count(), 1);
    // Storing the first line does not yet enable navigation.
    QCOMPARE(enabledNavigation(picker), QString());

    // A second OK with nothing chosen is refused, yet it is this OK that enables all four buttons.
    picker.CmdOk->click();
    QCOMPARE(fixture.prompter().texts(), QStringList{"Select Account"});
    QCOMPARE(enabledNavigation(picker), QString("FPNL"));
}

void PickerTest::changeModeWalksAndClosesAfterTheLast_data()
{
    QTest::addColumn<int>("page");
    // shownLines is what the picker shows before each OK, choices what the user then picks, lines
    // and lastCells the lists afterwards.
    QTest::addColumn<QStringList>("shownLines");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("lastCells");

    QTest::newRow("account-wise") << 0 << QStringList{"1021", "1022"} << QStringList{"1056", "1057"}
                                  << QStringList{"1|1020", "2|1056", "3|1057"}
                                  << QStringList{"3", "Bank Charges", "1057", "Rs"};
    QTest::newRow("department-wise") << 1 << QStringList{"1041:2", "1042:3"} << QStringList{"1050:4", "1051:5"}
                                     << QStringList{"1|1040|1", "2|1050|4", "3|1051|5"}
                                     << QStringList{"3", "Travelling Expenses", "Export Desk", "1051", "5", "$"};
}

void PickerTest::changeModeWalksAndClosesAfterTheLast()
{
    QFETCH(int, page);
    QFETCH(QStringList, shownLines);
    QFETCH(QStringList, choices);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, {"1020", "1021", "1022"}, {"1040:1", "1041:2", "1042:3"});
    ListView &list = listOfPage(editor, page);
    // The walk starts on the second line.
    list.selectLine(1);
    // A picker that a page change loads shows the selected line only when the flag already says change.
    editor.strAddEditFlag = "E";
    editor.sstabbudget->setCurrentIndex(page);
    editor.setWindowTitle("Budget");
    editor.show();
    QStringList seen;
    QList<bool> openAfterOk;
    // The script runs with the picker when the editor opens it. It works through every choice and
    // rejects the picker if it is still open.
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        for (const QString &choice : choices) {
            seen << shown(*picker, page);
            choose(*picker, choice);
            picker->CmdOk->click();
            // OK on a middle line moves on and stays open; OK on the last line closes the picker.
            openAfterOk << picker->isVisible();
        }
        if (picker->isVisible())
            picker->reject();
    });

    // Return on the list makes the editor open its picker on the selected line.
    QTest::keyClick(&list, Qt::Key_Return);

    QCOMPARE(seen, shownLines);
    QCOMPARE(openAfterOk, (QList<bool>{true, false}));
    QTEST(linesOf(list), "lines");
    // The last line keeps its number 3 and takes the chosen account's description and currency.
    QTEST(cellsOf(list, 2), "lastCells");
    // Once the picker has closed, the editor holds no picker.
    QVERIFY(!editor.budgetPopup());
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::walkOntoALineTheCombosDoNotOffer_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("accountwise");
    QTest::addColumn<QStringList>("departmentwise");
    // shownNext is what the combos show after the first OK has moved onto the second line.
    QTest::addColumn<QString>("shownNext");
    QTest::addColumn<QString>("message");

    // 1001 is a capital account, never offered; department 99 is not the company's.
    QTest::newRow("account no longer income or expense")
        << 0 << QStringList{"1020", "1001"} << QStringList{} << "" << "Select Account";
    QTest::newRow("account-wise line after a department-wise walk")
        << 1 << QStringList{} << QStringList{"1040:1", "1001:2"} << ":2" << "Select Account";
    // Department 99 has no entry, so only the account shows, as "1041:".
    QTest::newRow("department no longer listed")
        << 1 << QStringList{} << QStringList{"1040:1", "1041:99"} << "1041:" << "Select department";
}

// The next line is shown with what the combos can show of it and nothing of the
// line before, so that OK asks instead of storing another account.
void PickerTest::walkOntoALineTheCombosDoNotOffer()
{
    QFETCH(int, page);
    QFETCH(QStringList, accountwise);
    QFETCH(QStringList, departmentwise);
    QFETCH(QString, message);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, accountwise, departmentwise);
    ListView &list = listOfPage(editor, page);
    const QStringList before = linesOf(list);
    list.selectLine(0);
    editor.strAddEditFlag = "E";
    editor.sstabbudget->setCurrentIndex(page);
    editor.setWindowTitle("Budget");
    editor.show();
    QString shownNext;
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        picker->CmdOk->click();
        shownNext = shown(*picker, page);
        // The second OK is refused with the message, since the combos hold nothing for the missing
        // part.
        picker->CmdOk->click();
        picker->reject();
    });

    QTest::keyClick(&list, Qt::Key_Return);

    QTEST(shownNext, "shownNext");
    QCOMPARE(fixture.prompter().texts(), QStringList{message});
    // Neither OK changed any line.
    QCOMPARE(linesOf(list), before);
}

// Account ids are numbered per company: another company's account of the same id has its own currency.
void PickerTest::currencyOfTheCompanysAccount()
{
    EditorFixture fixture;
    // Stored first, so that a lookup that ignores the company finds it.
    fixture.db().exec("delete from aaccountmaster where CompanyID = 1 and AccountID = 1021");
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (2, 1021, 'SAL-09', 'Branch Sales', 11, 3)");
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (1, 1021, 'SAL-02', 'Export Sales', 11, 2)");
    frmBudandTarget editor = fixture.budgetEditor();
    editor.strAddEditFlag = "A";
    frmbudgetpopup picker = pickerFor(fixture, editor);
    choose(picker, "1021");

    picker.CmdOk->click();

    // The line shows company 1's description and currency; taking company 2's row would show
    // "Branch Sales" instead.
    QCOMPARE(cellsOf(*editor.lvwAccountwise, 0), (QStringList{"1", "Export Sales", "1021", "$"}));
}

void PickerTest::departmentFieldFollowsTheTab()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.setWindowTitle("Budget");
    editor.show();

    // Switching to the department-wise tab loads the picker without showing it.
    editor.sstabbudget->setCurrentIndex(1);
    QVERIFY(editor.budgetPopup());
    QVERIFY(!editor.budgetPopup()->isVisible());
    // isHidden reads the widget's own flag; isVisible would be false anyway while the picker
    // itself is not shown.
    QVERIFY(!editor.budgetPopup()->Cbodepartment->isHidden());
    QVERIFY(!editor.budgetPopup()->lblDepartment->isHidden());
    editor.sstabbudget->setCurrentIndex(0);
    // Back on the account-wise tab, the loaded picker hides both department controls.
    QVERIFY(editor.budgetPopup()->Cbodepartment->isHidden());
    QVERIFY(editor.budgetPopup()->lblDepartment->isHidden());

    QList<bool> departmentShown;
    // Records whether both department controls are visible when the picker opens, then rejects it.
    const auto record = [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        departmentShown << (picker->Cbodepartment->isVisible() && picker->lblDepartment->isVisible());
        picker->reject();
    };
    // Registered once for each of the two opens that follow.
    fixture.scripts().on("frmbudgetpopup", record);
    fixture.scripts().on("frmbudgetpopup", record);
    editor.sstabbudget->setCurrentIndex(1);
    editor.mnuAdd->trigger();
    editor.sstabbudget->setCurrentIndex(0);
    editor.mnuAdd->trigger();

    QCOMPARE(departmentShown, (QList<bool>{true, false}));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::pickerLoadedByAPageChangeKeepsItsState()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, {"1020", "1021"}, {});
    editor.setWindowTitle("Budget");
    editor.show();
    // A line is selected while the flag is still the editor's own, and the tab changes load a
    // picker in that state.
    editor.lvwAccountwise->selectLine(1);
    editor.sstabbudget->setCurrentIndex(1);
    editor.sstabbudget->setCurrentIndex(0);
    // The address of the picker loaded by the tab changes, so the first record can tell it apart.
    const frmbudgetpopup *loaded = editor.budgetPopup();
    QStringList seen;
    const auto record = [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        seen << picker->windowTitle() + (picker == loaded ? " (loaded before)" : "") + ": "
                    + picker->cboAcc->currentData().toString();
        picker->reject();
    };
    fixture.scripts().on("frmbudgetpopup", record);
    fixture.scripts().on("frmbudgetpopup", record);

    // The first Edit opens the picker loaded before, which shows no account because it was loaded
    // before the flag said change.
    editor.mnuEdit->trigger();
    // Cleared so that the second record cannot match a new picker that happens to reuse the same
    // address.
    loaded = nullptr;
    editor.mnuEdit->trigger();

    QCOMPARE(seen, (QStringList{"Budget Accounts (loaded before): ", "Budget Accounts: 1021"}));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void PickerTest::enterInTheAccountMovesOn()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.setWindowTitle("Budget");
    editor.show();
    editor.sstabbudget->setCurrentIndex(1);
    QString focusAfterEnter;
    int linesAfterEnter = -1;
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        QVERIFY(QTest::qWaitForWindowActive(picker));
        picker->cboAcc->setFocus();
        choose(*picker, 1020, 2);
        // Return in the account combo moves the focus to the department combo and stores nothing
        // yet.
        QTest::keyClick(picker->cboAcc, Qt::Key_Return);
        // Flushes posted events so the focus change is visible before it is read.
        QCoreApplication::sendPostedEvents();
        focusAfterEnter = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        linesAfterEnter = editor.lvwDepartmentwise->count();
        // The default button takes Enter in the department combo.
        QTest::keyClick(picker->Cbodepartment, Qt::Key_Return);
        picker->reject();
    });

    editor.mnuAdd->trigger();

    QCOMPARE(focusAfterEnter, QString("Cbodepartment"));
    QCOMPARE(linesAfterEnter, 0);
    // The Return in the department combo stored the pair, as the first line.
    QCOMPARE(linesOf(*editor.lvwDepartmentwise), QStringList{"1|1020|2"});
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

namespace {

// Where a key goes: the list of matches while it is open, else the focused control.
QWidget *keyTarget()
{
    // While the completer's list of matches is open, it is the active popup widget and receives
    // the keys.
    return QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
}

void press(Qt::Key key)
{
    QTest::keyClick(keyTarget(), key);
    // Queued events such as focus changes are delivered before the caller's next check.
    QCoreApplication::sendPostedEvents();
}

void type(const QString &text)
{
    // Each character is sent as its own key click, blanks included.
    QTest::keyClicks(keyTarget(), text);
    QCoreApplication::sendPostedEvents();
}

}

// Add mode by keyboard: the account box takes any part of a name (Space is a
// space), Enter takes the first match, or the one highlighted, and moves to
// Ok; Enter there stores the line and puts the focus back in the account box.
// Text that matches nothing never stores the account chosen before.
void PickerTest::accountsTypedAheadLineAfterLine()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.setWindowTitle("Budget");
    editor.show();
    QStringList focusAfterOk;
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        QVERIFY(QTest::qWaitForWindowActive(picker));
        // Typing starts in the account box, so the focus must be there when the picker opens.
        QCOMPARE(QApplication::focusWidget(), picker->cboAcc);

        // "parts" matches an account by part of its name; the first Return takes it and moves to
        // Ok.
        type("parts");
        press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), picker->CmdOk);
        // Return on Ok stores the line; the focus recorded next must be back in the account box.
        press(Qt::Key_Return);
        focusAfterOk << QApplication::focusWidget()->objectName();

        type("bank ch");
        // The space typed stays in the text; it does not open or pick anything.
        QCOMPARE(picker->cboAcc->lineEdit()->text(), QString("bank ch"));
        // Down highlights a match in the open list; Return takes it and the next Return on Ok
        // stores it.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        focusAfterOk << QApplication::focusWidget()->objectName();

        // An earlier choice, 1020, is made current, then the text is replaced with text that
        // matches nothing; OK must ask rather than store 1020.
        picker->cboAcc->setCurrentIndex(picker->cboAcc->findData(1020));
        picker->cboAcc->lineEdit()->setText("no such account");
        picker->CmdOk->click();
        picker->reject();
    });

    QTest::keyClick(editor.lvwAccountwise, Qt::Key_Insert);

    // Only the two typed accounts were stored, as 1022 and 1057.
    QCOMPARE(linesOf(*editor.lvwAccountwise), (QStringList{"1|1022", "2|1057"}));
    QCOMPARE(focusAfterOk, (QStringList{"cboAcc", "cboAcc"}));
    QCOMPARE(fixture.prompter().texts(), QStringList{"Select Account"});
}

namespace {

// The entry of a combo that "name" or "name#n" (the n-th entry of that name) stands for.
int entryNamed(const QComboBox *combo, const QString &name)
{
    const QStringList parts = name.split('#');
    // With no "#n", n defaults to 1. Example: "Sales#2" skips the first "Sales" entry and returns
    // the second; with fewer entries, or an n that is not a number, -1 is returned.
    int wanted = parts.value(1, "1").toInt();
    for (int entry = 0; entry < combo->count(); ++entry) {
        // Only exact text matches count, so "Sales" does not match "Export Sales".
        if (combo->itemText(entry) == parts[0] && --wanted == 0)
            return entry;
    }
    return -1;
}

// Down in the list of matches until "name" or "name#n" is highlighted.
void highlight(const QComboBox *combo, const QString &name)
{
    const int wanted = entryNamed(combo, name);
    // At most 40 presses, so a match that never comes up ends the loop instead of hanging.
    for (int presses = 0; presses < 40; ++presses) {
        press(Qt::Key_Down);
        const QAbstractItemView *matches = combo->completer()->popup();
        // The list of matches shows only the matching entries, so its current index is mapped
        // through the completer's proxy model to the combo's own row.
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(combo->completer()->completionModel());
        if (matches->isVisible() && proxy->mapToSource(matches->currentIndex()).row() == wanted)
            return;
    }
    // QFAIL records the failure and returns from this helper only.
    QFAIL(qPrintable("no match highlights " + name));
}

// A user's steps in the picker: text typed, "<Return>", "<Down:name>" (arrows down to a
// match), "<Ok>" (a click on Ok, which first closes an open list of matches), "<Tab>".
void work(frmbudgetpopup &picker, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Down steps act on the combo that holds the focus; any other focused widget counts as the
        // account combo.
        QComboBox *box = QApplication::focusWidget() == picker.Cbodepartment ? picker.Cbodepartment : picker.cboAcc;
        if (step == "<Return>") {
            press(Qt::Key_Return);
        } else if (step == "<Tab>") {
            press(Qt::Key_Tab);
        } else if (step.startsWith("<Down:")) {
            // mid(6) drops "<Down:" and chopped(1) drops ">", so "<Down:Sales#2>" becomes
            // "Sales#2".
            highlight(box, step.mid(6).chopped(1));
        } else if (step == "<Ok>") {
            // An open list of matches is hidden first so that the mouse click reaches Ok.
            if (QApplication::activePopupWidget())
                QApplication::activePopupWidget()->hide();
            QTest::mouseClick(picker.CmdOk, Qt::LeftButton);
            QCoreApplication::sendPostedEvents();
        } else {
            // Anything else is typed as it stands, so "  Sales  " keeps its blanks.
            type(step);
        }
    }
}

}

void PickerTest::typedNameStoresWhatTheUserChose_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("flag");
    // sameNameTwice adds a second account named "Sales", which "Sales#2" then names.
    QTest::addColumn<bool>("sameNameTwice");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("department");

    // "Sales" stands inside "Domestic Sales" and "Export Sales", listed before it;
    // the department "Office" inside "Head Office".
    QTest::newRow("whole name, Enter, Enter") << 0 << "A" << false << QStringList{"Sales", "<Return>", "<Return>"}
                                              << "Sales" << "";
    QTest::newRow("lower case") << 0 << "A" << false << QStringList{"sales", "<Return>", "<Return>"} << "Sales" << "";
    QTest::newRow("blanks around") << 0 << "A" << false << QStringList{"  Sales  ", "<Return>", "<Return>"} << "Sales"
                                   << "";
    QTest::newRow("Ok by click") << 0 << "A" << false << QStringList{"sales", "<Ok>"} << "Sales" << "";
    QTest::newRow("Tab, then Enter on Ok") << 0 << "A" << false << QStringList{"Sales", "<Tab>", "<Return>"} << "Sales"
                                           << "";
    // "port sa" stands only inside "Export Sales" here, so the first entry that holds it is taken.
    QTest::newRow("part of a name: the first that holds it")
        << 0 << "A" << false << QStringList{"port sa", "<Return>", "<Return>"} << "Export Sales" << "";
    QTest::newRow("arrow-highlighted entry") << 0 << "A" << false
                                             << QStringList{"sal", "<Down:Sales>", "<Return>", "<Return>"} << "Sales"
                                             << "";
    QTest::newRow("arrow-highlighted entry, Ok by click")
        << 0 << "A" << false << QStringList{"sal", "<Down:Sales>", "<Ok>"} << "Sales" << "";
    // The second of two identical names can only be reached by highlighting it.
    QTest::newRow("highlighted second of two accounts of one name")
        << 0 << "A" << true << QStringList{"sal", "<Down:Sales#2>", "<Return>", "<Return>"} << "Sales#2" << "";
    QTest::newRow("change mode: typing replaces the line's account")
        << 0 << "E" << false << QStringList{"Sales", "<Return>", "<Return>"} << "Sales" << "";
    QTest::newRow("department: whole name, Enter")
        << 1 << "A" << false << QStringList{"Sales", "<Return>", "Office", "<Return>"} << "Sales" << "Office";
    QTest::newRow("department: lower case, Ok by click")
        << 1 << "A" << false << QStringList{"sales", "<Return>", "office", "<Ok>"} << "Sales" << "Office";
    QTest::newRow("department: arrow-highlighted entry")
        << 1 << "A" << false << QStringList{"sal", "<Down:Sales>", "<Return>", "offi", "<Down:Office>", "<Return>"}
        << "Sales" << "Office";
    QTest::newRow("department: change mode")
        << 1 << "E" << false << QStringList{"Sales", "<Return>", "Office", "<Return>"} << "Sales" << "Office";
}

// Whatever way the user finishes a name, the line holds the account (and the
// department) the user chose, even where its whole name stands inside the
// name of another listed before it.
void PickerTest::typedNameStoresWhatTheUserChose()
{
    QFETCH(int, page);
    QFETCH(QString, flag);
    QFETCH(bool, sameNameTwice);
    QFETCH(QStringList, steps);
    QFETCH(QString, account);
    QFETCH(QString, department);
    EditorFixture fixture;
    // The account named "Sales" lies inside "Domestic Sales" and "Export Sales".
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (1, 1027, 'SAL-04', 'Sales', 11, 1)");
    if (sameNameTwice)
        fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, "
                          "currencyid) values (1, 1028, 'SAL-05', 'Sales', 11, 1)");
    // The department "Office" lies inside "Head Office".
    fixture.db().exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) "
                      "values (1, 6, 'Office', 1)");
    frmBudandTarget editor = fixture.budgetEditor();
    // Change mode starts on a line whose account and department the typing replaces.
    if (flag == "E")
        fillLines(editor, page == 0 ? QStringList{"1050"} : QStringList{}, page == 1 ? QStringList{"1050:1"} : QStringList{});
    ListView &list = listOfPage(editor, page);
    if (list.count() > 0)
        list.selectLine(0);
    // A picker that a page change loads shows the selected line only when the flag already says change.
    editor.strAddEditFlag = flag;
    editor.sstabbudget->setCurrentIndex(page);
    editor.setWindowTitle("Budget");
    editor.show();
    QString expected;
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        auto *picker = static_cast<frmbudgetpopup *>(dialog);
        QVERIFY(QTest::qWaitForWindowActive(picker));
        QCOMPARE(QApplication::focusWidget(), picker->cboAcc);
        // The expected id is read from the combo's own data, e.g. the id of the second "Sales"
        // entry for "Sales#2", followed by "|" and the department id on page 1.
        expected = picker->cboAcc->itemData(entryNamed(picker->cboAcc, account)).toString();
        if (page == 1)
            expected += '|' + picker->Cbodepartment->itemData(entryNamed(picker->Cbodepartment, department)).toString();
        work(*picker, steps);
        // Rejects the picker if the steps left it open, so that the opening call can return.
        if (picker->isVisible())
            picker->reject();
    });

    if (flag == "E")
        editor.mnuEdit->trigger();
    else
        editor.mnuAdd->trigger();

    // One line numbered 1 in both modes: change mode rewrites the line instead of adding one.
    QCOMPARE(linesOf(list), QStringList{"1|" + expected});
    // No step may raise a message.
    QCOMPARE(fixture.prompter().texts(), QStringList{});
}

void PickerTest::changeModeShowsWhichLine()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, {"1020", "1021", "1022"}, {});
    editor.lvwAccountwise->selectLine(1);
    editor.strAddEditFlag = "E";
    frmbudgetpopup picker = pickerFor(fixture, editor);
    // A screen reader hears the same as the picker's description.
    const auto heard = [](frmbudgetpopup &window) {
        return QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Description);
    };
    QCOMPARE(picker.lblLine->text(), QString("Line 2 of 3"));
    QCOMPARE(heard(picker), QString("Line 2 of 3"));
    picker.cmdLast->click();
    QCOMPARE(picker.lblLine->text(), QString("Line 3 of 3"));
    QCOMPARE(heard(picker), QString("Line 3 of 3"));
    // The numbers are written as the user's locale writes them, as the preview's page box does.
    picker.setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    picker.cmdFirst->click();
    QCOMPARE(picker.lblLine->text(), QString("Line \u0661 of \u0663"));

    // An add-mode picker shows no line and gives a screen reader no description.
    editor.strAddEditFlag = "A";
    frmbudgetpopup adding = pickerFor(fixture, editor);
    QCOMPARE(adding.lblLine->text(), QString());
    QCOMPARE(heard(adding), QString());
}

// The lines the picker adds to stay in view beside it.
void PickerTest::opensBesideTheLines()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.setWindowTitle("Budget");
    // A fixed size at the screen's corner makes the check repeatable and leaves room beside the
    // lines.
    editor.resize(320, 360);
    editor.move(0, 0);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QRect picked;
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        picked = dialog->frameGeometry();
        dialog->reject();
    });

    editor.mnuAdd->trigger();

    // The lines' rectangle in global coordinates, so it can be compared with the dialog's frame
    // geometry.
    const QRect lines(editor.lvwAccountwise->mapToGlobal(QPoint(0, 0)), editor.lvwAccountwise->size());
    QVERIFY(picked.isValid());
    // On failure, both rectangles are printed.
    QVERIFY2(!picked.intersects(lines), qPrintable(QString("picker %1,%2 %3x%4 over lines %5,%6 %7x%8")
                                                       .arg(picked.x()).arg(picked.y()).arg(picked.width())
                                                       .arg(picked.height()).arg(lines.x()).arg(lines.y())
                                                       .arg(lines.width()).arg(lines.height())));
}

// Under a right-to-left layout "next" lies to the left: each of the first,
// previous, next and last arrows is the mirror image of its left-to-right one.
void PickerTest::arrowsPointTheWayTheyMove()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    // The layout direction is application-wide, so it is saved here and restored below for the
    // slots that run later.
    const Qt::LayoutDirection before = QGuiApplication::layoutDirection();
    const auto arrows = [&](Qt::LayoutDirection direction) {
        QGuiApplication::setLayoutDirection(direction);
        // A new picker is built under each direction, and its four arrow icons are read in First,
        // Prev, Next, Last order.
        frmbudgetpopup picker = pickerFor(fixture, editor);
        QList<QIcon> icons;
        for (const QPushButton *button : {picker.cmdFirst, picker.cmdPrev, picker.cmdNext, picker.cmdLast})
            icons.append(button->icon());
        return icons;
    };
    const QList<QIcon> leftToRight = arrows(Qt::LeftToRight);
    const QList<QIcon> rightToLeft = arrows(Qt::RightToLeft);
    QGuiApplication::setLayoutDirection(before);

    for (qsizetype i = 0; i < leftToRight.size(); ++i) {
        // The right-to-left icon must offer at least one size; both icons are drawn at that size.
        QVERIFY(!rightToLeft.at(i).availableSizes().isEmpty());
        const QSize size = rightToLeft.at(i).availableSizes().constFirst();
        const QImage drawn = leftToRight.at(i).pixmap(size).toImage();
        // Guards against a symmetric icon, which would pass the mirror check without proving
        // anything.
        QVERIFY2(drawn != drawn.mirrored(true, false), "an arrow looks alike both ways");
        // Each right-to-left arrow must be exactly the left-to-right one flipped horizontally.
        QCOMPARE(rightToLeft.at(i).pixmap(size).toImage(), drawn.mirrored(true, false));
    }
}

// Creates the application object and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(PickerTest)
#include "tst_picker.moc"
