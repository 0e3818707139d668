/*
 * Drives the budgeting main window through Qt Test, one slot per behaviour. Each slot builds a
 * session, a scripted prompter, modal-dialog scripts and a test database, either directly or
 * through MainWindowFixture. Where a login is needed, it loads the window with a login line and
 * then triggers menu items or toolbar buttons. Module factories in ComponentRegistry are replaced
 * by recording classes, so the test sees each property a component is handed, its Show and its
 * release. Error reports go to a recording IErrorDetails. Help documents, the About box and the
 * system-information launch run against a recording shell and a registry fake that is installed
 * for as long as it lives.
 */
#include "MainWindowFixture.h"
#include "ModalScripts.h"
#include "RecordingShell.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/IErrorDetails.h"
#include "data/IModuleComponent.h"
#include "data/ProgIds.h"
#include "base/ComponentRegistry.h"
#include "platform/ListView.h"
#include "platform/Registry.h"
#include "mainwindow/BudgettingMain.h"
#include "mainwindow/FrmLogOffSystem.h"
#include "session/ModuleImages.h"
#include "session/frmAboutAdmin.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// Read from the shipped settings and used twice: as the last field of the login line and as the
// strProjectKey value a component must receive.
const QString token = TestDatabase::shippedSetting(QStringLiteral("session/access_token"));
// Expected as the MsgboxTitle property of every component and as the title of the prompts in the
// help and system-information tests.
const QString title = QStringLiteral("Orvane Vendral Ver 5.0");

// One prog id per module command; registerRecordingComponents replaces the factory of each of
// these.
const QList<QString> moduleProgIds{ProgId::Budgeting,     ProgId::Utilization,   ProgId::Achievement,
                                   ProgId::Target,        ProgId::BudgetReports, ProgId::Budgetentry};

// Company 5 with user 17, who gets the rights rows of each test; the same
// rights for another user and another company must never count.
void addCompanyWithOthersRights(TestDatabase &db)
{
    // A second company exists so that rows for company 6 can prove the rights query filters on
    // company as well as user.
    db.exec("insert into acompanymaster (companyid, name) values (5, 'Acme Traders'), (6, 'Borealis Supplies')");
    // Both users start logged on; the Exit test checks that user 17's flag still reads 1 after a
    // cancelled log-off.
    db.exec("insert into ausers (companyid, userid, username, FullName, logedon) values "
            "(5, 17, 'meera', 'Meera Nair', 1), (5, 18, 'arun', 'Arun Das', 1)");
    // Report 601 is in category 6 and report 301 in category 3; rights() maps a category to one of
    // these two ids.
    db.exec("insert into aReports (ReportId, ReportCatId, ReportName) values (601, 6, 'Budget Statement'), "
            "(301, 3, 'Cash Book')");
    // Each string is the open half of a values tuple, closed by the format below, so "(5, 18" with
    // 2201 becomes "(5, 18, 'bgt', 2201)". The other user of company 5 and user 17 of company 6
    // thus get every screen and the budget report.
    for (const char *other : {"(5, 18", "(6, 17"}) {
        for (int id : {2201, 2202, 8001, 8002, 8003, 8004, 8010})
            db.exec(QString("insert into auserrights (companyid, userid, modulecode, interfaceid) values %1, 'bgt', %2)")
                        .arg(other)
                        .arg(id));
        // The same two tuples get report 601, so a report right that leaks across users or
        // companies would enable the report commands.
        db.exec(QString("insert into aReportRights (CompanyId, UserId, ReportId) values %1, 601)").arg(other));
    }
}

// Each entry is "module:interface" for company 5, user 17; "bgt:8001" inserts (5, 17, 'bgt',
// 8001). The module code is quoted exactly as given, so "BGT" and "bgtx" reach the table
// unchanged.
void grantRights(TestDatabase &db, const QStringList &rights)
{
    for (const QString &right : rights) {
        const QStringList parts = right.split(u':');
        db.exec(QString("insert into auserrights (companyid, userid, modulecode, interfaceid) values (5, 17, '%1', %2)")
                    .arg(parts.at(0), parts.at(1)));
    }
}

// The seven bgt interface ids, the same set the other users receive in addCompanyWithOthersRights.
const QStringList allScreens{"bgt:2201", "bgt:2202", "bgt:8001", "bgt:8002", "bgt:8003", "bgt:8004", "bgt:8010"};

// The company's user with every screen of the module and a report of its category.
void addUserWithEveryRight(TestDatabase &db)
{
    addCompanyWithOthersRights(db);
    grantRights(db, allScreens);
    // Report 601 is in category 6, which is what enables the report menu and buttons.
    db.exec("insert into aReportRights (CompanyId, UserId, ReportId) values (5, 17, 601)");
}

QString line()
{
    // Colon-separated login line. The tests expect company 5, user 17 and a process date of 4
    // December 2026 from it, so "04/12/2026" is read day first. The token goes last.
    return "5:1:2:17:04/12/2026:" + token;
}

// As the program starts: the load, then the window shown, which builds its menus and toolbars.
void loadMain(BudgettingMain &main, ModalScripts &scripts)
{
    // The department dialog opens modally during the load, so its answer must be scripted before
    // load() runs; rejecting it still lets the load go on to read rights.
    scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    main.load(line());
    main.show();
}

