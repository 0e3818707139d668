/*
 * Tests the frmBudandTarget editor window through EditorFixture. The fixture supplies a connected
 * editor, a prompter that records messages and plays back queued answers, and a scripts hook that
 * runs when a named dialog appears. Each test builds a fresh fixture and editor, optionally fills
 * the account-wise and department-wise lists with numbered lines, and shows the editor with a
 * caption. It then drives keys, mouse events or menu actions and checks the recorded prompts, the
 * dialogs shown, focus, tooltips and line contents. The helpers in the anonymous namespaces read
 * list columns, send synthetic mouse events and turn gesture names into input.
 */
#include "EditorFixture.h"
#include "EditorLines.h"
#include "data/HeadKind.h"
#include "session/LineColumns.h"
#include "editor/frmBudandTarget.h"
#include "pickers/frmbudgetpopup.h"
#include "platform/ListView.h"
#include "platform/ReadableColour.h"
#include "session/Session.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QAccessible>
#include <QtTest>

namespace {

// The opener's part before it shows the window: the caption of the kind of head.
void showEditor(frmBudandTarget &editor, const QString &caption = QStringLiteral("Budget"))
{
    editor.setWindowTitle(caption);
    editor.show();
}

void showActive(frmBudandTarget &editor)
{
    showEditor(editor);
    // showEditor does not wait for the window to become active. The keyboard and focus tests need
    // it active before they send keys.
    QVERIFY(QTest::qWaitForWindowActive(&editor));
}

using EditorLines::linesOf;

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i) + '=' + combo->itemData(i).toString();
    entries.sort();
    return entries;
}

QList<double> widthsOf(const ListView &list)
{
    QList<double> widths;
    for (int c = 0; c < list.columnCount(); ++c)
        widths << list.columnWidthTwips(c);
    return widths;
}

QStringList headersOf(const ListView &list)
{
    QStringList headers;
    for (int c = 0; c < list.columnCount(); ++c)
        headers << list.headerItem()->text(c);
    return headers;
}

void fillLines(frmBudandTarget &editor, int accountLines, int departmentLines)
{
    // Account lines get the numbers "1", "2", … and accounts 1020 upward. Department line i gets
    // account 1040+i and department i+1, so the second department line is account 1041 in
    // department 2.
    for (int i = 0; i < accountLines; ++i)
        EditorFixture::addAccountLine(*editor.lvwAccountwise, QString::number(i + 1), 1020 + i);
    for (int i = 0; i < departmentLines; ++i)
        EditorFixture::addDepartmentLine(*editor.lvwDepartmentwise, QString::number(i + 1), 1040 + i, i + 1);
}

QPoint pointOnLines(const ListView &list)
{
    // On an empty list this gives the viewport centre, so a click still lands inside the list but
    // on no line.
    return list.count() > 0 ? list.visualItemRect(list.topLevelItem(0)).center() : list.viewport()->rect().center();
}

void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &at)
{
    // A move carries no pressed buttons. A press or double click also reports its button as held.
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The ways the user gives the line commands.
void perform(frmBudandTarget &editor, ListView &list, const QString &gesture)
{
    if (gesture == "Enter")
        QTest::keyClick(&list, Qt::Key_Return);
    else if (gesture == "Ctrl+Enter")
        QTest::keyClick(&list, Qt::Key_Return, Qt::ControlModifier);
    else if (gesture == "Delete key")
        QTest::keyClick(&list, Qt::Key_Delete);
    else if (gesture == "double click")
        sendMouse(list.viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, pointOnLines(list));
    else if (gesture == "menu Add")
        editor.mnuAdd->trigger();
    else if (gesture == "menu Edit")
        editor.mnuEdit->trigger();
    else if (gesture == "menu Delete")
        editor.mnuDel->trigger();
    else
        QFAIL(qPrintable("unknown gesture " + gesture));
}

ListView &listOfTab(frmBudandTarget &editor, int tab)
{
    // Any tab other than 0 selects the department-wise list.
    return tab == 0 ? *editor.lvwAccountwise : *editor.lvwDepartmentwise;
}

}

