// A second user, in a process and on a connection of its own, at work on the
// budget heads of company 1 of the database that BUDGETING_CONFIG names,
// through the module's own save and delete. Started by the tests of the save
// and of other users' changes, and many times at once by
// scripts/stress-concurrency and scripts/stress-crash.
//
//   concurrent_saver TAG COUNT           saves new heads TAG-1 … TAG-COUNT
//   concurrent_saver --same-codes COUNT  saves new heads S-1 … S-COUNT, the same codes in every process
//   concurrent_saver --change ID         changes the head text of head ID to "Changed by another user"
//   concurrent_saver --recode ID         changes the code of head ID to "P<ID>-1" (refused as taken is expected)
//   concurrent_saver --delete ID         deletes head ID as the browser's Delete does
//   concurrent_saver --replace ID        deletes head ID, the company's last, and saves a new head R-1,
//                                        which is given the same id
//
// New heads get accounts by their tag: tags starting with A, C, E or G write
// accounts 101, 102 and 104/11, tags starting with L 1,200 account-wise lines
// (accounts 100001 to 101200: a link insert of three chunks), the others 104,
// 101/12 and 102/11, so that a check can tell whose links a head has; shared
// codes get account 101 alone.
//
// With BUDGETING_START_AT set (milliseconds since the epoch) it connects, then
// waits for that moment before its first save, so that many savers start
// together.
//
// Prints how many heads it saved (for shared codes, how many were refused as
// taken), how often a save was written again with a fresh id (in all, and at
// most for one head), what became of commits whose answer a lost connection
// took, and every other message its user would have seen; ends
// with 1 when a save did not complete as expected or another message was shown.

#include "EditorLines.h"
#include "ScriptedPrompter.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/HeadKind.h"
#include "editor/HeadSave.h"
#include "editor/StoredHead.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "session/SessionStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

int retries = 0;
int runsAgain = 0;
// Commits whose answer a lost connection took, by what reading back found.
int inDoubtStored = 0;
int inDoubtNotStored = 0;
int inDoubtLeft = 0;
QtMessageHandler defaultHandler = nullptr;

void countRetries(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "budgeting.headwriter") == 0)
        ++retries;
    if (context.category && qstrcmp(context.category, "budgeting.conflictretry") == 0 && type == QtInfoMsg)
        ++runsAgain;
    if (context.category && qstrcmp(context.category, "budgeting.commitindoubt") == 0) {
        if (message.contains(QLatin1String("stored as written")))
            ++inDoubtStored;
        else if (message.contains(QLatin1String("was not stored")))
            ++inDoubtNotStored;
        else if (message.startsWith(QLatin1String("after the commit")) || message.contains(QLatin1String("could not be read")))
            ++inDoubtLeft;
    }
    defaultHandler(type, context, message);
}

// After a message that the save may or may not have been stored, the user
// refreshes the list and looks for the head before pressing OK again: found
// with its code, it was saved.
bool foundAfterRefresh(Session &session, ScriptedPrompter &prompter, const QString &code)
{
    const QStringList texts = prompter.texts();
    if (!texts.contains(ShownText::commitUnknown) && !texts.contains(ShownText::commitChanged))
        return false;
    for (int look = 0; look < 20; ++look) {
        try {
            Recordset found(session.adoConnection(),
                            QStringLiteral("select count(*) from budgetmaster where CompanyID = 1 and BudgetCode = ?"), {code});
            return found.text(0) != QLatin1String("0");
        } catch (const AppError &) {
            QThread::msleep(500);
        }
    }
    return false;
}

void addAccountLine(ListView &list, int account)
{
    EditorLines::addAccountLine(list, QString::number(list.count() + 1), QString::number(account));
}

void addDepartmentLine(ListView &list, int account, int department)
{
    EditorLines::addDepartmentLine(list, QString::number(list.count() + 1), QString::number(account),
                                   QString::number(department));
}

void fillLines(frmBudandTarget &editor, const QString &tag)
{
    if (tag == QLatin1String("S")) {
        addAccountLine(*editor.lvwAccountwise, 101);
    } else if (tag.startsWith(u'L')) {
        for (int account = 100001; account <= 101200; ++account)
            addAccountLine(*editor.lvwAccountwise, account);
    } else if (QStringLiteral("ACEG").contains(tag.left(1))) {
        addAccountLine(*editor.lvwAccountwise, 101);
        addAccountLine(*editor.lvwAccountwise, 102);
        addDepartmentLine(*editor.lvwDepartmentwise, 104, 11);
    } else {
        addAccountLine(*editor.lvwAccountwise, 104);
        addDepartmentLine(*editor.lvwDepartmentwise, 101, 12);
        addDepartmentLine(*editor.lvwDepartmentwise, 102, 11);
    }
}