// A trigger names a menu item ("mnuBudget") or a toolbar button ("tbrBudget:Exit").
QAction *commandOf(BudgettingMain &main, const QString &trigger)
{
    // One part names a QAction found by object name; two parts name a toolbar object and a button
    // key for main.button. Callers dereference the result at once, so every trigger they use must
    // exist.
    const QStringList parts = trigger.split(u':');
    if (parts.size() == 1)
        return main.findChild<QAction *>(trigger);
    return main.button(main.findChild<QToolBar *>(parts.at(0)), parts.at(1));
}

// The governed items, by the names a trigger uses.
const QStringList governedItems{"mnuBudget",          "mnutarget",          "mnuBudgetAllocationEntry",
                                "mnubudgetUtilization", "mnutargetfixation",   "mnuTargetAchievement",
                                "mnuledgerentry",     "mnureport",          "tbrBudget:BudgetAllocation",
                                "tbrBudget:Reports",  "tbrmain:Tran",       "tbrmain:Reports",
                                "TbrTransSub:BAlloc"};

// What a module component is handed and when it is shown and released.
class RecordingComponent : public IModuleComponent
{
public:
    // The log and the session are held by reference, so both must outlive every component made
    // from them.
    RecordingComponent(QString progId, QStringList &log, Session &session)
        : m_progId(std::move(progId))
        , m_log(log)
        , m_session(session)
    {
    }
    // The release is logged from the destructor, so "released" appears exactly when the main
    // window destroys the component; componentProperties expects it straight after "shown".
    ~RecordingComponent() override { m_log.append(m_progId + " released"); }

    // Logs "name|type|text". A connection pointer is reduced to whether it is the session's own
    // connection, so the log never holds an address. A date becomes ISO text, e.g. 4 December 2026
    // gives "2026-12-04". Anything else uses toString, so a qint16 of 5 logs
    // "intCompanyid|short|5", the type being QMetaType's name.
    void setProperty(const QString &name, const QVariant &value) override
    {
        QString text = value.toString();
        if (value.metaType() == QMetaType::fromType<Connection *>())
            text = value.value<Connection *>() == &m_session.adoConnection() ? "gAdoCon" : "another connection";
        else if (value.typeId() == QMetaType::QDate)
            text = value.toDate().toString(Qt::ISODate);
        m_log.append(QString("%1|%2|%3").arg(name, QString::fromLatin1(value.metaType().name()), text));
    }
    // Logged between the properties and the release, so the log order proves every property was
    // set before Show.
    void Show() override { m_log.append(m_progId + " shown"); }

private:
    QString m_progId;
    QStringList &m_log;
    Session &m_session;
};

// The lambda copies progId but captures the log and session by reference; each call registers all
// six ids.
void registerRecordingComponents(QStringList &log, Session &session)
{
    for (const QString &progId : moduleProgIds)
        ComponentRegistry::instance().add(
            progId, [progId, &log, &session] { return std::make_unique<RecordingComponent>(progId, log, session); });
}

// Error reports, as the error component receives them.
class RecordingErrors : public IErrorDetails
{
public:
    explicit RecordingErrors(QStringList &reports)
        : m_reports(reports)
    {
    }
    // Records window, routine and number as one line, e.g. "BudgettingMain mnuReport_Click 429";
    // the other arguments are ignored.
    bool ErrorTrack(QString &windowName, QString &, QString &routineName, qint32 &number, QString &, QString &,
                    QString &, bool) override
    {
        m_reports.append(QString("%1 %2 %3").arg(windowName, routineName).arg(number));
        return true;
    }

private:
    QStringList &m_reports;
};

void recordErrors(QStringList &reports)
{
    // Registered under the error-details prog id, where the window looks up its error component.
    ComponentRegistry::instance().add(ProgId::ErrorDetails, [&reports] { return std::make_unique<RecordingErrors>(reports); });
}

QString promptLine(const Prompt &prompt)
{
    // Text, title and icon number joined with '|', the same shape as the expected strings in the
    // help-document rows.
    return QString("%1|%2|%3").arg(prompt.text, prompt.title).arg(int(prompt.icon));
}

QString documentPath(const QString &name)
{
    // QFileInfo of the application directory gives its parent, so an application in /x/bin looks
    // for /x/Documents/<name>.
    return QFileInfo(QCoreApplication::applicationDirPath()).path() + "/Documents/" + name;
}

// Writes each UTF-16 code unit low byte first, the layout of registry string data; 'è' (U+00E8)
// becomes e8 00. No terminator is added; callers append QChar(0) where a row needs one.
QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// A registry with the values a test puts in it, under "key\value".
class FakeRegistry : public Registry
{
public:
    // Installs itself as the process-wide registry while it exists and removes itself on
    // destruction, so it lives on the stack of one test and only one may exist at a time.
    FakeRegistry() { Registry::install(this); }
    ~FakeRegistry() override { Registry::install(nullptr); }
    // Looks up key and value name joined by one backslash; a pair that was never inserted gives
    // nullopt, which the code treats as no value.
    std::optional<RegistryValue> localMachineValue(const QString &keyName, const QString &valueName) override
    {
        return values.contains(keyName + '\\' + valueName) ? std::optional(values.value(keyName + '\\' + valueName))
                                                            : std::nullopt;
    }
    QHash<QString, RegistryValue> values;
};

// Split at its last backslash, this is value PATH under key ...\Shared Tools\MSINFO, expected to
// hold the tool's full path.
const QString msinfoPath = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO\\PATH";
// Split at its last backslash, this is value MSINFO under key ...\Shared Tools Location, expected
// to hold the folder that contains MSINFO32.EXE.
const QString msinfoLocation = "SOFTWARE\\Microsoft\\Shared Tools Location\\MSINFO";

}

