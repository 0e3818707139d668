#include "HeadsFixture.h"
#include "MainWindowFixture.h"
#include "ModalScripts.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/HeadFileFormat.h"
#include "masters/HeadImport.h"
#include "masters/frmMaster.h"
#include "platform/BusyWait.h"
#include "mainwindow/BudgettingMain.h"
#include "session/SessionStart.h"
#include "suite/ErrorDetails.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;

// Head 1 "ADM" with an account-wise and a department-wise line, listed and
// selected in the browser, the company's settings row in place.
void listOneHeadSelected(HeadsFixture &fixture)
{
    fixture.addHead(1, "ADM", "Administration");
    fixture.addLinks(1, {"1:101", "2:102:11"});
    fixture.db().exec("insert into asettings (companyid) values (1)");
    fixture.listHeads();
    fixture.selectHead(1);
}

// The fixture's database file made read-only and the module's connection
// opened on it anew; the file's path, or empty where it could not be.
QString reopenReadOnly(HeadsFixture &fixture)
{
    const QString path = QFileInfo(fixture.db().settingsPath()).dir().filePath("budgeting.db");
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther))
        return {};
    ConnectionTarget target;
    target.driver = ConnectionTarget::Driver::Sqlite;
    target.dataSource = path;
    fixture.session().adoConnection().open(target);
    return path;
}

// Heads as small as a head can be (each code and head its own) fill the head table's last page, then the
// module's connection may not grow the file: the next head finds the disk full.
void fillTheDisk(HeadsFixture &fixture)
{
    TestDatabase &db = fixture.db();
    Connection &filler = db.connection();
    const QString table = fixture.masterTable();
    for (int id = 100;; ++id) {
        const int pages = db.count("pragma page_count");
        filler.beginTrans();
        db.exec(QString("insert into %1 (CompanyID, %2, %3, %4, %5) values (1, %6, 'F%6', 'F%6', 1)")
                    .arg(table, fixture.idColumn(), fixture.headKind().codeColumn, fixture.headKind().headColumn,
                         fixture.currencyColumn())
                    .arg(id));
        if (db.count("pragma page_count") > pages) {
            filler.rollbackTrans();
            break;
        }
        filler.commitTrans();
    }
    fixture.session().adoConnection().execute(
        QString("pragma max_page_count = %1").arg(db.count("pragma page_count")));
}

// Every message and the error log name the full disk, and nothing else.
void verifyTheRealCause(const QStringList &texts, const QString &log)
{
    QVERIFY(!texts.isEmpty());
    for (const QString &text : texts) {
        QVERIFY2(text.contains("database or disk is full"), qPrintable(text));
        QVERIFY2(!text.contains("rollback"), qPrintable(text));
    }
    QVERIFY2(log.contains("database or disk is full"), qPrintable(log));
    QVERIFY2(!log.contains("rollback"), qPrintable(log));
}

// A table of the suite's that refers to the heads; dropped again at the end,
// since a server keeps it, and MariaDB would not drop the heads under it.
class HeadUses
{
public:
    explicit HeadUses(HeadsFixture &fixture)
        : m_db(fixture.db())
    {
        m_db.exec("drop table if exists headuses");
        m_db.exec(QString("create table headuses (CompanyID integer not null, HeadID integer not null, "
                          "foreign key (CompanyID, HeadID) references %1 (CompanyID, %2))")
                      .arg(fixture.masterTable(), fixture.idColumn()));
    }
    ~HeadUses() { m_db.exec("drop table if exists headuses"); }

    void use(int id) { m_db.exec(QString("insert into headuses (CompanyID, HeadID) values (1, %1)").arg(id)); }

private:
    TestDatabase &m_db;
};

// Another user's transaction holding what the module's save needs: SQLite's
// write lock, or the company's row on a server.
class OtherUsersLock
{
public:
    explicit OtherUsersLock(TestDatabase &db)
        : m_connection(db.connection())
    {
        m_connection.beginTrans();
        m_connection.lockCompany(1);
    }
    ~OtherUsersLock() { release(); }

    void release()
    {
        if (m_connection.inTransaction())
            m_connection.rollbackTrans();
    }

private:
    Connection &m_connection;
};