QStringList lostMessages;

// Whether every message the user has seen since the last look said that the
// connection was lost (a save's, or an editor's load's): they are kept apart,
// and the user goes on as after pressing OK.
bool connectionLost(ScriptedPrompter &prompter)
{
    const QStringList texts = prompter.texts();
    if (texts.isEmpty())
        return false;
    for (const QString &text : texts) {
        if (!text.startsWith(QLatin1String("The connection to the database was lost")))
            return false;
    }
    lostMessages += texts;
    prompter.clear();
    return true;
}

void waitForTheStart()
{
    const qint64 startAt = qEnvironmentVariable("BUDGETING_START_AT").toLongLong();
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(wait);
}

// The editor as the browser's New leaves it, or its Edit with the head as stored.
std::unique_ptr<frmBudandTarget> editorFor(Session &session, frmMaster &browser,
                                           const std::optional<StoredHead> &stored = {})
{
    session.browser.GStrMasterNewEditFlag = stored ? QStringLiteral("E") : QStringLiteral("N");
    auto editor = stored ? std::make_unique<frmBudandTarget>(session, *browser.FlexMaster, HeadKind::budget(), *stored)
                         : std::make_unique<frmBudandTarget>(session, *browser.FlexMaster, HeadKind::budget());
    editor->setWindowTitle(QStringLiteral("Budget"));
    editor->strbudgettarget = QStringLiteral("Budget");
    return editor;
}

void selectHead(frmMaster &browser, int id)
{
    FlexGrid &grid = *browser.FlexMaster;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, 0) == QString::number(id))
            grid.setRow(row);
    }
}

// Saves new heads one after another; with shared codes a refusal as taken is expected.
int saveNewHeads(Session &session, frmMaster &browser, ScriptedPrompter &prompter, const QString &tag, int count)
{
    // Shared codes, and a pair's new head that another user's change may take the code of.
    const bool shared = tag == QLatin1String("S") || tag.startsWith(u'P');
    int saved = 0;
    int refused = 0;
    int mostForOneHead = 0;
    for (int i = 1; i <= count; ++i) {
        const int retriesBefore = retries;
        auto editor = editorFor(session, browser);
        // An editor whose load a lost connection cut (its error reported) is opened again, as its user does.
        for (int again = 0; editor->cbocurrency->count() == 0 && again < 20; ++again) {
            connectionLost(prompter);
            QThread::msleep(500);
            editor = editorFor(session, browser);
        }
        editor->txtBudgetcode->setText(QStringLiteral("%1-%2").arg(tag).arg(i));
        editor->txtBudgethead->setText(QStringLiteral("Head %1 of %2").arg(i).arg(tag));
        editor->cbocurrency->setCurrentIndex(0);
        fillLines(*editor, tag);
        HeadSave::Outcome outcome = HeadSave(session, *editor).run();
        // A save that a lost connection cut is saved again, as its user pressing OK again does;
        // one that may or may not have been stored is looked for in the list first.
        for (int again = 0; outcome == HeadSave::Outcome::Stopped && again < 20; ++again) {
            const bool found = foundAfterRefresh(session, prompter, editor->txtBudgetcode->text());
            if (!connectionLost(prompter))
                break;
            if (found) {
                outcome = HeadSave::Outcome::Saved;
                break;
            }
            QThread::msleep(500);
            outcome = HeadSave(session, *editor).run();
        }
        if (outcome == HeadSave::Outcome::Saved) {
            connectionLost(prompter);
            ++saved;
        } else if (shared && prompter.texts() == QStringList{ShownText::codeTaken("Budget")}) {
            ++refused;
            prompter.clear();
        }
        mostForOneHead = std::max(mostForOneHead, retries - retriesBefore);
    }
    if (shared)
        std::printf("%s: %d saved, %d refused as taken of %d heads, %d saved again with a fresh id (at most %d times for one head), %d run again after a conflict\n",
                    qPrintable(tag), saved, refused, count, retries, mostForOneHead, runsAgain);
    else
        std::printf("%s: %d of %d heads saved, %d saved again with a fresh id (at most %d times for one head), %d run again after a conflict\n",
                    qPrintable(tag), saved, count, retries, mostForOneHead, runsAgain);
    return saved + refused == count ? 0 : 1;
}