// Registering MsgResult as a metatype lets it be used as a QTest data column.
Q_DECLARE_METATYPE(MsgResult)

// The editor window: its load, activation and close question, and the line
// commands of its two lists.
class EditorTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAsLoaded();
    void tabOrderForKeyboardUsers();
    void listsHeardByTheirPagesAndNames();
    void captionGivesTheWord_data();
    void captionGivesTheWord();
    void activationUnlocksCurrency();
    void closeQuestion_data();
    void closeQuestion();
    void pickerChoicesAreNoChangeOfTheEditor();
    void everyWayOfClosingAsksOnce_data();
    void everyWayOfClosingAsksOnce();
    void lineCommands_data();
    void lineCommands();
    void popupMenuItems_data();
    void popupMenuItems();
    void deleteLine_data();
    void deleteLine();
    void deleteOnAnEmptyList_data();
    void deleteOnAnEmptyList();
    void focusStaysOnTheListAfterThePicker_data();
    void focusStaysOnTheListAfterThePicker();
    void itemClickToolTips_data();
    void itemClickToolTips();
    void mouseMoveToolTips();
    void headerToolTips();
    void linesInAnotherCurrencyMarked_data();
    void linesInAnotherCurrencyMarked();
};

void EditorTest::windowAsLoaded()
{
    EditorFixture fixture;
    QVERIFY(fixture.connected());
    frmBudandTarget editor = fixture.budgetEditor();

    QCOMPARE(comboEntries(editor.cbocurrency), (QStringList{"Euro=3", "Rupee=1", "US Dollar=2"}));
    // The combo holds the currencies but starts with no choice made.
    QCOMPARE(editor.cbocurrency->currentIndex(), -1);
    QCOMPARE(editor.sstabbudget->currentIndex(), 0);
    QCOMPARE(editor.sstabbudget->tabText(0), QString("&Accountwise"));
    QCOMPARE(editor.sstabbudget->tabText(1), QString("&Departmentwise"));
    QCOMPARE(headersOf(*editor.lvwAccountwise), (QStringList{"SINo", "Account Description", "AccountID", "Currency"}));
    QCOMPARE(widthsOf(*editor.lvwAccountwise), (QList<double>{1000, 9100, 0, 3300}));
    QVERIFY(editor.lvwAccountwise->isColumnHidden(2));
    QCOMPARE(headersOf(*editor.lvwDepartmentwise),
             (QStringList{"SINo", "Account Description", "Department", "AccountID", "DepartmentID", "Currency"}));
    QCOMPARE(widthsOf(*editor.lvwDepartmentwise), (QList<double>{1100, 5600, 4500, 0, 0, 2250}));
    QVERIFY(editor.lvwDepartmentwise->isColumnHidden(3));
    QVERIFY(editor.lvwDepartmentwise->isColumnHidden(4));
    // On a fresh load there is no picker yet, Tag is empty before the first show, and no message
    // has been asked.
    QVERIFY(!editor.budgetPopup());
    QVERIFY(editor.property("Tag").toString().isEmpty());
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void EditorTest::tabOrderForKeyboardUsers()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 1, 1);
    showActive(editor);
    QCOMPARE(editor.focusWidget(), editor.txtBudgetcode);

    QStringList visited;
    // Seven Tabs go through six stops and wrap back to the code box. A focus widget whose parent
    // is the tab widget is recorded as "tabs". Only the account-wise list is reached, because page
    // 0 is current.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(&editor, Qt::Key_Tab);
        QWidget *focus = editor.focusWidget();
        visited << (focus->parentWidget() == editor.sstabbudget ? QString("tabs") : focus->objectName());
    }

    QCOMPARE(visited, (QStringList{"txtBudgethead", "cbocurrency", "tabs", "lvwAccountwise", "cmdOK", "cmdCancel",
                                   "txtBudgetcode"}));
}