// Another program's hold on SQLite's file, through a connection of its own:
// its write lock (readers go on), a read under way (a commit must wait for
// it), or an exclusive lock (no one may even read).
class OtherProgramsLock
{
public:
    enum class Kind { Write, Read, Exclusive };

    OtherProgramsLock(TestDatabase &db, Kind kind)
        : m_db(db)
    {
        if (kind == Kind::Write) {
            m_db.exec("begin immediate");
        } else if (kind == Kind::Exclusive) {
            m_db.exec("begin exclusive");
        } else {
            m_db.exec("begin");
            m_db.count("select count(*) from sqlite_master");
        }
        m_held = true;
    }
    ~OtherProgramsLock() { release(); }

    void release()
    {
        if (m_held)
            m_db.exec("rollback");
        m_held = false;
    }

private:
    TestDatabase &m_db;
    bool m_held = false;
};

// Another program of the suite holding rows that the module writes, without
// the company's lock: the head's row (an update left open) or its lines (read
// for update), on a connection of its own.
class OtherProgramsRowLock
{
public:
    enum class Rows { Head, Lines };

    OtherProgramsRowLock(HeadsFixture &fixture, Rows rows)
        : m_connection(fixture.db().connection())
    {
        m_connection.beginTrans();
        if (rows == Rows::Head)
            m_connection.execute(QString("update %1 set %2 = %2 where CompanyID = 1 and %3 = 1")
                                     .arg(fixture.masterTable(), fixture.headKind().headColumn, fixture.idColumn()));
        else
            Recordset(m_connection, QString("select %1 from %2 where %3 = 1 and %1 = 1 for update")
                                        .arg(fixture.headKind().linkHeadColumn, fixture.linkTable(),
                                             fixture.headKind().linkCompanyColumn));
    }
    ~OtherProgramsRowLock() { release(); }

    void release()
    {
        if (m_connection.inTransaction())
            m_connection.rollbackTrans();
    }

private:
    Connection &m_connection;
};

// A head file of the fixture's kind holding one new head "NEW".
QString writeHeadFile(const QTemporaryDir &dir, HeadsFixture &fixture)
{
    const QString path = dir.filePath("heads.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write((HeadFileFormat::title(fixture.headKind())
                + "\r\nCode,Head,Currency,Line kind,Account,Department\r\nNEW,New head,Rupee,Account-wise,Sales,\r\n")
                   .toUtf8());
    return path;
}

}

Q_DECLARE_METATYPE(OtherProgramsLock::Kind)
Q_DECLARE_METATYPE(OtherProgramsRowLock::Rows)

// What the user is told when the database fails under a command: the real
// cause, at once, and a wait for another user that can be given up.
class DatabaseFaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fullDiskNamesTheRealCause_data();
    void fullDiskNamesTheRealCause();
    void deleteSaysInUseOnlyForAReference_data();
    void deleteSaysInUseOnlyForAReference();
    void readOnlyDatabaseIsSaidAtOnce();
    void readOnlyDatabaseInTheStatusBar();
    void lockWaitCanBeCancelled();
    void lockWaitEndsWhenTheLockIsReleased();
    void everyStatementWaitsVisibly_data();
    void everyStatementWaitsVisibly();
    void listRefillWaitsVisibly_data();
    void listRefillWaitsVisibly();
    void noStatementRunsWhileOneWaits();
    void oneMessagePerFailure_data();
    void oneMessagePerFailure();
    void saveShowsOneMessage_data();
    void saveShowsOneMessage();
    void rowLockWaitsVisibly_data();
    void rowLockWaitsVisibly();
};

void DatabaseFaultsTest::init()
{
    QFile::remove(ErrorDetails::logFilePath());
}

void DatabaseFaultsTest::fullDiskNamesTheRealCause_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("save of a new head") << "save";
    QTest::newRow("import of one head") << "import";
    QTest::newRow("copy of a head") << "copy";
}