// The main window's commands, the help documents and the About box.
class MainCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot supplies the rows that Qt Test runs through the slot of the same name.
    void rights_data();
    void rights();
    void nothingGovernedBeforeRightsAreRead();
    void noMenuOffersTheHiddenToolbars();
    void toolbarImages();
    void componentProperties_data();
    void componentProperties();
    void componentThatCannotBeCreated_data();
    void componentThatCannotBeCreated();
    void standInShowsWhatItReceived_data();
    void standInShowsWhatItReceived();
    void toolbarExitCancelledLeavesButtonUsable();
    void transactionToolbarShownAndHidden();
    void masterLists_data();
    void masterLists();
    void helpDocuments_data();
    void helpDocuments();
    void helpDocumentErrors_data();
    void helpDocumentErrors();
    void aboutBox();
    void systemInfo_data();
    void systemInfo();
    void keyValueText_data();
    void keyValueText();
    void getKeyValue();
};

void MainCommandsTest::rights_data()
{
    // Rights rows for user 17, report categories granted to user 17, and the governed items
    // expected enabled, in governedItems order.
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QList<int>>("reportCategories");
    QTest::addColumn<QStringList>("enabled");

    // Nothing governed is enabled without its right: no button on any toolbar
    // is a way round the menus.
    QTest::newRow("no rows") << QStringList{} << QList<int>{} << QStringList{};
    // A row for another module code enables nothing governed.
    QTest::newRow("another module only") << QStringList{"p&c:3001"} << QList<int>{} << QStringList{};
    // 2201 enables the budget master, and 8001 enables allocation on the menu, the budget toolbar
    // and the transaction sub-toolbar; tbrmain:Tran follows from any bgt row.
    QTest::newRow("budget master and allocation")
        << QStringList{"bgt:2201", "bgt:8001"} << QList<int>{}
        << QStringList{"mnuBudget", "mnuBudgetAllocationEntry", "tbrBudget:BudgetAllocation", "tbrmain:Tran",
                       "TbrTransSub:BAlloc"};
    // A duplicated row enables the target master once and adds nothing else.
    QTest::newRow("duplicate rows") << QStringList{"bgt:2202", "bgt:2202"} << QList<int>{}
                                    << QStringList{"mnutarget", "tbrmain:Tran"};
    // Even every screen leaves the three report commands off, because no report right is granted.
    QTest::newRow("every screen")
        << allScreens << QList<int>{}
        << QStringList{"mnuBudget",         "mnutarget",           "mnuBudgetAllocationEntry", "mnubudgetUtilization",
                       "mnutargetfixation", "mnuTargetAchievement", "mnuledgerentry",          "tbrBudget:BudgetAllocation",
                       "tbrmain:Tran",      "TbrTransSub:BAlloc"};
    // An interface id that no command uses still turns on tbrmain:Tran, but no menu item.
    QTest::newRow("unknown screen") << QStringList{"bgt:9999"} << QList<int>{} << QStringList{"tbrmain:Tran"};
    // The module code matches whatever its case, so "BGT:8003" enables utilization.
    QTest::newRow("module code in capitals") << QStringList{"BGT:8003"} << QList<int>{}
                                             << QStringList{"mnubudgetUtilization", "tbrmain:Tran"};
    // A longer code that starts with "bgt" does not match, so the match is on the whole code and
    // not a prefix.
    QTest::newRow("longer module code") << QStringList{"bgtx:8003"} << QList<int>{} << QStringList{};
    // A category 6 report enables the report menu and both report buttons without any screen
    // right; tbrmain:Tran stays off.
    QTest::newRow("budget report, no screens") << QStringList{} << QList<int>{6}
                                               << QStringList{"mnureport", "tbrBudget:Reports", "tbrmain:Reports"};
    // A report in category 3 enables nothing.
    QTest::newRow("report of another group") << QStringList{} << QList<int>{3} << QStringList{};
    // Adding a category 3 report to a category 6 one changes nothing beyond what category 6 gives.
    QTest::newRow("ledger entry and reports")
        << QStringList{"bgt:8010"} << QList<int>{3, 6}
        << QStringList{"mnuledgerentry", "mnureport", "tbrBudget:Reports", "tbrmain:Tran", "tbrmain:Reports"};
}

void MainCommandsTest::rights()
{
    QFETCH(QStringList, rights);
    QFETCH(QList<int>, reportCategories);
    QFETCH(QStringList, enabled);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    grantRights(db, rights);
    // Category 6 maps to report 601 and any other category to 301, the two reports inserted by
    // addCompanyWithOthersRights.
    for (int category : reportCategories)
        db.exec(QString("insert into aReportRights (CompanyId, UserId, ReportId) values (5, 17, %1)")
                    .arg(category == 6 ? 601 : 301));

    BudgettingMain main(session);
    loadMain(main, scripts);

    QStringList actual;
    // Collecting in governedItems order makes the comparison check order as well as membership.
    for (const QString &item : governedItems) {
        if (commandOf(main, item)->isEnabled())
            actual.append(item);
    }
    QCOMPARE(actual, enabled);
    // Exit and the user manual do not depend on rights, and loading raises no prompt.
    QVERIFY(main.button(main.tbrBudget, "Exit")->isEnabled());
    QVERIFY(main.mnuVendralUserManual->isEnabled());
    QVERIFY(prompter.prompts().isEmpty());
}

