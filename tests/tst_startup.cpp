/*
 * Tests the main window's load step, the department picker and the log-off dialog against a test
 * database seeded by addCompanyWithDepartments. Modal dialogs are driven by ModalScripts handlers,
 * registered by dialog class name before the code that opens them. ScriptedPrompter records
 * message boxes, and TestSession counts process ends. Tests that go through BudgettingMain::load
 * build their command line with line(); the department tests construct frmdeparment directly on a
 * DepartmentFixture. Every test builds its own fixture, so rows and scripts don't carry from one
 * test to the next.
 */
#include "MainWindowFixture.h"
#include "ModalScripts.h"
#include "RecordingShell.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "pickers/frmdeparment.h"
#include "platform/ListView.h"
#include "platform/Shell.h"
#include "mainwindow/BudgettingMain.h"
#include "mainwindow/FrmLogOffSystem.h"
#include "session/SessionStart.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QToolBar>
#include <QAccessible>
#include <QtTest>

namespace {

// Read once, when the file's statics are initialised; line() appends it, so command lines built
// with line() pass the check that refusedCommandLineEndsWithoutWriting fails with a different
// token.
const QString token = TestDatabase::shippedSetting(QStringLiteral("session/access_token"));

// A company with one user, two departments with account settings (one of them
// without a prefix for a screen that needs one) and one without settings.
void addCompanyWithDepartments(TestDatabase &db)
{
    db.exec("insert into acompanymaster (companyid, name) values (5, 'Acme Traders')");
    db.exec("insert into ausers (companyid, userid, username, FullName, logedon) values (5, 17, 'meera', 'Meera Nair', 1)");
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
            "(5, 51, 'Sales', 1), (5, 52, 'Head Office', 1), (5, 53, 'Workshop', 1)");
    // User 17 is linked to department 52 twice; departmentsListedOnceByName relies on this
    // duplicate to show the list keeps one line per department.
    db.exec("insert into aUserDeptDetails (userid, companyid, deptid) values (17, 5, 51), (17, 5, 52), (17, 5, 52), (17, 5, 53)");
    // Department 53 gets no row here, which is why the picker leaves Workshop out; Sales (51) gets
    // two rows and still appears once.
    db.exec("insert into adeptaccounts (dacompanyid, dadepartmentid) values (5, 51), (5, 51), (5, 52)");
    // Interfaces 3001 and 3002 need a prefix and 3003 doesn't, so a department passes the prefix
    // check only with usable prefixes for both 3001 and 3002.
    db.exec("insert into ainterface (interfaceid, ModuleCode, prefixneeded) values (3001, 'p&c', 1), (3002, 'p&c', 1), "
            "(3003, 'p&c', 0)");
    // Sales has plain prefixes for 3001 and 3002; Head Office's 3002 prefix is tied to shop 4, so
    // the tests expect Head Office to fail the check.
    db.exec("insert into aPrefix (interfaceid, departmentid, shopid, godownid, prefix) values "
            "(3001, 51, null, null, 'SL/CR'), (3002, 51, null, null, 'SL/CP'), "
            "(3001, 52, null, null, 'HO/CR'), (3002, 52, 4, null, 'HO/CP')");
}

// For example line() gives "5:1:2:17:04/12/2026:" followed by the token; the caption tests pass 0
// for the administrator and 99 for a user with no ausers row.
QString line(int user = 17)
{
    return QString("5:1:2:%1:04/12/2026:").arg(user) + token;
}

void chooseDepartment(ModalScripts &scripts, const QString &name)
{
    // Selects every line whose name column matches, then clicks OK; if no name matches, OK is
    // clicked with the selection the dialog opened with.
    scripts.on("frmdeparment", [name](QDialog *dialog) {
        auto *form = static_cast<frmdeparment *>(dialog);
        for (int i = 0; i < form->lvwdepartment->count(); ++i) {
            if (form->lvwdepartment->subItem(i, 2) == name)
                form->lvwdepartment->selectLine(i);
        }
        form->cmdOK->click();
    });
}