// SQLite ends the transaction itself when a one-row insert finds the disk
// full: the rollback that follows must not put its own failure in the place
// of the real cause.
void DatabaseFaultsTest::fullDiskNamesTheRealCause()
{
    QFETCH(QString, writer);
    if (TestDatabase::onOdbc())
        QSKIP("a full disk is made through SQLite's page limit");
    HeadsFixture fixture;
    listOneHeadSelected(fixture);
    fillTheDisk(fixture);
    const int heads = fixture.db().count("select count(*) from budgetmaster");
    ModalScripts scripts;

    if (writer == "save") {
        auto editor = fixture.newHeadEditor();
        QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);
        QVERIFY(editor->cmdOK->isEnabled());
        QCOMPARE(fixture.prompter().texts().size(), 1);
        verifyTheRealCause(fixture.prompter().texts(), errorLog());
    } else if (writer == "import") {
        QTemporaryDir dir;
        const QString path = dir.filePath("heads.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((HeadFileFormat::title(fixture.headKind())
                    + "\r\nCode,Head,Currency,Line kind,Account,Department\r\nNEW,New head,Rupee,Account-wise,Sales,\r\n")
                       .toUtf8());
        file.close();
        QString description;
        try {
            HeadImport(fixture.session(), fixture.headKind()).run(path);
        } catch (const AppError &error) {
            description = error.description();
        }
        verifyTheRealCause({description}, "database or disk is full");
    } else {
        scripts.on("frmBudandTarget", [](QDialog *dialog) {
            auto *editor = static_cast<frmBudandTarget *>(dialog);
            editor->txtBudgetcode->setText("COPY");
            editor->txtBudgethead->setText("Copied head");
            editor->cmdOK->click();
            editor->reject();
        });
        fixture.browser().cmdCopy->click();
        QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
        // The editor, closed after the failed save, asks whether to save its changes.
        const QStringList texts = fixture.prompter().texts().filter(QRegularExpression("^(?!Save Changes)"));
        QCOMPARE(texts.size(), 1);
        verifyTheRealCause(texts, errorLog());
    }
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), heads);
    QVERIFY(!fixture.session().adoConnection().inTransaction());
}

void DatabaseFaultsTest::deleteSaysInUseOnlyForAReference_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("referenced");
    QTest::newRow("budget head another table refers to") << Kind::Budget << true;
    QTest::newRow("target head another table refers to") << Kind::Target << true;
    QTest::newRow("budget head the database refuses to delete") << Kind::Budget << false;
    QTest::newRow("target head the database refuses to delete") << Kind::Target << false;
}

// " in use" is the answer to a head that another table still refers to; any
// other failure is shown in its own words, once, by the error report.
void DatabaseFaultsTest::deleteSaysInUseOnlyForAReference()
{
    QFETCH(Kind, kind);
    QFETCH(bool, referenced);
    HeadsFixture fixture(kind);
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    fixture.addLinks(2, {"1:101", "2:102:11"});
    HeadUses uses(fixture);
    if (referenced)
        uses.use(2);
    else
        fixture.refuseDeletingHeads();
    fixture.listHeads();
    fixture.selectHead(2);
    const QStringList before = fixture.snapshot();
    fixture.prompter().answer(MsgResult::Yes);

    fixture.browser().CmdDelete->click();

    QCOMPARE(fixture.snapshot(), before);
    const QStringList texts = fixture.prompter().texts();
    QVERIFY2(texts.size() == (referenced ? 3 : 2), qPrintable(texts.join('|')));
    QVERIFY(texts[0].startsWith("Are you sure want to delete the entry - ADM"));
    if (referenced) {
        QCOMPARE(texts[1], QString(" in use"));
    } else {
        QVERIFY2(texts[1].contains("heads are kept"), qPrintable(texts[1]));
        QVERIFY(!texts.contains(" in use"));
    }
    QVERIFY2(errorLog().contains("frmMaster\tadmin\tCmdDelete_Click\t17900\t"), qPrintable(errorLog()));
    QVERIFY(!fixture.session().adoConnection().inTransaction());
}