void MainCommandsTest::nothingGovernedBeforeRightsAreRead()
{
    TestSession session;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    QStringList reports;
    recordErrors(reports);
    // This test builds its parts by hand so the error recorder is registered before the load that
    // fails.
    TestDatabase db(false);
    addUserWithEveryRight(db);
    // The company's name cannot be read: the load ends before the rights.
    db.exec("drop table acompanymaster");

    BudgettingMain main(session);
    loadMain(main, scripts);

    // The failure is reported under the load routine.
    QCOMPARE(reports, QStringList{"BudgettingMain MDIForm_Load 17900"});   // a statement the server refused
    // User 17 has every right, yet nothing is enabled, so items start disabled and only the rights
    // step turns them on.
    for (const QString &item : governedItems)
        QVERIFY2(!commandOf(main, item)->isEnabled(), qPrintable(item));
    QVERIFY(main.button(main.tbrBudget, "Exit")->isEnabled());
}

void MainCommandsTest::noMenuOffersTheHiddenToolbars()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    BudgettingMain main(session);
    loadMain(main, scripts);
    // Shown again and waited on so the widgets have real geometry before mapToGlobal is used.
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // A menu would open in a loop of its own: note it and close it from there.
    QStringList menus;
    // QMainWindow's default context menu lists its toolbars, including hidden ones, so a
    // right-click on the toolbar and on the menu bar must open no menu.
    for (QWidget *clicked : {static_cast<QWidget *>(main.tbrBudget), static_cast<QWidget *>(main.menuBar())}) {
        // Queued before the event because a popup runs its own event loop; the timer fires inside
        // that loop, records the entries and closes the popup. With no popup it fires during
        // processEvents and does nothing.
        QTimer::singleShot(0, [&menus] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                for (QAction *action : popup->actions())
                    menus.append(action->text());
                popup->close();
            }
        });
        // Two pixels inside the right edge and halfway down, clear of the toolbar's buttons and
        // the menu titles.
        const QPoint at(clicked->width() - 2, clicked->height() / 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, clicked->mapToGlobal(at));
        QApplication::sendEvent(clicked, &rightClick);
        QCoreApplication::processEvents();
    }

    QCOMPARE(menus, QStringList{});
    QVERIFY(!main.tbrmain->isVisible());
    QVERIFY(!main.TbrTransSub->isVisible());
}

void MainCommandsTest::toolbarImages()
{
    // As the program starts: the icon theme, Adwaita where the session has no desktop.
    ModuleImages::useAdwaitaBehindTheDesktopTheme();
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    BudgettingMain main(session);
    loadMain(main, scripts);

    // Every non-separator button on all three toolbars must have an icon; a failure names the
    // toolbar and the button's data key.
    for (QToolBar *toolBar : {main.tbrBudget, main.tbrmain, main.TbrTransSub}) {
        for (QAction *action : toolBar->actions()) {
            if (action->isSeparator())
                continue;
            const QIcon icon = action->icon();
            QVERIFY2(!icon.isNull(), qPrintable(toolBar->objectName() + ":" + action->data().toString()));
            // A disabled button looks different from an enabled one.
            QVERIFY(icon.pixmap(24, QIcon::Normal).toImage() != icon.pixmap(24, QIcon::Disabled).toImage());
        }
    }
}

void MainCommandsTest::componentProperties_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("progId");
    // The properties a command hands after the six common ones, in the order they are set.
    QTest::addColumn<QStringList>("own");

    const QString departmentAsDouble = "intdepartmentId|double|51";
    const QString departmentAsShort = "intdepartmentId|short|51";
    // The auxiliary id goes out under the name intdepartmentId, so achievement and fixation
    // receive 7, not the department 51.
    const QString auxAsShort = "intdepartmentId|short|7";
    QTest::newRow("budget allocation") << "mnuBudgetAllocationEntry" << ProgId::Budgeting << QStringList{departmentAsDouble};
    QTest::newRow("budget utilization") << "mnubudgetUtilization" << ProgId::Utilization << QStringList{departmentAsDouble};
    QTest::newRow("target achievement") << "mnuTargetAchievement" << ProgId::Achievement << QStringList{auxAsShort};
    QTest::newRow("target fixation") << "mnutargetfixation" << ProgId::Target << QStringList{auxAsShort};
    QTest::newRow("report") << "mnureport" << ProgId::BudgetReports << QStringList{departmentAsShort};
    // Ledger entry also gets its interface id 8010, set before the department.
    QTest::newRow("ledger entry") << "mnuledgerentry" << ProgId::Budgetentry
                                  << QStringList{"intInterfaceid|short|8010", departmentAsShort};
    // The toolbar buttons hand the same properties as the menu items they stand for.
    QTest::newRow("allocation button") << "tbrBudget:BudgetAllocation" << ProgId::Budgeting
                                       << QStringList{departmentAsDouble};
    QTest::newRow("reports button") << "tbrBudget:Reports" << ProgId::BudgetReports << QStringList{departmentAsShort};
    QTest::newRow("transaction toolbar") << "TbrTransSub:BAlloc" << ProgId::Budgeting << QStringList{departmentAsDouble};
    QTest::newRow("main toolbar reports") << "tbrmain:Reports" << ProgId::BudgetReports << QStringList{departmentAsShort};
}