// The department dialog's start: the company's user, connected, messages answered by a script.
struct DepartmentFixture
{
    // Rows are inserted before ConnectDatabase runs, and the result is kept in connected so each
    // test checks it with QVERIFY, which can only end the test function.
    DepartmentFixture()
    {
        addCompanyWithDepartments(db);
        session.gintCompanyId = 5;
        session.glngUserId = 17;
        connected = SessionStart::ConnectDatabase(session);
    }

    // Declaration order matters: the tests' structured bindings take session, prompter, db and
    // connected in this order.
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase db{false};
    bool connected = false;
};

}

// The main window's load step, the department dialog and the log-off dialog.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    // For each slot with a _data partner, QtTest runs the _data slot first and then the test once
    // per row it adds.
    void captionAndStatusBar_data();
    void captionAndStatusBar();
    void departmentsListedOnceByName();
    void departmentPrefixRules();
    void departmentDoubleClickIsOk();
    void departmentChosenByKeyboard();
    void departmentBusyPointer_data();
    void departmentBusyPointer();
    void refusedCommandLineEndsWithoutWriting();
    void wallpaperSkipsFailedSteps_data();
    void wallpaperSkipsFailedSteps();
    void failedStepEndsLoadWithoutWallpaper();
    void logOff_data();
    void logOff();
    void missingLauncherIsReported();
};

void StartupTest::captionAndStatusBar_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("fullName");

    // The company name appears upper-cased and the segments are joined with the spacing shown;
    // without a department that segment is dropped entirely.
    QTest::newRow("user with department") << 17 << "Sales" << "Orvane Budgeting  - ACME TRADERS  - Sales - ( meera ) - 04/12/2026"
                                          << "Meera Nair";
    QTest::newRow("no department") << 17 << QString() << "Orvane Budgeting  - ACME TRADERS  - ( meera ) - 04/12/2026"
                                   << "Meera Nair";
    // User 0 shows ADMIN and an empty full name; user 99 has no row, so both the parentheses and
    // the name panel stay empty.
    QTest::newRow("administrator") << 0 << QString() << "Orvane Budgeting  - ACME TRADERS  - ( ADMIN ) - 04/12/2026" << "";
    QTest::newRow("user without row") << 99 << QString() << "Orvane Budgeting  - ACME TRADERS  - (  ) - 04/12/2026" << "";
}

void StartupTest::captionAndStatusBar()
{
    QFETCH(int, user);
    QFETCH(QString, department);
    MainWindowFixture fixture;
    // Binding order follows MainWindowFixture's member order.
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    // With no department given, the script rejects the picker, and the caption is expected without
    // a department segment.
    if (department.isEmpty())
        scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    else
        chooseDepartment(scripts, department);

    BudgettingMain main(session);
    main.load(line(user));

    QTEST(main.windowTitle(), "caption");
    QTEST(main.statusPanel(1), "fullName");
    QCOMPARE(main.statusPanel(3), QString("04/12/2026"));
    QCOMPARE(scripts.shown(), QStringList{"frmdeparment"});
    QVERIFY(prompter.prompts().isEmpty());
    // Zero process ends means the load ran to completion instead of shutting down.
    QCOMPARE(session.processEnds(), 0);

    // The status bar is built when the window is first shown, with what the load read.
    main.show();
    const QList<QLabel *> panels = main.statusBar()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    // Four direct label children; the same values are read here with 0-based positions, so
    // statusPanel(1) corresponds to panels.at(0) and statusPanel(3) to panels.at(2).
    QCOMPARE(panels.size(), 4);
    QTEST(panels.at(0)->text(), "fullName");
    QCOMPARE(panels.at(1)->text(), QString("Orvane Software Systems"));
    QCOMPARE(panels.at(2)->text(), QString("04/12/2026"));
}

void StartupTest::departmentsListedOnceByName()
{
    DepartmentFixture fixture;
    QVERIFY(fixture.connected);
    auto &[session, prompter, db, connected] = fixture;

    frmdeparment dialog(session);
    QStringList names;
    for (int i = 0; i < dialog.lvwdepartment->count(); ++i)
        names.append(dialog.lvwdepartment->subItem(i, 2));
    // Workshop has no account settings; Head Office is linked twice and Sales has two settings rows.
    QCOMPARE(names, (QStringList{"Head Office", "Sales"}));
    QCOMPARE(dialog.lvwdepartment->lineText(1), QString("51"));
}