// A file that nobody may write is read-only for the program, even when it runs
// as the superuser (as the tests do), whom the system would let write it.
// The first command that would write says so before the user types a head;
// once the file may be written again, the next command writes.
void DatabaseFaultsTest::readOnlyDatabaseIsSaidAtOnce()
{
    if (TestDatabase::onOdbc())
        QSKIP("file permissions are SQLite's");
    HeadsFixture fixture;
    const QString path = reopenReadOnly(fixture);
    QVERIFY(!path.isEmpty());
    Connection &connection = fixture.session().adoConnection();
    QVERIFY(connection.isReadOnly());
    ModalScripts scripts;

    fixture.browser().cmdnew->click();

    QCOMPARE(scripts.shown(), QStringList{});
    QCOMPARE(fixture.prompter().texts().size(), 1);
    QVERIFY2(fixture.prompter().texts().constFirst().contains("cannot be written"),
             qPrintable(fixture.prompter().texts().constFirst()));
    QVERIFY(fixture.prompter().texts().constFirst().contains(path));

    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    fixture.prompter().clear();
    scripts.on("frmBudandTarget", [](QDialog *dialog) {
        auto *editor = static_cast<frmBudandTarget *>(dialog);
        HeadsFixture::fillHeader(*editor, "NEW", "New head", 1);
        HeadsFixture::addAccountLine(*editor, "101");
        editor->cmdOK->click();
        editor->reject();
    });
    fixture.browser().cmdnew->click();

    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    QCOMPARE(fixture.prompter().texts(), QStringList{});
    QVERIFY(!connection.isReadOnly());
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster where BudgetCode = 'NEW'"), 1);
}

void DatabaseFaultsTest::readOnlyDatabaseInTheStatusBar()
{
    if (TestDatabase::onOdbc())
        QSKIP("file permissions are SQLite's");
    MainWindowFixture fixture;
    fixture.db.exec("insert into acompanymaster (companyid, name) values (5, 'Acme Traders')");
    fixture.db.exec("insert into ausers (companyid, userid, username, FullName) values (5, 17, 'meera', 'Meera Nair')");
    const QString folder = QFileInfo(fixture.db.settingsPath()).absolutePath();
    fixture.scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    BudgettingMain main(fixture.session);
    main.load("5:1:2:17:04/12/2026:" + TestDatabase::shippedSetting("session/access_token"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(main.sessionAccepted());
    QVERIFY2(main.statusNotice().startsWith("Read only"), qPrintable(main.statusNotice()));
    main.show();
    QVERIFY(main.findChild<QLabel *>("lblStatusNotice"));

    // The folder may be written again: the next write opens the file for it, and the notice goes.
    fixture.session.adoConnection().execute("update acompanymaster set name = 'Acme Traders' where companyid = 5");
    QVERIFY(!fixture.session.adoConnection().isReadOnly());
    QCOMPARE(main.statusNotice(), QString());
    QTRY_VERIFY(!main.findChild<QLabel *>("lblStatusNotice"));
}

// The save waits for another user's lock with the busy pointer, then a window
// with Cancel; Cancel ends the command and nothing of it is written.
void DatabaseFaultsTest::lockWaitCanBeCancelled()
{
    HeadsFixture fixture;
    BusyWait busyWait("Orvane Vendral Ver 5.0");
    Connection &connection = fixture.session().adoConnection();
    connection.setLockWaitHandler([&busyWait] { return busyWait.keepWaiting(); });
    auto editor = fixture.newHeadEditor();
    ModalScripts scripts;
    QElapsedTimer waited;
    qint64 windowAfter = 0;
    bool busyPointer = false;
    scripts.on("frmBusyWait", [&](QDialog *dialog) {
        windowAfter = waited.elapsed();
        busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        dialog->reject();
    });
    OtherUsersLock lock(fixture.db());

    waited.start();
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);
    lock.release();

    QCOMPARE(scripts.shown(), QStringList{"frmBusyWait"});
    QVERIFY2(windowAfter >= BusyWait::WindowAfterMs - 100 && windowAfter < 10000, qPrintable(QString::number(windowAfter)));
    QVERIFY(busyPointer);
    QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::waitCancelled});
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
    QVERIFY(!connection.inTransaction());
    QTRY_VERIFY(!QApplication::overrideCursor());
    // The lock is free: the same head saves.
    fixture.prompter().clear();
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster where BudgetCode = 'NEW'"), 1);
}