void MainCommandsTest::componentProperties()
{
    QFETCH(QString, trigger);
    QFETCH(QString, progId);
    QFETCH(QStringList, own);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addUserWithEveryRight(db);
    BudgettingMain main(session);
    loadMain(main, scripts);
    QStringList log;
    // Registered after the load so the recording factories affect only the triggered command.
    registerRecordingComponents(log, session);
    // Set after the load, so the values must be read from the session when the command runs.
    session.gintDepartmentId = 51;
    session.gintAuxId = 7;

    commandOf(main, trigger)->trigger();

    // The six common properties in their required order. ProcessDate comes from "04/12/2026" in
    // the login line and becomes 2026-12-04; the company goes out as short and the user as int.
    const QStringList expected = QStringList{"adocon|Connection*|gAdoCon",
                                             "intCompanyid|short|5",
                                             "intuserid|int|17",
                                             "MsgboxTitle|QString|" + title,
                                             "ProcessDate|QDate|2026-12-04",
                                             "strProjectKey|QString|" + token}
        + own + QStringList{progId + " shown", progId + " released"};
    QCOMPARE(log, expected);
    QVERIFY(prompter.prompts().isEmpty());
    // The busy pointer must be back to an arrow once the command returns.
    QVERIFY(main.cursor().shape() == Qt::ArrowCursor);
}

void MainCommandsTest::componentThatCannotBeCreated_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("progId");
    // The routine the error report must name for each trigger.
    QTest::addColumn<QString>("routine");

    QTest::newRow("budget allocation") << "mnuBudgetAllocationEntry" << ProgId::Budgeting << "mnuBudgetAllocationEntry_Click";
    QTest::newRow("budget utilization") << "mnubudgetUtilization" << ProgId::Utilization << "mnubudgetUtilization_Click";
    QTest::newRow("target fixation") << "mnutargetfixation" << ProgId::Target << "mnutargetfixation_Click";
    QTest::newRow("target achievement") << "mnuTargetAchievement" << ProgId::Achievement << "mnuTargetAchievement_Click";
    QTest::newRow("ledger entry") << "mnuledgerentry" << ProgId::Budgetentry << "mnuledgerentry_Click";
    QTest::newRow("report") << "mnureport" << ProgId::BudgetReports << "mnuReport_Click";
    // The buttons run the menu commands, which report under their own names.
    QTest::newRow("allocation button") << "tbrBudget:BudgetAllocation" << ProgId::Budgeting
                                       << "mnuBudgetAllocationEntry_Click";
    QTest::newRow("reports button") << "tbrBudget:Reports" << ProgId::BudgetReports << "mnuReport_Click";
    QTest::newRow("transaction toolbar") << "TbrTransSub:BAlloc" << ProgId::Budgeting << "mnuBudgetAllocationEntry_Click";
}

void MainCommandsTest::componentThatCannotBeCreated()
{
    QFETCH(QString, trigger);
    QFETCH(QString, progId);
    QFETCH(QString, routine);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addUserWithEveryRight(db);
    BudgettingMain main(session);
    loadMain(main, scripts);
    QStringList reports;
    recordErrors(reports);
    // Removed after the load, so only the command's creation step fails.
    ComponentRegistry::instance().remove(progId);

    QAction *command = commandOf(main, trigger);
    command->trigger();

    // Exactly one report, under the menu routine even when a button was used.
    QCOMPARE(reports, QStringList{"BudgettingMain " + routine + " 429"});
    // The window stays usable: the command is still enabled, the pointer is back, and it runs once the component is there.
    QVERIFY(command->isEnabled());
    QVERIFY(main.cursor().shape() == Qt::ArrowCursor);
    QStringList log;
    registerRecordingComponents(log, session);
    command->trigger();
    QVERIFY(log.contains(progId + " shown"));
    // No process end is requested, either after the failure or after the retry.
    QCOMPARE(session.processEnds(), 0);
}

void MainCommandsTest::standInShowsWhatItReceived_data()
{
    QTest::addColumn<QString>("progId");
    // Expected window title of the dialog the component shows.
    QTest::addColumn<QString>("caption");
    QTest::newRow("k7bd1002") << ProgId::Budgeting << "Budget Allocation";
    QTest::newRow("k7bd1003") << ProgId::Utilization << "Budget Utilization";
    QTest::newRow("k7bd1004") << ProgId::Achievement << "Target Achievement";
    QTest::newRow("k7bd1005") << ProgId::Target << "Target Fixation";
    QTest::newRow("k7bd1006") << ProgId::BudgetReports << "Budget Reports";
    QTest::newRow("k7bd1008") << ProgId::Budgetentry << "Budget Ledger Entry";
}