void StartupTest::departmentPrefixRules()
{
    DepartmentFixture fixture;
    QVERIFY(fixture.connected);
    auto &[session, prompter, db, connected] = fixture;
    // Set so that the prompt's title can be checked against it.
    session.gstrMsgTitle = "Title";

    frmdeparment dialog(session);
    // Head Office's second prefix exists only for a shop: it does not count.
    dialog.lvwdepartment->selectLine(0);
    dialog.cmdOK->click();
    QCOMPARE(prompter.texts(), QStringList{"The prefixes for all account transactions are not set for this department"});
    QCOMPARE(prompter.prompts().first().icon, MsgIcon::Exclamation);
    QCOMPARE(prompter.prompts().first().title, QString("Title"));
    // A failed check leaves the session's department at 0 and the dialog not accepted.
    QCOMPARE(session.gintDepartmentId, qint16(0));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    // A prefix "0" counts as unset; letters count as set.
    db.exec("update aPrefix set prefix='0' where departmentid=51 and interfaceid=3002");
    // Sales now has "0" for 3002 and is refused; the next click, with the same selection still in
    // place, passes once the prefix holds letters.
    dialog.lvwdepartment->selectLine(1);
    dialog.cmdOK->click();
    QCOMPARE(session.gintDepartmentId, qint16(0));
    db.exec("update aPrefix set prefix='SLCP' where departmentid=51 and interfaceid=3002");
    // A refused OK leaves the dialog usable, so a second click on the same dialog is accepted.
    dialog.cmdOK->click();
    QCOMPARE(session.gintDepartmentId, qint16(51));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // With no screen needing a prefix every department passes.
    db.exec("update ainterface set prefixneeded=0");
    // Head Office failed above; once no interface needs a prefix, the check returns true for it.
    session.gintDepartmentId = 52;
    QVERIFY(dialog.fncheckPrefix("p&c"));
}