// A screen reader tells the two lists apart by their pages' names, and the
// focus in either lands on the account's name, not the line's number.
void EditorTest::listsHeardByTheirPagesAndNames()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 2, 2);
    showActive(editor);

    const QList<QPair<ListView *, QString>> lists{{editor.lvwAccountwise, "Accountwise lines"},
                                                 {editor.lvwDepartmentwise, "Departmentwise lines"}};
    for (const auto &[list, name] : lists) {
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(list);
        QVERIFY(heard);
        QCOMPARE(heard->text(QAccessible::Name), name);
        // The list's page must be current before the list can take focus.
        editor.sstabbudget->setCurrentWidget(list);
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentColumn(), 1);
        list->selectLine(1);
        QCOMPARE(list->currentColumn(), 1);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->selectedPosition(), 0);
        QCOMPARE(list->currentColumn(), 1);
    }
}

void EditorTest::captionGivesTheWord_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");

    QTest::newRow("Budget") << "Budget" << "Budget";
    QTest::newRow("Target") << "Target" << "Target";
    // These rows show that only a caption that is exactly "Budget", or "Budget" followed by a dash
    // and a suffix, gives Budget. Another letter case, a bare trailing blank or an empty caption
    // gives Target.
    QTest::newRow("other letter case") << "budget" << "Target";
    QTest::newRow("capitals") << "BUDGET" << "Target";
    QTest::newRow("trailing blank") << "Budget " << "Target";
    QTest::newRow("empty") << "" << "Target";
    QTest::newRow("copy of a budget head") << "Budget \u2014 copy of MKT-2026" << "Budget";
    QTest::newRow("copy of a target head") << "Target \u2014 copy of Budget" << "Target";
}

void EditorTest::captionGivesTheWord()
{
    QFETCH(QString, caption);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();

    showEditor(editor, caption);

    QTEST(editor.strbudgettarget, "word");
    // Showing the editor sets Tag to "loaded", whatever the caption.
    QCOMPARE(editor.property("Tag").toString(), QString("loaded"));
}

void EditorTest::activationUnlocksCurrency()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    // Both controls are disabled before showing. Activation re-enables only the currency combo,
    // and OK stays as the opener left it.
    editor.cbocurrency->setEnabled(false);
    editor.cmdOK->setEnabled(false);

    showEditor(editor);

    QVERIFY(editor.cbocurrency->isEnabled());
    QVERIFY(!editor.cmdOK->isEnabled());
}

void EditorTest::closeQuestion_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("closes");

    const QStringList asked{"Save Changes?"};
    // Rows with no question: nothing changed, only blanks typed, OK disabled, or the editor never
    // activated. Answering Yes starts the save, which stops for a missing code and leaves the
    // window open.
    QTest::newRow("nothing changed") << "" << true << true << MsgResult::No << QStringList{} << true;
    QTest::newRow("blanks typed only") << "code blanks" << true << true << MsgResult::No << QStringList{} << true;
    QTest::newRow("code typed, No") << "code" << true << true << MsgResult::No << asked << true;
    QTest::newRow("currency chosen, No") << "currency" << true << true << MsgResult::No << asked << true;
    QTest::newRow("line added, No") << "line" << true << true << MsgResult::No << asked << true;
    QTest::newRow("head typed, Yes, the save wants a code")
        << "head" << true << true << MsgResult::Yes << QStringList{"Save Changes?", "Enter Budget code"} << false;
    QTest::newRow("OK disabled by the opener") << "currency" << true << false << MsgResult::No << QStringList{} << true;
    QTest::newRow("closed before the first activation")
        << "code" << false << true << MsgResult::No << QStringList{} << true;
}