void MainCommandsTest::standInShowsWhatItReceived()
{
    QFETCH(QString, progId);
    QFETCH(QString, caption);
    TestSession session;
    ModalScripts scripts;
    session.gintCompanyId = 5;
    session.glngUserId = 17;
    // No recording factory is registered in this slot, so whatever the registry holds for progId
    // is created.
    std::unique_ptr<IModuleComponent> component = createComponent<IModuleComponent>(progId);
    component->setProperty("adocon", QVariant::fromValue(&session.adoConnection()));
    // Explicitly typed integers, so the dialog can label them as 16-bit and 32-bit.
    component->setProperty("intCompanyid", QVariant::fromValue<qint16>(5));
    component->setProperty("intuserid", QVariant::fromValue<qint32>(17));
    component->setProperty("ProcessDate", QDate(2026, 12, 4));
    component->setProperty("strProjectKey", token);
    component->setProperty("intdepartmentId", 51.0);

    QStringList lines;
    QString windowTitle;
    // Runs while the dialog is open; it reads the title and every list line, then rejects so Show
    // returns.
    scripts.on("ModuleComponentWindow", [&](QDialog *dialog) {
        windowTitle = dialog->windowTitle();
        const auto *list = dialog->findChild<ListView *>("lvwValues");
        for (int i = 0; i < list->count(); ++i)
            lines.append(list->lineText(i) + "|" + list->subItem(i, 1) + "|" + list->subItem(i, 2));
        dialog->reject();
    });
    component->Show();

    QCOMPARE(windowTitle, caption);
    // Set order is kept, the key is masked, the connection is described rather than shown, and the
    // date reads day first.
    QCOMPARE(lines, (QStringList{"adocon|object|the module's connection, not open",
                                 "intCompanyid|16-bit integer|5", "intuserid|32-bit integer|17",
                                 "ProcessDate|date|04/12/2026", "strProjectKey|text|********",
                                 "intdepartmentId|double|51"}));
}

void MainCommandsTest::toolbarExitCancelledLeavesButtonUsable()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    BudgettingMain main(session);
    loadMain(main, scripts);
    main.show();
    QAction *exitButton = main.button(main.tbrBudget, "Exit");

    // Filled inside the dialog script, so it captures the window's state while the log-off
    // question is still open.
    bool restoredBeforeQuestion = false;
    scripts.on("FrmLogOffSystem", [&](QDialog *dialog) {
        // The Exit button must be re-enabled and the pointer back to an arrow before the question
        // appears.
        restoredBeforeQuestion = exitButton->isEnabled() && main.cursor().shape() == Qt::ArrowCursor;
        static_cast<FrmLogOffSystem *>(dialog)->cmdCancel->click();
    });
    exitButton->trigger();

    QVERIFY(restoredBeforeQuestion);
    QVERIFY(main.isVisible());
    QVERIFY(exitButton->isEnabled());
    QCOMPARE(session.processEnds(), 0);
    // A cancelled log-off leaves the user's logged-on flag as it was.
    QCOMPARE(db.count("select logedon from ausers where userid=17 and companyid=5"), 1);
}

void MainCommandsTest::transactionToolbarShownAndHidden()
{
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    // One bgt right is enough to enable tbrmain:Tran.
    grantRights(db, {"bgt:8001"});
    BudgettingMain main(session);
    loadMain(main, scripts);
    main.show();

    main.button(main.tbrmain, "Tran")->trigger();
    QVERIFY(main.TbrTransSub->isVisible());

    scripts.on("FrmLogOffSystem", [](QDialog *dialog) { static_cast<FrmLogOffSystem *>(dialog)->cmdCancel->click(); });
    // Exit from the main toolbar hides the transaction sub-toolbar even though the log-off is
    // cancelled.
    main.button(main.tbrmain, "Exit")->trigger();
    QVERIFY(!main.TbrTransSub->isVisible());
    // Only the department dialog from the load and the log-off question were shown.
    QCOMPARE(scripts.shown(), (QStringList{"frmdeparment", "FrmLogOffSystem"}));
    QVERIFY(main.isVisible());
}

void MainCommandsTest::masterLists_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("interfaceId");
    QTest::newRow("budget") << "mnuBudget" << "budgetmaster"
                            << "Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = ? Order By BudgetId"
                            << 2201;
    QTest::newRow("target") << "mnutarget" << "targetmaster"
                            << "Select TargetId,TargetCode,TargetHead from targetmaster where CompanyID = ? Order By targetId"
                            << 2202;
}

void MainCommandsTest::masterLists()
{
    QFETCH(QString, trigger);
    MainWindowFixture fixture;
    auto &[session, prompter, scripts, db] = fixture;
    addCompanyWithOthersRights(db);
    grantRights(db, allScreens);
    BudgettingMain main(session);
    loadMain(main, scripts);

    QList<QDialog *> browsers;
    const auto closeBrowser = [&](QDialog *dialog) {
        browsers.append(dialog);
        dialog->reject();
    };
    // One answer is scripted for each of the two triggers below.
    scripts.on("frmMaster", closeBrowser);
    scripts.on("frmMaster", closeBrowser);
    commandOf(main, trigger)->trigger();
    commandOf(main, trigger)->trigger();

    QCOMPARE(browsers.size(), 2);
    // The same dialog object comes back on both triggers, so rejecting the browser does not
    // destroy it.
    QCOMPARE(browsers.first(), browsers.last());   // one browser, reused
    QCOMPARE(browsers.first()->parentWidget(), &main);
    // QTEST compares each value with the column of the same name in the current row.
    QTEST(session.browser.gstrMasterTable, "table");
    QTEST(session.browser.gstrMasterSql, "sql");
    QCOMPARE(session.browser.masterSqlValues, QVariantList{5});   // the session's company, bound
    QTEST(int(session.browser.gintInterfaceId), "interfaceId");
    QVERIFY(prompter.prompts().isEmpty());
}