void StartupTest::departmentDoubleClickIsOk()
{
    DepartmentFixture fixture;
    QVERIFY(fixture.connected);
    auto &[session, prompter, db, connected] = fixture;

    frmdeparment dialog(session);
    dialog.lvwdepartment->selectLine(1);
    emit dialog.lvwdepartment->lineDoubleClicked();
    QCOMPARE(session.gintDepartmentId, qint16(51));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The arrow keys move the selection from the line highlighted on opening, and
// Enter takes the line they reached, not the first one.
void StartupTest::departmentChosenByKeyboard()
{
    DepartmentFixture fixture;
    QVERIFY(fixture.connected);
    auto &[session, prompter, db, connected] = fixture;
    frmdeparment dialog(session);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The first line is highlighted on opening, with column 2 (the name) current, so a screen
    // reader announces the department name.
    QCOMPARE(dialog.lvwdepartment->selectedPosition(), 0);
    // A screen reader hears the list's name, then the department's name.
    QCOMPARE(QAccessible::queryAccessibleInterface(dialog.lvwdepartment)->text(QAccessible::Name),
             QString("Departments"));
    QCOMPARE(dialog.lvwdepartment->currentColumn(), 2);

    // Keys go to whichever widget holds focus inside the dialog, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dialog.lvwdepartment->selectedPosition(), 1);
    QCOMPARE(dialog.lvwdepartment->currentColumn(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // No prompt appears because Sales passes the prefix check.
    QCOMPARE(prompter.texts(), QStringList{});
    QCOMPARE(session.gintDepartmentId, qint16(51));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void StartupTest::departmentBusyPointer_data()
{
    QTest::addColumn<bool>("lineSelected");
    QTest::addColumn<QString>("message");
    QTest::newRow("prefix missing") << true << "The prefixes for all account transactions are not set for this department";
    QTest::newRow("no line selected") << false << "";
}

// The busy pointer of OK belongs to the dialog alone, and gives way to the
// default one while a message (its own or an error report) waits for the user.
void StartupTest::departmentBusyPointer()
{
    QFETCH(bool, lineSelected);
    QFETCH(QString, message);
    DepartmentFixture fixture;
    QVERIFY(fixture.connected);
    auto &[session, prompter, db, connected] = fixture;
    frmdeparment dialog(session);
    QStringList pointers;
    // Runs while each message waits, recording both the application's override cursor and the
    // dialog's own cursor at that moment.
    prompter.onShow = [&](const Prompt &) {
        pointers.append(QApplication::overrideCursor() ? "application busy" : "application default");
        pointers.append(dialog.cursor().shape() == Qt::WaitCursor ? "dialog busy" : "dialog default");
    };
    if (lineSelected)
        dialog.lvwdepartment->selectLine(0);   // Head Office lacks a prefix
    else
        dialog.lvwdepartment->clearSelection();

    dialog.cmdOK->click();

    // Exactly two entries means exactly one message was shown in each row, and during it neither
    // cursor was busy.
    QCOMPARE(pointers, (QStringList{"application default", "dialog default"}));
    // Only the prefix row fixes the message text; the no-selection row checks the pointers alone.
    if (!message.isEmpty())
        QCOMPARE(prompter.texts(), QStringList{message});
    // After OK returns, no override cursor remains and the dialog's pointer is back to the arrow.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void StartupTest::refusedCommandLineEndsWithoutWriting()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    // When load opens the log-off dialog, this script confirms it with OK.
    scripts.on("FrmLogOffSystem", [](QDialog *dialog) { static_cast<FrmLogOffSystem *>(dialog)->cmdOK->click(); });

    BudgettingMain main(session);
    // The token differs from the shipped one, so the command line is refused.
    main.load("5:1:2:17:04/12/2026:WRONG-TOKEN");

    QCOMPARE(scripts.shown(), QStringList{"FrmLogOffSystem"});
    QCOMPARE(session.processEnds(), 2);   // confirmed in the dialog, then by the load step itself
    // The read-back logedon flag is still 1: refusing the command line logs no one off.
    QCOMPARE(db.count("select logedon from ausers where userid=17"), 1);
    QVERIFY(prompter.prompts().isEmpty());
}

void StartupTest::wallpaperSkipsFailedSteps_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("droppedInDialog");
    QTest::addColumn<QString>("caption");

    // The company table is dropped before load, so the company segment is blank, yet the load goes
    // on and still shows the picker.
    QTest::newRow("company name") << "acompanymaster" << false << "Orvane Budgeting  -   - ( meera ) - 04/12/2026";
    // The department is chosen, then its name cannot be read: only that read is skipped.
    QTest::newRow("department name") << "adepartmentmaster" << true
                                     << "Orvane Budgeting  - ACME TRADERS  -  - ( meera ) - 04/12/2026";
}

void StartupTest::wallpaperSkipsFailedSteps()
{
    QFETCH(QString, table);
    QFETCH(bool, droppedInDialog);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    // A small JPEG is written next to the executable so the load finds a wallpaper, and it is
    // removed as soon as the load returns.
    const QString wallpaper = QDir(QCoreApplication::applicationDirPath()).filePath("wallpaper.jpg");
    QImage(8, 8, QImage::Format_RGB32).save(wallpaper, "JPG");
    if (droppedInDialog) {
        scripts.on("frmdeparment", [&db, table](QDialog *dialog) {
            auto *form = static_cast<frmdeparment *>(dialog);
            for (int i = 0; i < form->lvwdepartment->count(); ++i) {
                if (form->lvwdepartment->subItem(i, 2) == "Sales")
                    form->lvwdepartment->selectLine(i);
            }
            // Dropped inside the handler, after the picker's own reads have run, so only the later
            // read of the department name fails.
            db.exec("drop table " + table);
            form->cmdOK->click();
        });
    } else {
        db.exec("drop table " + table);
        scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    }

    BudgettingMain main(session);
    main.load(line());
    QFile::remove(wallpaper);

    QCOMPARE(scripts.shown(), QStringList{"frmdeparment"});
    QTEST(main.windowTitle(), "caption");
    QCOMPARE(main.statusPanel(1), QString("Meera Nair"));
    // No prompts: a skipped read here is not reported to the user.
    QVERIFY(prompter.prompts().isEmpty());
}

void StartupTest::failedStepEndsLoadWithoutWallpaper()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    // Unlike wallpaperSkipsFailedSteps, no wallpaper file is written, and the same dropped table
    // ends the load: no picker, the default title, and one error report.
    db.exec("drop table acompanymaster");

    BudgettingMain main(session);
    main.load(line());

    QVERIFY(scripts.shown().isEmpty());
    QCOMPARE(main.windowTitle(), QString("Budgeting"));
    QCOMPARE(prompter.prompts().size(), 1);   // the error component's report
}

void StartupTest::logOff_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("logedon");
    QTest::addColumn<int>("ends");
    QTest::addColumn<bool>("launcherStarted");
    // Cancel keeps the user logged on with no process end; log off clears the flag and ends once;
    // change user also starts the launcher.
    QTest::newRow("cancel") << "cancel" << 1 << 0 << false;
    QTest::newRow("log off") << "logoff" << 0 << 1 << false;
    QTest::newRow("change user") << "change" << 0 << 1 << true;
}

void StartupTest::logOff()
{
    QFETCH(QString, choice);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    // shell.started lists the programs the code asked to start, and failStart makes that request
    // fail.
    RecordingShell shell;
    // A second row for user 17 under company 6 must stay logged on, showing that log-off only
    // touches the current company's row.
    db.exec("insert into ausers (companyid, userid, username, logedon) values (6, 17, 'meera', 1)");
    scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    BudgettingMain main(session);
    main.load(line());
    main.show();

    // Registered after load, so the picker's reject script has already run; this script runs when
    // close opens the log-off dialog.
    scripts.on("FrmLogOffSystem", [choice](QDialog *dialog) {
        auto *form = static_cast<FrmLogOffSystem *>(dialog);
        // The log-off option is checked by default.
        QVERIFY(form->optLogoff->isChecked());
        QCOMPARE(form->windowTitle(), QString("Log Off The System"));
        if (choice == "cancel") {
            form->cmdCancel->click();
            return;
        }
        if (choice == "change")
            form->optChangeUser->setChecked(true);
        form->cmdOK->click();
    });
    // close returns false when the dialog is cancelled, keeping the window open.
    const bool closed = main.close();

    QCOMPARE(closed, choice != "cancel");
    QTEST(db.count("select logedon from ausers where userid=17 and companyid=5"), "logedon");
    QCOMPARE(db.count("select logedon from ausers where userid=17 and companyid=6"), 1);
    QTEST(session.processEnds(), "ends");
    QFETCH(bool, launcherStarted);
    // The expected path comes from the same helpers the dialog uses, and it must end in
    // "/Vendral".
    QCOMPARE(shell.started, launcherStarted ? QStringList{FrmLogOffSystem::fnExePath(FrmLogOffSystem::launcherFileName())}
                                            : QStringList{});
    if (launcherStarted)
        QVERIFY(shell.started.first().endsWith("/Vendral"));
}

void StartupTest::missingLauncherIsReported()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithDepartments(db);
    RecordingShell shell;
    shell.failStart = true;
    scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    BudgettingMain main(session);
    main.load(line());

    scripts.on("FrmLogOffSystem", [](QDialog *dialog) {
        auto *form = static_cast<FrmLogOffSystem *>(dialog);
        form->optChangeUser->setChecked(true);
        form->cmdOK->click();
        QVERIFY(form->isVisible());   // the failed click leaves the dialog open
        form->cmdCancel->click();
    });
    QVERIFY(main.close());   // the user is already logged off, so Cancel lets the window close

    // The failed launch ends no process, but the user was logged off before the launch was tried,
    // so logedon reads 0.
    QCOMPARE(session.processEnds(), 0);
    QCOMPARE(db.count("select logedon from ausers where userid=17"), 0);
    QCOMPARE(prompter.prompts().size(), 1);
    // The single prompt reports the missing file, and its text starts with "File not found: ".
    QVERIFY(prompter.texts().first().startsWith("File not found: "));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
