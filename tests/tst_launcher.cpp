/*
 * Tests the launcher: the command line it builds for the budgeting module, the companies and users
 * it lists, and the start that marks a user logged on and runs the module through a
 * RecordingShell. Each test makes its own TestSession and TestDatabase, with a ScriptedPrompter
 * where prompts are checked. The access token comes from the database's shipped settings and ends
 * every command line, and the window test drives the same start through LauncherWindow's combos,
 * date and button.
 */
#include "LauncherWindow.h"
#include "RecordingShell.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "VendralLauncher.h"
#include "session/SessionStart.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Read once when the test binary loads; every expected command line ends with it.
const QString token = TestDatabase::shippedSetting(QStringLiteral("session/access_token"));

}

// The suite's launcher stand-in: the session it starts the module with.
class LauncherTest : public QObject
{
    Q_OBJECT

private slots:
    void commandLineAcceptedByModule_data();
    void commandLineAcceptedByModule();
    void companiesAndUsers();
    void startMarksUserAndStartsModule();
    void windowStartsChosenSession();
    void startWithoutTokenIsRefused();
};

void LauncherTest::commandLineAcceptedByModule_data()
{
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("user");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    // The format is company:0:0:user:dd/MM/yyyy: then the token. The day-above-twelve row gives
    // 13/01/2026, which proves that the day comes first.
    QTest::newRow("company 5, user 17") << 5 << 17 << QDate(2026, 12, 4) << "5:0:0:17:04/12/2026:";
    QTest::newRow("administrator") << 1 << 0 << QDate(2027, 3, 31) << "1:0:0:0:31/03/2027:";
    QTest::newRow("day above twelve") << 2 << 3 << QDate(2026, 1, 13) << "2:0:0:3:13/01/2026:";
    // The largest values, 32767 and 2147483647, must survive the round trip through the session
    // fields.
    QTest::newRow("largest ids") << 32767 << 2147483647 << QDate(2026, 2, 28) << "32767:0:0:2147483647:28/02/2026:";
}

void LauncherTest::commandLineAcceptedByModule()
{
    QFETCH(int, company);
    QFETCH(int, user);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase db(false);

    const QString command = VendralLauncher::commandLine(company, user, date, token);

    QCOMPARE(command, expected + token);
    // fnValidUser parses the same string back, so both sides must agree on field order and date
    // format; an empty prompt list shows it raised no complaint.
    QVERIFY(SessionStart::fnValidUser(session, command));
    QCOMPARE(int(session.gintCompanyId), company);
    QCOMPARE(int(session.gintSessionField2), 0);
    QCOMPARE(int(session.gintSessionField3), 0);
    QCOMPARE(int(session.glngUserId), user);
    QCOMPARE(session.gdtProcessDate, date);
    QCOMPARE(session.gstrAccessToken, token);
    QVERIFY(prompter.prompts().isEmpty());
}

void LauncherTest::companiesAndUsers()
{
    TestSession session;
    TestDatabase db;
    VendralLauncher launcher;
    launcher.open();

    QStringList companies;
    for (const VendralLauncher::Entry &company : launcher.companies())
        companies.append(QString("%1 %2").arg(company.id).arg(company.name));
    QStringList users;
    for (const VendralLauncher::Entry &user : launcher.users(2))
        users.append(QString("%1 %2").arg(user.id).arg(user.name));

    QCOMPARE(companies, (QStringList{"1 Acme Traders", "2 Borealis Supplies"}));
    QCOMPARE(users, (QStringList{"1 admin", "2 clerk", "3 viewer"}));
}

void LauncherTest::startMarksUserAndStartsModule()
{
    TestSession session;
    RecordingShell shell;
    TestDatabase db;
    // All users are logged off first, so the single logedon=1 row afterwards must be the one start
    // marked.
    db.exec("update ausers set logedon=0");
    VendralLauncher launcher;
    launcher.open();

    launcher.start(2, 3, QDate(2026, 12, 4));

    QCOMPARE(db.count("select count(*) from ausers where logedon=1"), 1);
    QCOMPARE(db.count("select logedon from ausers where companyid=2 and userid=3"), 1);
    // The shell records the program and arguments it is asked to start.
    QCOMPARE(shell.started, QStringList{VendralLauncher::modulePath()});
    QVERIFY(VendralLauncher::modulePath().endsWith("/budget/budgeting"));
    QCOMPARE(shell.startArguments.first(), QStringList{"2:0:0:3:04/12/2026:" + token});
}

void LauncherTest::windowStartsChosenSession()
{
    TestSession session;
    ScriptedPrompter prompter;
    RecordingShell shell;
    TestDatabase db;
    VendralLauncher launcher;
    launcher.open();

    LauncherWindow window(launcher);
    // The date picker defaults to today.
    QCOMPARE(window.dtpProcessDate->date(), QDate::currentDate());
    QCOMPARE(window.cboCompany->count(), 2);
    window.cboCompany->setCurrentIndex(window.cboCompany->findText("Borealis Supplies"));
    window.cboUser->setCurrentIndex(window.cboUser->findText("clerk"));
    window.dtpProcessDate->setDate(QDate(2026, 12, 4));
    window.cmdStart->click();

    // Borealis Supplies is company 2 and clerk is user 2 of it, per companiesAndUsers, so the
    // command begins 2:0:0:2.
    QCOMPARE(shell.startArguments, QList<QStringList>{{"2:0:0:2:04/12/2026:" + token}});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(prompter.prompts().isEmpty());
}

void LauncherTest::startWithoutTokenIsRefused()
{
    TestSession session;
    ScriptedPrompter prompter;
    RecordingShell shell;
    TestDatabase db;
    // With the token setting blank, start must neither mark a user nor start the module. Its one
    // prompt must name the setting without showing the token.
    db.writeSettings("session/access_token", QString());
    db.exec("update ausers set logedon=0");
    VendralLauncher launcher;
    launcher.open();
    LauncherWindow window(launcher);

    window.cmdStart->click();

    QVERIFY(shell.started.isEmpty());
    QCOMPARE(db.count("select count(*) from ausers where logedon=1"), 0);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains("session/access_token"));
    QVERIFY(!prompter.texts().first().contains(token));
}

QTEST_MAIN(LauncherTest)
#include "tst_launcher.moc"