void EditorTest::closeQuestion()
{
    QFETCH(QString, change);
    QFETCH(bool, activated);
    QFETCH(bool, okEnabled);
    QFETCH(MsgResult, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, closes);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    QSignalSpy finished(&editor, &QDialog::finished);
    editor.cmdOK->setEnabled(okEnabled);
    if (activated)
        showEditor(editor);

    if (change == "code")
        editor.txtBudgetcode->setText("MKT");
    else if (change == "code blanks")
        editor.txtBudgetcode->setText("   ");
    else if (change == "head")
        editor.txtBudgethead->setText("Marketing");
    else if (change == "currency")
        editor.cbocurrency->setCurrentIndex(1);
    else if (change == "line")
        EditorFixture::addAccountLine(*editor.lvwAccountwise, "1", 1020);
    // The answer is queued before Cancel, because the prompter replies when the question is asked.
    fixture.prompter().answer(answer);
    editor.cmdCancel->click();

    QCOMPARE(fixture.prompter().texts(), messages);
    if (!messages.isEmpty()) {
        const Prompt question = fixture.prompter().prompts().first();
        // The close question uses the session's message title, an information icon and Yes/No with
        // default button 2.
        QCOMPARE(question.title, fixture.session().gstrMsgTitle);
        QCOMPARE(question.icon, MsgIcon::Information);
        QCOMPARE(question.buttons, MsgButtons::YesNo);
        QCOMPARE(question.defaultButton, 2);
    }
    // finished is emitted once when the editor closes, and not at all when the save keeps it open.
    QCOMPARE(finished.count(), closes ? 1 : 0);
    // The editor is visible only if it was shown and then did not close.
    QCOMPARE(editor.isVisible(), activated && !closes);
}

void EditorTest::pickerChoicesAreNoChangeOfTheEditor()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 0, 2);
    showEditor(editor);
    // With flag "E", loading the picker moves its combos to the selected line's values. Cancel
    // must not count that movement as an edit.
    editor.strAddEditFlag = "E";

    // The page change loads the picker, which shows the selected line in its combos.
    editor.sstabbudget->setCurrentIndex(1);
    // 1040 is the account of the first department-wise line.
    QCOMPARE(editor.budgetPopup()->cboAcc->currentData().toInt(), 1040);
    editor.cmdCancel->click();

    QVERIFY(fixture.prompter().prompts().isEmpty());
    QVERIFY(!editor.isVisible());
}

void EditorTest::everyWayOfClosingAsksOnce_data()
{
    QTest::addColumn<QString>("way");

    QTest::newRow("close box") << "close box";
    QTest::newRow("Close button") << "Close button";
    QTest::newRow("Esc") << "Esc";
}

void EditorTest::everyWayOfClosingAsksOnce()
{
    QFETCH(QString, way);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    QSignalSpy finished(&editor, &QDialog::finished);
    showEditor(editor);
    editor.txtBudgetcode->setText("MKT");
    fixture.prompter().answer(MsgResult::No);

    // Each way of closing must lead to exactly one "Save Changes?" question and one finished
    // signal.
    if (way == "close box")
        editor.close();
    else if (way == "Close button")
        editor.cmdCancel->click();
    else
        QTest::keyClick(&editor, Qt::Key_Escape);

    QCOMPARE(fixture.prompter().texts(), QStringList{"Save Changes?"});
    QCOMPARE(finished.count(), 1);
    QVERIFY(!editor.isVisible());
}

void EditorTest::lineCommands_data()
{
    QTest::addColumn<int>("accountLines");
    QTest::addColumn<int>("departmentLines");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("flag");

    // Flag "A" means add and "E" means change. Enter and double click depend only on whether the
    // current page's own list has lines. Ctrl+Enter and menu Add always add.
    QTest::newRow("Enter on an empty list adds") << 0 << 0 << 0 << "Enter" << "A";
    QTest::newRow("Enter on lines changes") << 2 << 0 << 0 << "Enter" << "E";
    QTest::newRow("Ctrl+Enter on lines adds") << 2 << 0 << 0 << "Ctrl+Enter" << "A";
    QTest::newRow("double click on an empty list adds") << 0 << 0 << 0 << "double click" << "A";
    QTest::newRow("double click on lines changes") << 2 << 0 << 0 << "double click" << "E";
    QTest::newRow("menu Add") << 2 << 0 << 0 << "menu Add" << "A";
    QTest::newRow("menu Edit") << 2 << 0 << 0 << "menu Edit" << "E";
    QTest::newRow("department-wise Enter on lines changes") << 0 << 2 << 1 << "Enter" << "E";
    QTest::newRow("department-wise counts its own lines") << 2 << 0 << 1 << "Enter" << "A";
    QTest::newRow("department-wise double click counts its own lines") << 2 << 0 << 1 << "double click" << "A";
    QTest::newRow("department-wise Ctrl+Enter adds") << 0 << 2 << 1 << "Ctrl+Enter" << "A";
}