// A lock released in time: the save goes on and writes the head, with no window.
void DatabaseFaultsTest::lockWaitEndsWhenTheLockIsReleased()
{
    HeadsFixture fixture;
    BusyWait busyWait("Orvane Vendral Ver 5.0");
    fixture.session().adoConnection().setLockWaitHandler([&busyWait] { return busyWait.keepWaiting(); });
    auto editor = fixture.newHeadEditor();
    ModalScripts scripts;
    OtherUsersLock lock(fixture.db());
    bool busyPointer = false;
    QTimer::singleShot(600, [&] {
        busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        lock.release();
    });

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    QVERIFY2(fixture.prompter().texts().isEmpty(), qPrintable(fixture.prompter().texts().join('|')));
    QCOMPARE(outcome, HeadSave::Outcome::Saved);
    QVERIFY(busyPointer);
    QCOMPARE(scripts.shown(), QStringList{});
    QCOMPARE(fixture.prompter().texts(), QStringList{});
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster where BudgetCode = 'NEW'"), 1);
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void DatabaseFaultsTest::everyStatementWaitsVisibly_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<OtherProgramsLock::Kind>("lock");
    QTest::addColumn<bool>("cancel");
    for (const bool cancel : {true, false}) {
        const char *end = cancel ? ", cancelled" : ", lock released";
        QTest::newRow(qPrintable(QString("edit: the head's load under an exclusive lock") + end))
            << "edit" << OtherProgramsLock::Kind::Exclusive << cancel;
        QTest::newRow(qPrintable(QString("import: the commit waits for a reader") + end))
            << "import" << OtherProgramsLock::Kind::Read << cancel;
        QTest::newRow(qPrintable(QString("delete: the transaction waits for a writer") + end))
            << "delete" << OtherProgramsLock::Kind::Write << cancel;
    }
}

// Any statement that finds SQLite's file locked by another program waits in
// view: the busy pointer, then the window with Cancel. Cancel stops the
// command with one message that says so, and it writes nothing; a lock
// released in time lets the command complete as if there had been none.
void DatabaseFaultsTest::everyStatementWaitsVisibly()
{
    QFETCH(QString, command);
    QFETCH(OtherProgramsLock::Kind, lock);
    QFETCH(bool, cancel);
    if (TestDatabase::onOdbc())
        QSKIP("SQLite's file locks");
    HeadsFixture fixture;
    listOneHeadSelected(fixture);
    const QStringList before = fixture.snapshot();
    BusyWait busyWait("Orvane Vendral Ver 5.0");
    Connection &connection = fixture.session().adoConnection();
    connection.setLockWaitHandler([&busyWait] { return busyWait.keepWaiting(); });
    QTemporaryDir dir;
    const QString file = writeHeadFile(dir, fixture);
    ModalScripts scripts;
    scripts.on("HeadImportDialog", [&](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(file);
        dialog->accept();
    });
    scripts.on("frmBudandTarget", [](QDialog *dialog) { dialog->reject(); });
    fixture.prompter().answer(MsgResult::Yes);
    OtherProgramsLock other(fixture.db(), lock);
    bool busyPointer = false;
    if (cancel) {
        scripts.on("frmBusyWait", [&](QDialog *dialog) {
            busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            dialog->reject();
        });
    } else {
        QTimer::singleShot(400, [&] {
            busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            other.release();
        });
    }

    if (command == "edit")
        fixture.browser().CmdEdit->click();
    else if (command == "import")
        fixture.browser().cmdImport->click();
    else
        fixture.browser().CmdDelete->click();
    other.release();

    QVERIFY(busyPointer);
    QStringList texts = fixture.prompter().texts();
    if (command == "delete") {
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts.takeFirst().startsWith("Are you sure want to delete the entry - ADM"));
    }
    QStringList shown = scripts.shown();
    shown.removeAll("HeadImportDialog");
    if (cancel) {
        QCOMPARE(shown, QStringList{"frmBusyWait"});
        QCOMPARE(texts, QStringList{command == "edit" ? ShownText::readCancelled
                                                      : ShownText::waitCancelled});
        QCOMPARE(fixture.snapshot(), before);
        QVERIFY2(errorLog().contains("wait was cancelled"), qPrintable(errorLog()));
    } else {
        QCOMPARE(shown, command == "edit" ? QStringList{"frmBudandTarget"} : QStringList{});
        if (command == "edit") {
            QCOMPARE(texts, QStringList{});
        } else if (command == "import") {
            QCOMPARE(texts, QStringList{"1 budget head was imported."});
            QCOMPARE(fixture.db().count("select count(*) from budgetmaster where BudgetCode = 'NEW'"), 1);
        } else {
            QCOMPARE(texts, QStringList{});
            QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
        }
    }
    QVERIFY(!connection.inTransaction());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void DatabaseFaultsTest::listRefillWaitsVisibly_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("lock released") << false;
}