// Changes head ID's head text, or with 'recode' its code to "P<ID>-1": the
// code that "concurrent_saver P<ID> 1" gives its new head.
int changeHead(Session &session, frmMaster &browser, ScriptedPrompter &prompter, int id, bool recode = false)
{
    selectHead(browser, id);
    const std::optional<StoredHead> stored = StoredHead::read(session.adoConnection(), HeadKind::budget(), 1, id);
    if (!stored)
        return 1;
    auto editor = editorFor(session, browser, stored);
    editor->txtBudgetcode->setText(recode ? QStringLiteral("P%1-1").arg(id) : stored->code);
    editor->txtBudgethead->setText(recode ? stored->head : QStringLiteral("Changed by another user"));
    editor->cbocurrency->setCurrentIndex(editor->cbocurrency->findData(stored->currencyId.toInt()));
    for (const QString &link : stored->links) {
        const QStringList pair = link.split(u':');
        if (pair[1].isEmpty())
            addAccountLine(*editor->lvwAccountwise, pair[0].toInt());
        else
            addDepartmentLine(*editor->lvwDepartmentwise, pair[0].toInt(), pair[1].toInt());
    }
    const bool saved = HeadSave(session, *editor).run() == HeadSave::Outcome::Saved;
    std::printf("%s %d: %s, %d run again after a conflict\n", recode ? "recode" : "change", id,
                saved ? "saved" : "not saved", runsAgain);
    if (recode && !saved && prompter.texts() == QStringList{ShownText::codeTaken("Budget")}) {
        prompter.clear();
        return 0;
    }
    return saved ? 0 : 1;
}

int deleteHead(Session &session, frmMaster &browser, ScriptedPrompter &prompter, int id)
{
    selectHead(browser, id);
    prompter.answer(MsgResult::Yes);
    browser.CmdDelete->click();
    return StoredHead::read(session.adoConnection(), HeadKind::budget(), 1, id) ? 1 : 0;
}

int replaceHead(Session &session, frmMaster &browser, ScriptedPrompter &prompter, int id)
{
    if (deleteHead(session, browser, prompter, id) != 0 || saveNewHeads(session, browser, prompter, QStringLiteral("R"), 1) != 0)
        return 1;
    return StoredHead::read(session.adoConnection(), HeadKind::budget(), 1, id) ? 0 : 1;
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: concurrent_saver TAG COUNT | --same-codes COUNT | --change ID | --recode ID | --delete ID | --replace ID\n");
        return 2;
    }
    const QString command = arguments.at(1);
    const int number = arguments.at(2).toInt();
    defaultHandler = qInstallMessageHandler(countRetries);

    TestSession session;
    ScriptedPrompter prompter;
    if (!SessionStart::ConnectDatabase(session))
        return 1;
    session.gintCompanyId = 1;
    session.glngUserId = 1;
    session.browser.gintInterfaceId = 2201;
    session.browser.gstrMasterTable = QStringLiteral("budgetmaster");
    frmMaster browser(session);
    browser.GridPopulate(QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = 1 "
                                        "Order By BudgetId"),
                         QStringLiteral("budgetmaster"), QString());
    browser.SecurityCheck(session.browser.gintInterfaceId);
    waitForTheStart();

    int status = 0;
    if (command == QLatin1String("--change"))
        status = changeHead(session, browser, prompter, number);
    else if (command == QLatin1String("--recode"))
        status = changeHead(session, browser, prompter, number, true);
    else if (command == QLatin1String("--delete"))
        status = deleteHead(session, browser, prompter, number);
    else if (command == QLatin1String("--replace"))
        status = replaceHead(session, browser, prompter, number);
    else
        status = saveNewHeads(session, browser, prompter,
                              command == QLatin1String("--same-codes") ? QStringLiteral("S") : command, number);
    for (const QString &text : std::as_const(lostMessages))
        std::printf("%s: message: %s\n", qPrintable(command), qPrintable(text));
    if (inDoubtStored + inDoubtNotStored + inDoubtLeft > 0)
        std::printf("%s: commits in doubt: %d stored as written, %d not stored, %d left in doubt\n", qPrintable(command),
                    inDoubtStored, inDoubtNotStored, inDoubtLeft);
    for (const QString &text : prompter.texts()) {
        if (text.startsWith(QLatin1String("Are you sure want to delete the entry - ")))
            continue;
        std::printf("%s: message: %s\n", qPrintable(command), qPrintable(text));
        status = 1;
    }
    return status;
}