void EditorTest::lineCommands()
{
    QFETCH(int, accountLines);
    QFETCH(int, departmentLines);
    QFETCH(int, tab);
    QFETCH(QString, gesture);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, accountLines, departmentLines);
    editor.sstabbudget->setCurrentIndex(tab);
    showEditor(editor);
    QString flagSeen;
    bool shownModal = false;
    // The hook runs while the picker is up. It records the flag at that moment, checks that the
    // picker is modal and is the editor's budgetPopup, and then rejects it to end the command.
    fixture.scripts().on("frmbudgetpopup", [&](QDialog *popup) {
        flagSeen = editor.strAddEditFlag;
        shownModal = popup->isModal() && popup == editor.budgetPopup();
        popup->reject();
    });

    perform(editor, listOfTab(editor, tab), gesture);

    QCOMPARE(fixture.scripts().shown(), QStringList{"frmbudgetpopup"});
    QVERIFY(shownModal);
    QTEST(flagSeen, "flag");
    // After the picker is rejected the editor no longer holds it, so each command opens a fresh
    // one.
    QVERIFY(!editor.budgetPopup());
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void EditorTest::popupMenuItems_data()
{
    QTest::addColumn<int>("accountLines");
    QTest::addColumn<int>("departmentLines");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("enabled");

    QTest::newRow("empty list") << 0 << 0 << 0 << "A";
    QTest::newRow("list with lines") << 2 << 0 << 0 << "AED";
    QTest::newRow("empty department-wise list") << 2 << 0 << 1 << "A";
    QTest::newRow("department-wise lines") << 0 << 1 << 1 << "AED";
}

void EditorTest::popupMenuItems()
{
    QFETCH(int, accountLines);
    QFETCH(int, departmentLines);
    QFETCH(int, tab);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, accountLines, departmentLines);
    editor.sstabbudget->setCurrentIndex(tab);
    showEditor(editor);
    ListView &list = listOfTab(editor, tab);

    // A left press must not open the menu. Only the right press that follows should open it.
    sendMouse(list.viewport(), QEvent::MouseButtonPress, Qt::LeftButton, pointOnLines(list));
    QVERIFY(!editor.mnufile->isVisible());
    sendMouse(list.viewport(), QEvent::MouseButtonPress, Qt::RightButton, pointOnLines(list));

    QVERIFY(editor.mnufile->isVisible());
    QString enabled;
    for (QAction *item : {editor.mnuAdd, editor.mnuEdit, editor.mnuDel}) {
        if (item->isEnabled())
            enabled += item->text().at(1);
    }
    QTEST(enabled, "enabled");
    QCOMPARE(editor.mnufile->actions(), (QList<QAction *>{editor.mnuAdd, editor.mnuEdit, editor.mnuDel}));
    editor.mnufile->hide();
    // Opening the menu must not start the picker by itself.
    QVERIFY(fixture.scripts().shown().isEmpty());
}