// The main window's list of heads, read while another program holds an
// exclusive lock: the wait shows, through the window the program starts with.
void DatabaseFaultsTest::listRefillWaitsVisibly()
{
    QFETCH(bool, cancel);
    if (TestDatabase::onOdbc())
        QSKIP("SQLite's file locks");
    MainWindowFixture fixture;
    fixture.db.exec("insert into acompanymaster (companyid, name) values (5, 'Acme Traders')");
    fixture.db.exec("insert into ausers (companyid, userid, username, FullName) values (5, 17, 'meera', 'Meera Nair')");
    fixture.db.exec("insert into auserrights (companyid, userid, modulecode, interfaceid) values (5, 17, 'bgt', 2201)");
    fixture.scripts.on("frmdeparment", [](QDialog *dialog) { dialog->reject(); });
    BudgettingMain main(fixture.session);
    main.load("5:1:2:17:04/12/2026:" + TestDatabase::shippedSetting("session/access_token"));
    main.show();
    QVERIFY(main.sessionAccepted());
    fixture.scripts.on("frmMaster", [](QDialog *dialog) { dialog->reject(); });
    OtherProgramsLock other(fixture.db, OtherProgramsLock::Kind::Exclusive);
    if (cancel)
        fixture.scripts.on("frmBusyWait", [](QDialog *dialog) { dialog->reject(); });
    else
        QTimer::singleShot(400, [&] { other.release(); });

    main.findChild<QAction *>("mnuBudget")->trigger();
    other.release();

    QStringList shown = fixture.scripts.shown();
    shown.removeAll("frmdeparment");
    if (cancel) {
        QCOMPARE(shown, QStringList{"frmBusyWait"});
        QCOMPARE(fixture.prompter.texts(), QStringList{ShownText::readCancelled});
    } else {
        QCOMPARE(shown, QStringList{"frmMaster"});
        QCOMPARE(fixture.prompter.texts(), QStringList{});
    }
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// While a statement waits, the windows' events run; one that would run a
// statement on the same connection is refused rather than run inside SQLite's
// wait, and the lines' marking waits for the connection to be free.
void DatabaseFaultsTest::noStatementRunsWhileOneWaits()
{
    if (TestDatabase::onOdbc())
        QSKIP("SQLite's file locks");
    HeadsFixture fixture;
    Connection &connection = fixture.session().adoConnection();
    QString refused;
    bool waiting = false;
    connection.setLockWaitHandler([&] {
        waiting = connection.isWaitingForLock();
        try {
            connection.execute("update asettings set companyid = companyid");
        } catch (const AppError &error) {
            refused = error.description();
        }
        return false;
    });
    OtherProgramsLock other(fixture.db(), OtherProgramsLock::Kind::Exclusive);

    QString description;
    try {
        Recordset rows(connection, "select count(*) from budgetmaster");
    } catch (const AppError &error) {
        description = error.description();
    }

    QVERIFY(waiting);
    QCOMPARE(refused, ShownText::stillWaiting);
    QCOMPARE(description, ShownText::readCancelled);
    QVERIFY(!connection.isWaitingForLock());
    other.release();
    QCOMPARE(Recordset(connection, "select count(*) from budgetmaster").field(0).toInt(), 0);
}

void DatabaseFaultsTest::oneMessagePerFailure_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("edit: a read-only file") << "edit" << "read-only" << "cannot be written";
    QTest::newRow("edit: a table missing") << "edit" << "missing table" << "budgetaccountslink";
    QTest::newRow("import: a read-only file") << "import" << "read-only" << "cannot be written";
    QTest::newRow("import: a full disk") << "import" << "full disk" << "database or disk is full";
}