void MainCommandsTest::helpDocuments_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("document");
    // The value RecordingShell returns when asked to open the document.
    QTest::addColumn<int>("shellResult");
    QTest::addColumn<QStringList>("messages");

    // Expected after every failed opening, for both documents, with the critical icon.
    const QString notFound = QString("VENDRAL PROCESS FLOW.PDF not found|%1|%2").arg(title).arg(int(MsgIcon::Critical));
    const QString manual = "VENDRAL USER MANUAL.pdf";
    const QString flow = "VENDRAL PROCESS FLOW.pdf";
    // Results 42 and 33 open silently, while 32 still fails, so the line between success and
    // failure lies between 32 and 33.
    QTest::newRow("manual opened") << "mnuVendralUserManual" << manual << 42 << QStringList{};
    QTest::newRow("process flow opened") << "mnuVendralProcessFlow" << flow << 33 << QStringList{};
    // A result of 0 gives a message with the full path and the ExecuteLink title first, then the
    // usual not-found message.
    QTest::newRow("manual, shell answers 0")
        << "mnuVendralUserManual" << manual << 0
        << QStringList{QString("Erreur d'ouverture avec le fichier %1\n\n0|ExecuteLink|%2")
                           .arg(documentPath(manual))
                           .arg(int(MsgIcon::None)),
                       notFound};
    QTest::newRow("manual missing") << "mnuVendralUserManual" << manual << 2 << QStringList{notFound};
    QTest::newRow("process flow missing") << "mnuVendralProcessFlow" << flow << 2 << QStringList{notFound};
    QTest::newRow("no PDF program") << "mnuVendralProcessFlow" << flow << 31 << QStringList{notFound};
    QTest::newRow("last failure code") << "mnuVendralUserManual" << manual << 32 << QStringList{notFound};
}

void MainCommandsTest::helpDocuments()
{
    QFETCH(QString, trigger);
    QFETCH(QString, document);
    QFETCH(int, shellResult);
    TestSession session;
    ScriptedPrompter prompter;
    RecordingShell shell;
    shell.openResult = shellResult;
    session.gstrMsgTitle = title;
    // No load is run; the help items work on a window that was only constructed.
    BudgettingMain main(session);

    commandOf(main, trigger)->trigger();

    // Exactly one open request, with the full path from documentPath.
    QCOMPARE(shell.opened, QStringList{documentPath(document)});
    QStringList messages;
    for (const Prompt &prompt : prompter.prompts())
        messages.append(promptLine(prompt));
    QTEST(messages, "messages");
}

void MainCommandsTest::helpDocumentErrors_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("messages");

    // Shown with the exclamation icon for the rows labelled as a missing component.
    const QString noPdfProgram = QString("PDF application is not installed or corrupted.\n"
                                         "Please install PDF application and try again.|%1|%2")
                                     .arg(title)
                                     .arg(int(MsgIcon::Exclamation));
    QTest::newRow("manual, component missing") << "mnuVendralUserManual" << 429 << QStringList{noPdfProgram};
    QTest::newRow("process flow, component missing") << "mnuVendralProcessFlow" << 429 << QStringList{noPdfProgram};
    // Any other error number shows no message, though it is still reported below.
    QTest::newRow("another error") << "mnuVendralUserManual" << 53 << QStringList{};
}

void MainCommandsTest::helpDocumentErrors()
{
    QFETCH(QString, trigger);
    QFETCH(int, number);
    TestSession session;
    ScriptedPrompter prompter;
    RecordingShell shell;
    // Every open attempt throws the row's number instead of returning a result.
    shell.onOpen = [number] { throw AppError(number, "Budgeting", "Cannot open"); };
    session.gstrMsgTitle = title;
    QStringList reports;
    recordErrors(reports);
    BudgettingMain main(session);

    commandOf(main, trigger)->trigger();

    QStringList messages;
    for (const Prompt &prompt : prompter.prompts())
        messages.append(promptLine(prompt));
    QTEST(messages, "messages");
    // The routine is the trigger name plus "_Click", e.g. "BudgettingMain
    // mnuVendralUserManual_Click 53".
    QCOMPARE(reports, QStringList{QString("BudgettingMain %1_Click %2").arg(trigger).arg(number)});
}

void MainCommandsTest::aboutBox()
{
    TestSession session;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    BudgettingMain main(session);

    QStringList texts;
    bool owned = true;
    bool okIsDefault = false;
    scripts.on("frmAboutAdmin", [&](QDialog *dialog) {
        auto *about = static_cast<frmAboutAdmin *>(dialog);
        // The test expects the About box to have no parent widget.
        owned = about->parentWidget() != nullptr;
        okIsDefault = about->cmdOK->isDefault();
        // Collected in order: window title, title label, OK button, System Info button.
        texts << about->windowTitle() << about->lblTitle->text() << about->cmdOK->text() << about->cmdSysInfo->text();
        QVERIFY(about->lblCopyRights->text().contains(QChar(169)));
        QVERIFY(about->lblCopyRights->text().contains("Orvane Software Systems"));
        QVERIFY(about->lblDisclaimer->text().startsWith("Warning: "));
        QVERIFY(!about->Image1->pixmap().isNull());
        about->cmdOK->click();
    });
    main.mnuAbtAdmin->trigger();

    QCOMPARE(scripts.shown(), QStringList{"frmAboutAdmin"});
    QCOMPARE(texts, (QStringList{"About Orvane Vendral", "Orvane Vendral Version 4.0", "OK", "&System Info..."}));
    QVERIFY(!owned);
    QVERIFY(okIsDefault);
    QVERIFY(prompter.prompts().isEmpty());
}