void EditorTest::deleteLine_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("lines");

    // The question names the selected line's account (1020 plus its position) or its department
    // (position plus one). Yes removes the line and renumbers the rest: deleting the first of
    // 1020, 1021 and 1022 leaves "1|1021" and "2|1022".
    QTest::newRow("account-wise, No keeps the line")
        << 0 << 1 << "Delete key" << MsgResult::No << "Are you sure you want to delete condition - Account 1021"
        << QStringList{"1|1020", "2|1021", "3|1022"};
    QTest::newRow("account-wise, Yes renumbers the rest")
        << 0 << 0 << "Delete key" << MsgResult::Yes << "Are you sure you want to delete condition - Account 1020"
        << QStringList{"1|1021", "2|1022"};
    QTest::newRow("from the menu") << 0 << 2 << "menu Delete" << MsgResult::Yes
                                   << "Are you sure you want to delete condition - Account 1022"
                                   << QStringList{"1|1020", "2|1021"};
    QTest::newRow("department-wise, No keeps the line")
        << 1 << 1 << "Delete key" << MsgResult::No << "Are you sure you want to delete condition - Department 2"
        << QStringList{"1|1040|1", "2|1041|2"};
    QTest::newRow("department-wise, Yes")
        << 1 << 0 << "Delete key" << MsgResult::Yes << "Are you sure you want to delete condition - Department 1"
        << QStringList{"1|1041|2"};
}

void EditorTest::deleteLine()
{
    QFETCH(int, tab);
    QFETCH(int, selected);
    QFETCH(QString, gesture);
    QFETCH(MsgResult, answer);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 3, 2);
    editor.sstabbudget->setCurrentIndex(tab);
    showEditor(editor);
    ListView &list = listOfTab(editor, tab);
    list.selectLine(selected);
    fixture.prompter().answer(answer);

    perform(editor, list, gesture);

    QCOMPARE(fixture.prompter().prompts().size(), 1);
    const Prompt question = fixture.prompter().prompts().first();
    QTEST(question.text, "question");
    QCOMPARE(question.title, fixture.session().gstrMsgTitle);
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    // The delete question uses a question icon and default button 1, unlike the close question's
    // information icon and button 2.
    QCOMPARE(question.defaultButton, 1);
    QTEST(linesOf(list), "lines");
    // After No or Yes, a line is still selected in the list.
    QVERIFY(list.selectedPosition() >= 0);
}

// Nothing to delete is no question and no error report.
void EditorTest::deleteOnAnEmptyList_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("gesture");

    QTest::newRow("account-wise, Delete key") << 0 << "Delete key";
    QTest::newRow("account-wise, menu") << 0 << "menu Delete";
    QTest::newRow("department-wise, Delete key") << 1 << "Delete key";
}

void EditorTest::deleteOnAnEmptyList()
{
    QFETCH(int, tab);
    QFETCH(QString, gesture);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    editor.sstabbudget->setCurrentIndex(tab);
    showEditor(editor);
    ListView &list = listOfTab(editor, tab);

    perform(editor, list, gesture);

    // With no lines there is no question, and the list stays empty.
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(list.count(), 0);
}

void EditorTest::focusStaysOnTheListAfterThePicker_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("gesture");
    QTest::newRow("account-wise, Insert") << 0 << "Insert";
    QTest::newRow("account-wise, Enter on a line") << 0 << "Enter";
    QTest::newRow("department-wise, Insert") << 1 << "Insert";
    QTest::newRow("department-wise, menu Add") << 1 << "menu Add";
}

// After the picker closes, the next Insert adds the next line: the focus is
// back on the list the picker wrote, whatever opened it.
void EditorTest::focusStaysOnTheListAfterThePicker()
{
    QFETCH(int, tab);
    QFETCH(QString, gesture);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 1, 1);
    showActive(editor);
    editor.sstabbudget->setCurrentIndex(tab);
    ListView &list = listOfTab(editor, tab);
    list.setFocus();
    fixture.scripts().on("frmbudgetpopup", [](QDialog *popup) { popup->reject(); });

    if (gesture == "Insert")
        QTest::keyClick(&list, Qt::Key_Insert);
    else
        perform(editor, list, gesture);
    // Delivers events posted while the picker closed, such as focus changes, before focus is
    // checked.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(editor.focusWidget(), &list);
    // The second Insert is sent to whatever has focus. It can open a second picker only if that
    // focus is the list.
    QTest::keyClick(editor.focusWidget(), Qt::Key_Insert);
    QCoreApplication::sendPostedEvents();

    QCOMPARE(fixture.scripts().shown(), (QStringList{"frmbudgetpopup", "frmbudgetpopup"}));
    QCOMPARE(editor.focusWidget(), &list);
}