// A failed Edit or Import shows its real cause in one message, the error
// report's, and the error log holds it.
void DatabaseFaultsTest::oneMessagePerFailure()
{
    QFETCH(QString, command);
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    if (TestDatabase::onOdbc() && fault != "missing table")
        QSKIP("file permissions and the page limit are SQLite's");
    HeadsFixture fixture;
    listOneHeadSelected(fixture);
    QTemporaryDir dir;
    const QString file = writeHeadFile(dir, fixture);
    if (fault == "read-only") {
        QVERIFY(!reopenReadOnly(fixture).isEmpty());
    } else if (fault == "full disk") {
        fillTheDisk(fixture);
    } else {
        fixture.db().exec("drop table BudgetAccountsLink");
    }
    const QStringList before = fault == "missing table" ? QStringList{} : fixture.snapshot();
    ModalScripts scripts;
    scripts.on("HeadImportDialog", [&](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(file);
        dialog->accept();
    });

    if (command == "edit")
        fixture.browser().CmdEdit->click();
    else
        fixture.browser().cmdImport->click();

    const QList<Prompt> &prompts = fixture.prompter().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts[0].icon, MsgIcon::Critical);
    QVERIFY2(prompts[0].text.contains(cause, Qt::CaseInsensitive), qPrintable(prompts[0].text));
    QVERIFY2(!prompts[0].text.contains("rollback"), qPrintable(prompts[0].text));
    QVERIFY2(errorLog().contains(cause, Qt::CaseInsensitive), qPrintable(errorLog()));
    QVERIFY(!scripts.shown().contains("frmBudandTarget"));
    if (!before.isEmpty())
        QCOMPARE(fixture.snapshot(), before);
}

void DatabaseFaultsTest::saveShowsOneMessage_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a read-only file") << "read-only" << "cannot be written";
    QTest::newRow("a full disk") << "full disk" << "database or disk is full";
    QTest::newRow("a lock wait cancelled") << "lock wait" << ShownText::waitCancelled;
}

// A save that the database fails under shows its real cause in one message,
// the error report's, which the error log holds too; the editor stays open
// with what was typed, and nothing is written.
void DatabaseFaultsTest::saveShowsOneMessage()
{
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    if (TestDatabase::onOdbc() && fault != "lock wait")
        QSKIP("file permissions and the page limit are SQLite's");
    HeadsFixture fixture;
    listOneHeadSelected(fixture);
    auto editor = fixture.newHeadEditor();
    Connection &connection = fixture.session().adoConnection();
    BusyWait busyWait("Orvane Vendral Ver 5.0");
    ModalScripts scripts;
    std::unique_ptr<OtherUsersLock> lock;
    if (fault == "read-only") {
        QVERIFY(!reopenReadOnly(fixture).isEmpty());
    } else if (fault == "full disk") {
        fillTheDisk(fixture);
    } else {
        connection.setLockWaitHandler([&busyWait] { return busyWait.keepWaiting(); });
        scripts.on("frmBusyWait", [](QDialog *dialog) { dialog->reject(); });
        lock = std::make_unique<OtherUsersLock>(fixture.db());
    }
    const QStringList before = fixture.snapshot();

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);
    lock.reset();

    const QList<Prompt> &prompts = fixture.prompter().prompts();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(prompts[0].icon, MsgIcon::Critical);
    QVERIFY2(prompts[0].text.contains(cause, Qt::CaseInsensitive), qPrintable(prompts[0].text));
    QVERIFY2(errorLog().contains(cause, Qt::CaseInsensitive), qPrintable(errorLog()));
    QVERIFY(editor->cmdOK->isEnabled());
    QCOMPARE(editor->txtBudgetcode->text(), QString("NEW"));
    QCOMPARE(fixture.snapshot(), before);
    QVERIFY(!connection.inTransaction());
}