void MainCommandsTest::systemInfo_data()
{
    // "path" registers the full program; "folder" registers a folder holding MSINFO32.EXE; "empty
    // folder" registers a folder without it.
    QTest::addColumn<QString>("registered");   // "path", "folder", "empty folder" or nothing
    QTest::addColumn<bool>("startFails");
    // Whether the shell is expected to be asked to start the tool.
    QTest::addColumn<bool>("started");
    QTest::newRow("no registry") << QString() << false << false;
    QTest::newRow("tool's path") << "path" << false << true;
    QTest::newRow("tool's folder") << "folder" << false << true;
    QTest::newRow("folder without the tool") << "empty folder" << false << false;
    QTest::newRow("tool cannot start") << "path" << true << false;
}

void MainCommandsTest::systemInfo()
{
    QFETCH(QString, registered);
    QFETCH(bool, startFails);
    QFETCH(bool, started);
    TestSession session;
    ScriptedPrompter prompter;
    RecordingShell shell;
    shell.failStart = startFails;
    FakeRegistry registry;
    session.gstrMsgTitle = title;
    QTemporaryDir folder;
    QString expectedProgram;
    if (registered == "path") {
        expectedProgram = "/opt/tools/msinfo32";
        // Stored with its trailing zero, as registry strings usually are.
        registry.values.insert(msinfoPath, {RegistryValue::String, utf16(expectedProgram + QChar(0))});
    } else if (!registered.isEmpty()) {
        expectedProgram = folder.filePath("MSINFO32.EXE");
        if (registered == "folder")
            QFile(expectedProgram).open(QIODevice::WriteOnly);
        registry.values.insert(msinfoLocation, {RegistryValue::String, utf16(folder.path())});
    }

    // Constructed directly, without a main window or a login.
    frmAboutAdmin about(session);
    about.cmdSysInfo->click();

    QCOMPARE(shell.started, started ? QStringList{expectedProgram} : QStringList{});
    // On every row that does not start the tool, one message is shown and it carries the session
    // title.
    QCOMPARE(prompter.texts(), started ? QStringList{} : QStringList{"System Information Is Unavailable At This Time"});
    if (!started)
        QCOMPARE(prompter.prompts().first().title, title);
}

void MainCommandsTest::keyValueText_data()
{
    // Row names give the meaning: 1 is a string and 4 a double word, which decode; 2 and 3 give no
    // text.
    QTest::addColumn<quint32>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("decoded");
    QTest::addColumn<QString>("text");

    const QString path = "C:\\Program Files\\Tools\\msinfo32.exe";
    QTest::newRow("string with its zero") << quint32(1) << utf16(path + QChar(0)) << true << path;
    // A string without its terminating zero decodes to the same text.
    QTest::newRow("string without a zero") << quint32(1) << utf16(path) << true << path;
    QTest::newRow("empty string") << quint32(1) << utf16(QString(QChar(0))) << true << QString();
    // No bytes at all still decodes, to an empty string.
    QTest::newRow("no bytes") << quint32(1) << QByteArray() << true << QString();
    QTest::newRow("letters beyond ASCII") << quint32(1) << utf16("Système" + QString(QChar(0))) << true << "Système";
    // Double words are read low byte first: ff 00 00 00 is 255, 00 01 00 00 is 256, and 00 00 00
    // 01 is 1 × 2^24 = 16777216.
    QTest::newRow("double word 255") << quint32(4) << QByteArray::fromHex("ff000000") << true << "255";
    QTest::newRow("double word 0") << quint32(4) << QByteArray::fromHex("00000000") << true << "0";
    QTest::newRow("double word 256") << quint32(4) << QByteArray::fromHex("00010000") << true << "256";
    QTest::newRow("double word, high byte only") << quint32(4) << QByteArray::fromHex("00000001") << true << "16777216";
    // Read as unsigned, so four ff bytes give 4294967295 and not -1.
    QTest::newRow("largest double word") << quint32(4) << QByteArray::fromHex("ffffffff") << true << "4294967295";
    // An expandable string is refused and its variable left unexpanded.
    QTest::newRow("expandable string") << quint32(2) << utf16("%windir%") << false << QString();
    QTest::newRow("binary") << quint32(3) << QByteArray::fromHex("0102") << false << QString();
}

void MainCommandsTest::keyValueText()
{
    QFETCH(quint32, type);
    QFETCH(QByteArray, data);
    QFETCH(bool, decoded);

    // The braces build a RegistryValue from the row's type and bytes.
    const std::optional<QString> text = frmAboutAdmin::keyValueText({type, data});

    QCOMPARE(text.has_value(), decoded);
    // The text is checked only when the row expects a value.
    if (decoded)
        QTEST(*text, "text");
}

void MainCommandsTest::getKeyValue()
{
    FakeRegistry registry;
    registry.values.insert("Key\\Text", {RegistryValue::String, utf16("value")});
    // Type 3 is binary, which keyValueText refuses.
    registry.values.insert("Key\\Binary", {3, QByteArray::fromHex("01")});

    QString value = "before";
    QVERIFY(frmAboutAdmin::GetKeyValue("Key", "Text", value));
    QCOMPARE(value, QString("value"));

    value = "before";
    // A value that exists but cannot be decoded still returns true and leaves the output as it
    // was.
    QVERIFY(frmAboutAdmin::GetKeyValue("Key", "Binary", value));
    QCOMPARE(value, QString("before"));

    // A missing value returns false and clears the output to an empty string.
    QVERIFY(!frmAboutAdmin::GetKeyValue("Key", "Missing", value));
    QCOMPARE(value, QString());
}

// Supplies main(), creating the application object the widget tests need; the .moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainCommandsTest)
#include "tst_maincommands.moc"