void EditorTest::itemClickToolTips_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("toolTip");

    // The AccountID tip shows a number with thousands separators and between two and eight
    // decimals, so 0.123456789 rounds to 0.12345679. Text that is not a number is shown unchanged.
    QTest::newRow("thousands") << "1020" << "1,020.00";
    QTest::newRow("millions with one decimal") << "1234567.5" << "1,234,567.50";
    QTest::newRow("eight decimals at most") << "0.123456789" << "0.12345679";
    QTest::newRow("decimals beyond two kept") << "12.3456" << "12.3456";
    QTest::newRow("negative") << "-42" << "-42.00";
    QTest::newRow("not a number") << "A-7" << "A-7";
}

void EditorTest::itemClickToolTips()
{
    QFETCH(QString, id);
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 2, 0);
    // Only the second line's AccountID text is replaced. Its account-name tip is still expected as
    // "Account 1021".
    editor.lvwAccountwise->setSubItem(1, AccountwiseColumn::AccountID, id);
    showEditor(editor);
    const QPoint onSecondLine = editor.lvwAccountwise->visualItemRect(editor.lvwAccountwise->topLevelItem(1)).center();

    QTest::mouseClick(editor.lvwAccountwise->viewport(), Qt::LeftButton, {}, onSecondLine);

    QCOMPARE(editor.lvwAccountwise->selectedPosition(), 1);
    QTEST(editor.lvwAccountwise->subItemToolTip(1, 2), "toolTip");
    QCOMPARE(editor.lvwAccountwise->subItemToolTip(1, 1), QString("Account 1021"));
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void EditorTest::mouseMoveToolTips()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    fillLines(editor, 2, 2);
    showEditor(editor);
    editor.lvwAccountwise->selectLine(1);
    editor.lvwDepartmentwise->selectLine(1);

    // Over the first line: the tips go to the selected line all the same.
    for (ListView *list : {editor.lvwAccountwise, editor.lvwDepartmentwise})
        sendMouse(list->viewport(), QEvent::MouseMove, Qt::NoButton, pointOnLines(*list));

    // Only the selected line gets tips: the account-wise line on its description only, and the
    // department-wise line on its description and department but not the column after.
    QCOMPARE(editor.lvwAccountwise->subItemToolTip(1, 1), QString("Account 1021"));
    QCOMPARE(editor.lvwAccountwise->subItemToolTip(1, 2), QString());
    QCOMPARE(editor.lvwAccountwise->subItemToolTip(0, 1), QString());
    QCOMPARE(editor.lvwDepartmentwise->subItemToolTip(1, 1), QString("Account 1041"));
    QCOMPARE(editor.lvwDepartmentwise->subItemToolTip(1, 2), QString("Department 2"));
    QCOMPARE(editor.lvwDepartmentwise->subItemToolTip(1, 3), QString());
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void EditorTest::headerToolTips()
{
    EditorFixture fixture;
    frmBudandTarget editor = fixture.budgetEditor();
    showEditor(editor);

    editor.txtBudgethead->setText("Marketing and promotion");
    editor.txtBudgetcode->setText("MKT-2026");
    // The code box has no tip until the mouse moves over it. After that it shows the typed code,
    // and the head box shows the typed head.
    QVERIFY(editor.txtBudgetcode->toolTip().isEmpty());
    sendMouse(editor.txtBudgetcode, QEvent::MouseMove, Qt::NoButton, QPoint(3, 3));

    QCOMPARE(editor.txtBudgethead->toolTip(), QString("Marketing and promotion"));
    QCOMPARE(editor.txtBudgetcode->toolTip(), QString("MKT-2026"));
}