void DatabaseFaultsTest::rowLockWaitsVisibly_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<OtherProgramsRowLock::Rows>("rows");
    QTest::addColumn<QString>("end");
    for (const char *end : {"cancelled", "released", "timed out"}) {
        QTest::newRow(qPrintable(QString("save: the head's row, ") + end))
            << "save" << OtherProgramsRowLock::Rows::Head << end;
        QTest::newRow(qPrintable(QString("delete: the head's lines, ") + end))
            << "delete" << OtherProgramsRowLock::Rows::Lines << end;
    }
    QTest::newRow("save: the head's lines, released") << "save" << OtherProgramsRowLock::Rows::Lines << "released";
    QTest::newRow("delete: the head's row, released") << "delete" << OtherProgramsRowLock::Rows::Head << "released";
}

// Another program holds the rows a save or a delete writes, without the
// company's lock. The statement waits in short steps within its transaction,
// in view: the busy pointer, then the window with Cancel. A lock released in
// time lets the command complete as if there had been none; Cancel, or the
// command time-out, stops it with one message of its own, and nothing of it
// is written.
void DatabaseFaultsTest::rowLockWaitsVisibly()
{
    QFETCH(QString, command);
    QFETCH(OtherProgramsRowLock::Rows, rows);
    QFETCH(QString, end);
    if (!TestDatabase::onOdbc())
        QSKIP("SQLite locks the file, not rows");
    HeadsFixture fixture;
    listOneHeadSelected(fixture);
    const QStringList before = fixture.snapshot();
    Connection &connection = fixture.session().adoConnection();
    if (end == "timed out")
        connection.setCommandTimeout(2);
    BusyWait busyWait("Orvane Vendral Ver 5.0");
    connection.setLockWaitHandler([&busyWait] { return busyWait.keepWaiting(); });
    auto editor = fixture.editor("E");
    HeadsFixture::fillHeader(*editor, "ADM", "Administration 2027", 1);
    HeadsFixture::addAccountLine(*editor, "101");
    HeadsFixture::addDepartmentLine(*editor, "102", "11");
    ModalScripts scripts;
    fixture.prompter().answer(MsgResult::Yes);
    OtherProgramsRowLock other(fixture, rows);
    bool busyPointer = false;
    const auto seeThePointer = [&] {
        busyPointer = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    if (end == "cancelled") {
        scripts.on("frmBusyWait", [&](QDialog *dialog) {
            seeThePointer();
            dialog->reject();
        });
    } else if (end == "released") {
        QTimer::singleShot(400, [&] {
            seeThePointer();
            other.release();
        });
    } else {
        QTimer::singleShot(0, seeThePointer);
    }

    HeadSave::Outcome outcome = HeadSave::Outcome::Stopped;
    if (command == "save")
        outcome = HeadSave(fixture.session(), *editor).run();
    else
        fixture.browser().CmdDelete->click();
    other.release();

    QVERIFY2(command == "delete" || outcome == (end == "released" ? HeadSave::Outcome::Saved : HeadSave::Outcome::Stopped),
             qPrintable(fixture.prompter().texts().join('|')));

    QVERIFY(busyPointer);
    QStringList texts = fixture.prompter().texts();
    if (command == "delete") {
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts.takeFirst().startsWith("Are you sure want to delete the entry - ADM"));
    }
    if (end == "released") {
        QCOMPARE(texts, QStringList{});
        QCOMPARE(scripts.shown(), QStringList{});
        if (command == "save") {
            QCOMPARE(fixture.head(1), QString("ADM|Administration 2027|1"));
            QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:102:11"}));
        } else {
            QCOMPARE(fixture.head(1), QString());
            QCOMPARE(fixture.links(1), QStringList{});
        }
    } else {
        const QString description =
            end == "cancelled" ? ShownText::waitCancelled : ShownText::waitTimedOut;
        QCOMPARE(texts, QStringList{description});
        QCOMPARE(scripts.shown(), end == "cancelled" ? QStringList{"frmBusyWait"} : QStringList{});
        QCOMPARE(fixture.snapshot(), before);
        QVERIFY2(errorLog().contains(description), qPrintable(errorLog()));
    }
    QVERIFY(!connection.inTransaction());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(DatabaseFaultsTest)
#include "tst_databasefaults.moc"
