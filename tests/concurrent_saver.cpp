// One user saving new budget heads of company 1 one after another, through
// the editor's save, on the database that BUDGETING_CONFIG names. Started
// twice at once by the save's test, and many times at once by
// scripts/stress-concurrency and scripts/stress-crash. Its accounts depend on
// its tag: tags starting with A, C, E or G write accounts 101, 102 and 104/11,
// the others 104, 101/12 and 102/11, so that a check can tell whose links a
// head has.
//
//   concurrent_saver TAG COUNT
//
// With BUDGETING_START_AT set (milliseconds since the epoch) it connects, then
// waits for that moment before its first save, so that many savers start
// together.
//
// Prints how many heads it saved, how often a save was written again with a
// fresh id (in all, and at most for one head), and every message its user
// would have seen; ends with 1 when a
// save did not complete or a message was shown.

#include "ScriptedPrompter.h"
#include "TestSession.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/ListView.h"
#include "session/Globals.h"
#include "session/SessionStart.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QThread>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

int retries = 0;
QtMessageHandler defaultHandler = nullptr;

void countRetries(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "budgeting.headsave") == 0)
        ++retries;
    defaultHandler(type, context, message);
}

void addAccountLine(ListView &list, int account)
{
    const int line = list.addLine(QString::number(list.count() + 1));
    list.setSubItem(line, 2, QString::number(account));
}

void addDepartmentLine(ListView &list, int account, int department)
{
    const int line = list.addLine(QString::number(list.count() + 1));
    list.setSubItem(line, 3, QString::number(account));
    list.setSubItem(line, 4, QString::number(department));
}

void fillLines(frmBudandTarget &editor, bool first)
{
    if (first) {
        addAccountLine(*editor.lvwAccountwise, 101);
        addAccountLine(*editor.lvwAccountwise, 102);
        addDepartmentLine(*editor.lvwDepartmentwise, 104, 11);
    } else {
        addAccountLine(*editor.lvwAccountwise, 104);
        addDepartmentLine(*editor.lvwDepartmentwise, 101, 12);
        addDepartmentLine(*editor.lvwDepartmentwise, 102, 11);
    }
}

}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: concurrent_saver TAG COUNT\n");
        return 2;
    }
    const QString tag = arguments.at(1);
    const int count = arguments.at(2).toInt();
    const bool firstSet = QStringLiteral("ACEG").contains(tag.left(1));
    defaultHandler = qInstallMessageHandler(countRetries);

    TestSession session;
    ScriptedPrompter prompter;
    if (!SessionStart::ConnectDatabase())
        return 1;
    gintCompanyId = 1;
    glngUserId = 1;
    gintInterfaceId = 2201;
    frmMaster browser;
    browser.GridPopulate(QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = 1 "
                                        "Order By BudgetId"),
                         QStringLiteral("budgetmaster"), QString());

    const qint64 startAt = qEnvironmentVariable("BUDGETING_START_AT").toLongLong();
    const qint64 wait = startAt - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0)
        QThread::msleep(wait);

    int saved = 0;
    int mostForOneHead = 0;
    for (int i = 1; i <= count; ++i) {
        const int retriesBefore = retries;
        GStrMasterNewEditFlag = QStringLiteral("N");
        frmBudandTarget editor(*browser.FlexMaster);
        editor.setWindowTitle(QStringLiteral("Budget"));
        editor.strbudgettarget = QStringLiteral("Budget");
        editor.txtBudgetcode->setText(QStringLiteral("%1-%2").arg(tag).arg(i));
        editor.txtBudgethead->setText(QStringLiteral("Head %1 of %2").arg(i).arg(tag));
        editor.cbocurrency->setCurrentIndex(0);
        fillLines(editor, firstSet);
        if (HeadSave(editor).run() == HeadSave::Outcome::Saved)
            ++saved;
        mostForOneHead = std::max(mostForOneHead, retries - retriesBefore);
    }

    std::printf("%s: %d of %d heads saved, %d saved again with a fresh id (at most %d times for one head)\n",
                qPrintable(tag), saved, count, retries, mostForOneHead);
    for (const QString &text : prompter.texts())
        std::printf("%s: message: %s\n", qPrintable(tag), qPrintable(text));
    return saved == count && prompter.prompts().isEmpty() ? 0 : 1;
}