namespace {

// The lines marked as kept in another currency than the head's, as "list:number".
QStringList markedLines(const frmBudandTarget &editor)
{
    // Runs queued events first, so any marking caused by the last change is in place before the
    // lines are read.
    QCoreApplication::processEvents();
    QStringList marked;
    const QList<std::pair<const ListView *, int>> lists{{editor.lvwAccountwise, AccountwiseColumn::Currency},
                                                        {editor.lvwDepartmentwise, DepartmentwiseColumn::Currency}};
    for (const auto &[list, currencyColumn] : lists) {
        for (int line = 0; line < list->count(); ++line) {
            const bool coloured = list->lineForeground(line).isValid();
            const bool tipped = !list->subItemToolTip(line, currencyColumn).isEmpty();
            // Never by colour alone: a mark in the cell, and what a screen reader says of it.
            const bool shown = list->subItemMarked(line, currencyColumn);
            const QString heard = list->topLevelItem(line)->data(currencyColumn, Qt::AccessibleDescriptionRole).toString();
            // If colour, tip, mark and accessible description disagree, a one-entry list naming
            // the list is returned. The comparison then fails with a readable reason.
            if (coloured != tipped || coloured != shown || heard != list->subItemToolTip(line, currencyColumn))
                return {"colour, tip, mark and description disagree on " + list->objectName()};
            // Marking text must keep a contrast of at least 4.5 against the list's base colour.
            if (coloured && ReadableColour::contrast(list->lineForeground(line), list->palette().color(QPalette::Base)) < 4.5)
                return {"colour unreadable on " + list->objectName()};
            if (coloured)
                marked << list->objectName() + ':' + list->lineText(line);
        }
    }
    return marked;
}

}

void EditorTest::linesInAnotherCurrencyMarked_data()
{
    QTest::addColumn<bool>("budget");
    QTest::addColumn<QStringList>("markedInRupees");
    QTest::addColumn<QStringList>("markedInDollars");

    // Department-wise lines: a dollar account in a rupee department (Head Office),
    // a rupee account in a dollar department (Export Desk).
    QTest::newRow("budget: a department-wise line by its department's currency")
        << true << QStringList{"lvwAccountwise:2", "lvwDepartmentwise:2"}
        << QStringList{"lvwAccountwise:1", "lvwDepartmentwise:1"};
    // In a budget, a department-wise line is marked by its department's currency. In a target, it
    // is marked by its account's currency. That is why the two rows swap which department-wise
    // line is marked.
    QTest::newRow("target: every line by its account's currency")
        << false << QStringList{"lvwAccountwise:2", "lvwDepartmentwise:1"}
        << QStringList{"lvwAccountwise:1", "lvwDepartmentwise:2"};
}

// A line kept in another currency than the head's is marked by the currency it
// shows, and follows the head's currency and every line added; no message is shown.
void EditorTest::linesInAnotherCurrencyMarked()
{
    QFETCH(bool, budget);
    EditorFixture fixture;
    // Built directly with a HeadKind, so the budget and target behaviour can be chosen without a
    // caption.
    frmBudandTarget editor(fixture.session(), fixture.grid(), budget ? HeadKind::budget() : HeadKind::target());
    EditorFixture::addAccountLine(*editor.lvwAccountwise, "1", 1020);   // Rupee
    EditorFixture::addAccountLine(*editor.lvwAccountwise, "2", 1021);   // US Dollar
    // With no head currency chosen yet, no line is marked.
    QCOMPARE(markedLines(editor), QStringList{});

    // Selects by item data: 1 is Rupee, so only the US Dollar account line (1021) differs.
    editor.cbocurrency->setCurrentIndex(editor.cbocurrency->findData(1));
    QCOMPARE(markedLines(editor), QStringList{"lvwAccountwise:2"});

    EditorFixture::addDepartmentLine(*editor.lvwDepartmentwise, "1", 1021, 1);
    EditorFixture::addDepartmentLine(*editor.lvwDepartmentwise, "2", 1022, 5);
    QTEST(markedLines(editor), "markedInRupees");

    // Changing to data 2, US Dollar, must re-mark the lines already present in both lists.
    editor.cbocurrency->setCurrentIndex(editor.cbocurrency->findData(2));
    QTEST(markedLines(editor), "markedInDollars");
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
