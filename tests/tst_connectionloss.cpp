// The server's session of the module ends under it: the session is
// terminated before a save or a delete, in the middle of one, or while the
// save waits for a lock another user holds. A command cut in the middle takes
// the error path with a message that says what happened and leaves nothing of
// the change half done; the next command connects again and goes on, writing
// the change once. Meaningful on a server only: PostgreSQL and MariaDB each
// end a session in their own words, which the helpers below speak. Also what
// the connection asks of the server's driver for a slow link.

#include "CuttingProxy.h"
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Command.h"
#include "data/CommitInDoubt.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "editor/HeadSave.h"
#include "masters/HeadFileFormat.h"
#include "masters/HeadImport.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/Session.h"
#include "suite/ErrorDetails.h"

#include <QElapsedTimer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <optional>
#include <memory>
#include <thread>
#include <utility>

Q_DECLARE_METATYPE(CuttingProxy::Cut)
Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;
using Cut = CuttingProxy::Cut;

bool onMariaDb(Connection &connection)
{
    return connection.server() == Connection::Server::MariaDb;
}

// Ends the module's session from the test's own connection, and waits until it is gone.
void terminateModuleSession(HeadsFixture &fixture)
{
    TestDatabase &db = fixture.db();
    if (onMariaDb(db.connection())) {
        const QString id =
            Recordset(fixture.session().adoConnection(), QStringLiteral("select connection_id()")).text(0);
        db.exec("kill connection " + id);
        QTRY_COMPARE(db.count("select count(*) from information_schema.processlist where id = " + id), 0);
        return;
    }
    const int ended = db.count(
        "select count(*) from (select pg_terminate_backend(pid, 10000) from pg_stat_activity "
        "where datname = current_database() and pid <> pg_backend_pid() and backend_type = 'client backend') ended");
    QCOMPARE(ended, 1);
}

// The session ends itself from inside the statement: a trigger that
// terminates its own session (when the row meets 'condition'), as a server
// stopping at that moment would.
void endSessionOn(HeadsFixture &fixture, const QString &event, const QString &table, const QString &condition = {})
{
    if (onMariaDb(fixture.db().connection())) {
        const QString end = QStringLiteral("kill connection connection_id()");
        fixture.db().exec(QStringLiteral("create trigger end_session %1 on %2 for each row %3")
                              .arg(event, table,
                                   condition.isEmpty() ? end : QStringLiteral("if %1 then %2; end if").arg(condition, end)));
        return;
    }
    fixture.db().exec("create or replace function end_session() returns trigger language plpgsql as "
                      "$$ begin perform pg_terminate_backend(pg_backend_pid()) ; perform pg_sleep(5) ; return null ; end $$");
    fixture.db().exec(QStringLiteral("create trigger end_session %1 on %2 for each row %3 execute function end_session()")
                          .arg(event, table, condition.isEmpty() ? QString() : "when (" + condition + ")"));
}

void removeTrigger(HeadsFixture &fixture, const QString &table)
{
    if (onMariaDb(fixture.db().connection()))
        fixture.db().exec(QStringLiteral("drop trigger end_session"));
    else
        fixture.db().exec(QStringLiteral("drop trigger end_session on %1").arg(table));
}

// Another user takes the whole table: every statement of the module on it waits.
void holdTable(Connection &other, const QString &table)
{
    if (onMariaDb(other)) {
        other.execute(QStringLiteral("lock tables %1 write").arg(table));
        return;
    }
    other.beginTrans();
    other.execute(QStringLiteral("lock table %1 in exclusive mode").arg(table));
}

void releaseTable(Connection &other)
{
    if (onMariaDb(other))
        other.execute(QStringLiteral("unlock tables"));
    else
        other.rollbackTrans();
}

// Ends, as an administrator would, the sessions that wait for a lock; how many.
int endLockWaiters(Connection &admin)
{
    const QString sql = onMariaDb(admin)
        ? QStringLiteral("select id from information_schema.processlist where db = database() "
                         "and state like 'Waiting for table%' and id <> connection_id()")
        : QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = current_database() "
                         "and wait_event_type = 'Lock' and pid <> pg_backend_pid()");
    QSqlQuery query(admin.database());
    query.exec(sql);
    if (!onMariaDb(admin))
        return query.next() ? query.value(0).toInt() : 0;
    QStringList waiting;
    while (query.next())
        waiting << query.value(0).toString();
    for (const QString &id : waiting)
        QSqlQuery(admin.database()).exec("kill connection " + id);
    return int(waiting.size());
}

ConnectionTarget serverTarget()
{
    ConnectionTarget target;
    target.dataSource = QStringLiteral("admindsnv2");
    target.user = QStringLiteral("admin");
    target.password = qEnvironmentVariableIsSet("BUDGETING_DB_PASSWORD")
        ? qEnvironmentVariable("BUDGETING_DB_PASSWORD")
        : TestDatabase::shippedSetting(QStringLiteral("database/password"));
    return target;
}
}

class ConnectionLossTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void saveAfterTheSessionEnded();
    void sessionEndsBetweenLinkRows();
    void sessionEndsWhileTheSaveWaitsForALock();
    void deleteAfterTheSessionEnded();
    void sessionEndsBetweenLinesAndHead();
    void commandTimeoutEndsALockWait();
    void commitInDoubt_data();
    void commitInDoubt();
    void editorLoadCut_data();
    void editorLoadCut();
    void loneWriteOnALostSessionIsDoneOnceOrNotAtAll();
    void firstStatementCutRunsOnceMoreOnANewSession();
    void nothingIsPreparedOnTheServer();

private:
    // The module's connection from now on goes through the proxy.
    void throughProxy(HeadsFixture &fixture);
    std::unique_ptr<CuttingProxy> m_proxy;

    // The save's error path, with the lost connection's message, and nothing written.
    void checkLostSave(HeadsFixture &fixture, frmBudandTarget &editor, const QStringList &before);
    // The same save again, OK pressed once more: it connects again and writes the head once.
    void checkSavedAfterwards(HeadsFixture &fixture, frmBudandTarget &editor);
    // The same delete again: it connects again and deletes the head with its lines.
    void checkDeletedAfterwards(HeadsFixture &fixture);
};

// The proxy must write its data source before the first ODBC connection of the process.
void ConnectionLossTest::initTestCase()
{
    if (TestDatabase::onOdbc())
        m_proxy = std::make_unique<CuttingProxy>();
}

void ConnectionLossTest::init()
{
    if (!TestDatabase::onOdbc())
        QSKIP("A file database has no session to lose: meaningful on the server only.");
    QFile::remove(ErrorDetails::logFilePath());
    QVERIFY2(m_proxy->problem().isEmpty(), qPrintable(m_proxy->problem()));
    m_proxy->up();
    m_proxy->cutAtCommit(Cut::None);
    CommitInDoubt::setReconnectTime(CommitInDoubt::DefaultReconnectTime);
}

void ConnectionLossTest::throughProxy(HeadsFixture &fixture)
{
    ConnectionTarget target = fixture.db().target();
    target.dataSource = CuttingProxy::dataSource();
    fixture.session().adoConnection().open(target);
}

void ConnectionLossTest::checkLostSave(HeadsFixture &fixture, frmBudandTarget &editor, const QStringList &before)
{
    QVERIFY(fixture.session().adoConnection().isLost());
    QVERIFY(!fixture.session().adoConnection().inTransaction());
    QVERIFY(editor.cmdOK->isEnabled());
    QCOMPARE(fixture.snapshot(), before);
    const QList<Prompt> &prompts = fixture.prompter().prompts();
    QCOMPARE(prompts.size(), 1);   // the error report's
    QCOMPARE(prompts[0].text, ShownText::connectionLost);
    QVERIFY2(errorLog().contains(QStringLiteral("\tcmdOK_Click\t67259\t") + "Microsoft OLE DB Provider for ODBC Drivers\t"
                                 + ShownText::connectionLost),
             qPrintable(errorLog()));
}

void ConnectionLossTest::checkSavedAfterwards(HeadsFixture &fixture, frmBudandTarget &editor)
{
    fixture.prompter().clear();
    QCOMPARE(HeadSave(fixture.session(), editor).run(), HeadSave::Outcome::Saved);
    QCOMPARE(fixture.prompter().texts(), QStringList());
    QVERIFY(!fixture.session().adoConnection().isLost());
    QCOMPARE(fixture.head(1), QStringLiteral("NEW|New head|1"));
    QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:102:-", "3:104:11"}));
    QCOMPARE(fixture.db().count(QStringLiteral("select count(*) from ") + fixture.masterTable()), 1);
}

void ConnectionLossTest::checkDeletedAfterwards(HeadsFixture &fixture)
{
    fixture.prompter().clear();
    fixture.prompter().answer(MsgResult::Yes);
    fixture.browser().CmdDelete->click();
    QCOMPARE(fixture.prompter().prompts().size(), 1);   // the confirmation alone
    QVERIFY(!fixture.session().adoConnection().isLost());
    QCOMPARE(fixture.head(1), QString());
    QCOMPARE(fixture.links(1), QStringList());
}

// Between commands: the save finds the session gone before it begins, and
// connects again without a word.
void ConnectionLossTest::saveAfterTheSessionEnded()
{
    HeadsFixture fixture;
    auto editor = fixture.newHeadEditor();
    terminateModuleSession(fixture);

    checkSavedAfterwards(fixture, *editor);
}

// After the master row and the first link row: neither may survive.
void ConnectionLossTest::sessionEndsBetweenLinkRows()
{
    HeadsFixture fixture;
    auto editor = fixture.newHeadEditor();
    endSessionOn(fixture, "after insert", fixture.linkTable(), "new.bacDetailID = 2");
    const QStringList before = fixture.snapshot();

    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);

    removeTrigger(fixture, fixture.linkTable());
    checkLostSave(fixture, *editor, before);
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
    checkSavedAfterwards(fixture, *editor);
}

// Another user holds the heads' table; the save waits for it, and its
// session is terminated while it waits (as an administrator would).
void ConnectionLossTest::sessionEndsWhileTheSaveWaitsForALock()
{
    HeadsFixture fixture;
    auto editor = fixture.newHeadEditor();
    const QStringList before = fixture.snapshot();
    Connection &other = fixture.db().connection();
    holdTable(other, fixture.masterTable());

    std::atomic<int> ended{0};
    std::thread terminator([&] {
        Connection admin;
        admin.open(serverTarget());
        for (int i = 0; i < 200 && ended == 0; ++i) {
            QThread::msleep(50);
            ended = endLockWaiters(admin);
        }
    });
    QElapsedTimer clock;
    clock.start();
    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();
    const qint64 waited = clock.elapsed();
    terminator.join();
    releaseTable(other);

    QCOMPARE(int(ended), 1);
    QCOMPARE(outcome, HeadSave::Outcome::Stopped);
    QVERIFY2(waited < 10000, qPrintable(QString::number(waited)));
    checkLostSave(fixture, *editor, before);
    checkSavedAfterwards(fixture, *editor);
}

// Between commands: the in-use check, a read, finds the session gone, runs
// again on a new one, and the delete goes on.
void ConnectionLossTest::deleteAfterTheSessionEnded()
{
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addLinks(1, {"1:101", "2:102:11"});
    fixture.listHeads();
    fixture.selectHead(1);
    terminateModuleSession(fixture);

    checkDeletedAfterwards(fixture);
    QVERIFY(errorLog().isEmpty());
}

// The lines are gone and the head is being deleted when the session ends:
// the lines come back with the head.
void ConnectionLossTest::sessionEndsBetweenLinesAndHead()
{
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addLinks(1, {"1:101", "2:102:11"});
    fixture.listHeads();
    fixture.selectHead(1);
    endSessionOn(fixture, "before delete", fixture.masterTable());
    const QStringList before = fixture.snapshot();
    fixture.prompter().answer(MsgResult::Yes);

    fixture.browser().CmdDelete->click();

    removeTrigger(fixture, fixture.masterTable());
    QCOMPARE(fixture.snapshot(), before);
    QCOMPARE(fixture.links(1).size(), 2);
    QVERIFY(fixture.session().adoConnection().isLost());
    const QStringList texts = fixture.prompter().texts();
    QCOMPARE(texts.size(), 2);   // the confirmation, the report
    QCOMPARE(texts.mid(1), QStringList{ShownText::connectionLost});
    QVERIFY2(errorLog().contains("\tCmdDelete_Click\t67259\t"), qPrintable(errorLog()));
    checkDeletedAfterwards(fixture);
}

// ODBC applies no command time-out of its own: the connection has the server
// end a statement that runs longer, a wait for a lock too. The connection is
// still there afterwards: a refused statement is not a lost connection.
void ConnectionLossTest::commandTimeoutEndsALockWait()
{
    HeadsFixture fixture;
    Connection &other = fixture.db().connection();
    holdTable(other, QStringLiteral("budgetmaster"));
    Connection waiting;
    waiting.setCommandTimeout(1);
    waiting.open(serverTarget());
    QElapsedTimer clock;
    clock.start();
    try {
        waiting.execute(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                       "values (1, 1, 'X', 'X', 1)"));
        QFAIL("the insert did not wait for the lock");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::StatementFailed);
        const QString limit = onMariaDb(waiting) ? "max_statement_time" : "statement timeout";
        QVERIFY2(error.description().contains(limit), qPrintable(error.description()));
    }
    const qint64 waited = clock.elapsed();
    releaseTable(other);
    QVERIFY2(waited >= 900 && waited < 5000, qPrintable(QString::number(waited)));
    QVERIFY(!waiting.isLost());
    QCOMPARE(waiting.execute(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                            "values (1, 1, 'X', 'X', 1)")),
             1);
}

void ConnectionLossTest::commitInDoubt_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("command");   // "new", "change", "delete" or "import"
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<bool>("changedMeanwhile");   // another user changes the head before the check reads it
    QTest::addColumn<QString>("told");      // empty: done, as when nothing was cut
    // After AfterCommitAndDown: the proxy takes connections again this many ms
    // after the cut, within the check's time to reconnect; -1 never.
    QTest::addColumn<int>("backAfterMs");
    const QString lost = ShownText::connectionLost;
    const QString unknown = ShownText::commitUnknown;
    const QString changed = ShownText::commitChanged;
    QTest::newRow("new head, committed") << Kind::Target << "new" << Cut::AfterCommit << false << "" << -1;
    QTest::newRow("changed head, committed") << Kind::Target << "change" << Cut::AfterCommit << false << "" << -1;
    QTest::newRow("delete, committed") << Kind::Budget << "delete" << Cut::AfterCommit << false << "" << -1;
    QTest::newRow("import, committed") << Kind::Budget << "import" << Cut::AfterCommit << false << "" << -1;
    QTest::newRow("new head, not committed") << Kind::Target << "new" << Cut::BeforeCommit << false << lost << -1;
    QTest::newRow("changed head, not committed") << Kind::Target << "change" << Cut::BeforeCommit << false << lost << -1;
    QTest::newRow("delete, not committed") << Kind::Budget << "delete" << Cut::BeforeCommit << false << lost << -1;
    QTest::newRow("import, not committed") << Kind::Budget << "import" << Cut::BeforeCommit << false << lost << -1;
    QTest::newRow("new head, no connection to check") << Kind::Target << "new" << Cut::AfterCommitAndDown << false << unknown << -1;
    QTest::newRow("delete, no connection to check") << Kind::Budget << "delete" << Cut::AfterCommitAndDown << false << unknown << -1;
    QTest::newRow("import, no connection to check") << Kind::Budget << "import" << Cut::AfterCommitAndDown << false << unknown << -1;
    QTest::newRow("new head, another user's change first") << Kind::Target << "new" << Cut::AfterCommit << true << changed << -1;
    QTest::newRow("changed head, another user's change first") << Kind::Target << "change" << Cut::AfterCommit << true << changed << -1;
    QTest::newRow("new head, connection back within the check") << Kind::Target << "new" << Cut::AfterCommitAndDown << false << "" << 500;
    QTest::newRow("import, connection back within the check") << Kind::Budget << "import" << Cut::AfterCommitAndDown << false << "" << 500;
}

// The connection goes while the server is asked to commit: before it has the
// COMMIT, or after it committed, its answer lost. The command reads back what
// it wrote: stored as written, it is done as any other (the audit record went
// with it); as before, it says that nothing was saved; when it cannot read, or
// finds another user's change, it says that the command may not have been
// stored, and never that nothing was.
void ConnectionLossTest::commitInDoubt()
{
    QFETCH(Kind, kind);
    QFETCH(QString, command);
    QFETCH(Cut, cut);
    QFETCH(bool, changedMeanwhile);
    QFETCH(QString, told);
    QFETCH(int, backAfterMs);
    // Where the server never comes back, the check gives up sooner than it would.
    if (cut == Cut::AfterCommitAndDown && backAfterMs < 0)
        CommitInDoubt::setReconnectTime(std::chrono::milliseconds(300));
    HeadsFixture fixture(kind);
    TestDatabase &db = fixture.db();
    const HeadKind &headKind = fixture.headKind();
    const bool onOwnHead = command == "change" || command == "delete";
    if (onOwnHead) {
        fixture.addHead(1, "MKT", "Marketing");
        fixture.addLinks(1, {"1:101", "2:104:11"});
    }
    db.exec("insert into asettings (companyid) values (1)");
    fixture.listHeads();
    if (onOwnHead)
        fixture.selectHead(1);
    std::unique_ptr<frmBudandTarget> editor;
    if (command == "new") {
        editor = fixture.newHeadEditor();
    } else if (command == "change") {
        editor = fixture.editor("E");
        HeadsFixture::fillHeader(*editor, "MKT2", "Marketing", 1);
        HeadsFixture::addAccountLine(*editor, "101");
        HeadsFixture::addDepartmentLine(*editor, "104", "11");
    }
    throughProxy(fixture);
    Connection &own = fixture.session().adoConnection();
    bool changing = changedMeanwhile;
    if (changedMeanwhile) {
        own.setStatementWatcher([&](const QString &) {
            if (m_proxy->commitCut() && std::exchange(changing, false)) {
                db.exec(QString("update %1 set %2 = 'Changed' where %3 = 1")
                            .arg(headKind.table, headKind.headColumn, headKind.idColumn));
            }
        });
    }
    const QStringList before = fixture.snapshot();
    m_proxy->cutAtCommit(cut);
    // As a cluster's proxy moves to the next server: down for a moment, then taking connections again.
    struct BringingUp
    {
        std::atomic<bool> commandDone{false};
        std::thread thread;
        void join()
        {
            commandDone = true;
            if (thread.joinable())
                thread.join();
        }
        ~BringingUp() { join(); }
    } bringingUp;
    if (backAfterMs >= 0) {
        bringingUp.thread = std::thread([this, &bringingUp, backAfterMs] {
            while (!m_proxy->commitCut() && !bringingUp.commandDone)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(backAfterMs));
            m_proxy->up();
        });
    }

    QString importFailure;
    int imported = 0;
    std::optional<HeadSave::Outcome> outcome;
    if (command == "delete") {
        fixture.prompter().answer(MsgResult::Yes);
        fixture.browser().CmdDelete->click();
    } else if (command == "import") {
        QTemporaryDir dir;
        QFile file(dir.filePath("heads.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((HeadFileFormat::title(headKind)
                    + "\r\nCode,Head,Currency,Line kind,Account,Department\r\n"
                      "NEW,New head,Rupee,Account-wise,Sales,\r\nTWO,Second head,Rupee,Department-wise,Wages,Head Office\r\n")
                       .toUtf8());
        file.close();
        try {
            imported = HeadImport(fixture.session(), headKind).run(file.fileName());
        } catch (const AppError &error) {
            importFailure = error.description();
        }
    } else {
        outcome = HeadSave(fixture.session(), *editor).run();
    }
    own.setStatementWatcher({});
    bringingUp.join();

    QVERIFY(m_proxy->commitCut());
    QCOMPARE(changing, false);
    QVERIFY(!own.inTransaction());
    QStringList texts = fixture.prompter().texts();
    if (command == "delete") {
        QCOMPARE(texts.value(0), QString("Are you sure want to delete the entry - MKT"));
        texts.removeFirst();
    }
    const bool stored = told != ShownText::connectionLost;
    if (told.isEmpty()) {
        QCOMPARE(texts, QStringList());
        QCOMPARE(errorLog(), QString());
        QVERIFY(!own.isLost());
    } else if (command == "import") {
        QCOMPARE(importFailure, told);
    } else {
        QCOMPARE(texts, QStringList{told});   // the error report's, once
    }
    if (outcome)
        QCOMPARE(*outcome, told.isEmpty() ? HeadSave::Outcome::Saved : HeadSave::Outcome::Stopped);
    if (editor)
        QCOMPARE(editor->cmdOK->isEnabled(), !told.isEmpty());
    if (!stored) {
        QCOMPARE(fixture.snapshot(), before);
        if (command == "new")
            checkSavedAfterwards(fixture, *editor);
        return;
    }
    const QString head = changedMeanwhile ? "Changed" : command == "new" ? "New head" : "Marketing";
    if (command == "new") {
        QCOMPARE(fixture.head(1), "NEW|" + head + "|1");
        QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:102:-", "3:104:11"}));
        QCOMPARE(fixture.audit().size(), 1);
    } else if (command == "change") {
        QCOMPARE(fixture.head(1), "MKT2|" + head + "|1");
        QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:104:11"}));
        QCOMPARE(fixture.audit().size(), 1);
    } else if (command == "delete") {
        QCOMPARE(fixture.head(1), QString());
        QCOMPARE(fixture.links(1), QStringList());
        if (told.isEmpty())
            QVERIFY(!fixture.listedIds().contains("1"));
    } else {
        QCOMPARE(imported, told.isEmpty() ? 2 : 0);
        QCOMPARE(fixture.head(1), QString("NEW|New head|1"));
        QCOMPARE(fixture.head(2), QString("TWO|Second head|1"));
        QCOMPARE(fixture.links(2), QStringList{"1:104:11"});
    }
}

void ConnectionLossTest::editorLoadCut_data()
{
    QTest::addColumn<bool>("serverBack");
    QTest::newRow("connected again at once") << true;
    QTest::newRow("no connection") << false;
}

// The connection goes while a new head's editor reads its currencies. Made
// again at once, the read runs again and the editor opens with every
// currency; not made again, the editor does not open, and one box says why.
void ConnectionLossTest::editorLoadCut()
{
    QFETCH(bool, serverBack);
    HeadsFixture fixture;
    fixture.listHeads();
    throughProxy(fixture);
    Connection &own = fixture.session().adoConnection();
    bool cutting = true;
    own.setStatementWatcher([&](const QString &sql) {
        if (!sql.contains("acurrencymaster", Qt::CaseInsensitive) || !std::exchange(cutting, false))
            return;
        m_proxy->down();
        if (serverBack)
            m_proxy->up();
    });
    ModalScripts scripts;
    int currencies = -1;
    scripts.on("frmBudandTarget", [&](QDialog *editor) {
        currencies = editor->findChild<QComboBox *>("cbocurrency")->count();
        editor->done(QDialog::Rejected);
    });

    fixture.browser().cmdnew->click();
    own.setStatementWatcher({});
    QVERIFY(!cutting);

    if (serverBack) {
        QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
        QCOMPARE(currencies, 3);
        QCOMPARE(fixture.prompter().texts(), QStringList());
        QCOMPARE(errorLog(), QString());
        return;
    }
    QCOMPARE(scripts.shown(), QStringList());
    const QStringList texts = fixture.prompter().texts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.constFirst().startsWith("The connection to the database was lost, and it could not be made again"),
             qPrintable(texts.constFirst()));
    QVERIFY(own.isLost());
}

// A write outside a transaction right after the session ended is either
// done once on a new session or fails as lost and is not done; then the same
// write once more is done once.
void ConnectionLossTest::loneWriteOnALostSessionIsDoneOnceOrNotAtAll()
{
    HeadsFixture fixture;
    Connection &connection = fixture.session().adoConnection();
    const QString insert = QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                          "values (1, 1, 'X', 'X', 1)");
    terminateModuleSession(fixture);

    try {
        QCOMPARE(connection.execute(insert), 1);
    } catch (const AppError &error) {
        QCOMPARE(error.description(), ShownText::connectionLost);
        QVERIFY(connection.isLost());
        QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
        QCOMPARE(connection.execute(insert), 1);
    }
    QVERIFY(!connection.isLost());
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 1);
}

// The server has run a transaction's first statement when its session ends
// (once only, as a restart would): what it did goes with the session, and
// the statement runs again on a new one. The row is there once, and the
// transaction goes on and commits.
void ConnectionLossTest::firstStatementCutRunsOnceMoreOnANewSession()
{
    HeadsFixture fixture;
    Connection &connection = fixture.session().adoConnection();
    const bool mariaDb = onMariaDb(connection);
    const QString sessionId = mariaDb ? QStringLiteral("select connection_id()") : QStringLiteral("select pg_backend_pid()");
    fixture.db().exec("drop sequence if exists end_once");
    fixture.db().exec("create sequence end_once");
    endSessionOn(fixture, "after insert", "budgetmaster",
                 mariaDb ? QStringLiteral("nextval(end_once) = 1") : QStringLiteral("nextval('end_once') = 1"));
    const QString before = Recordset(connection, sessionId).text(0);
    const QString insert = QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                          "values (?, ?, ?, ?, ?)");
    {
        Transaction transaction(connection);
        Command(connection, insert).execute({1, 1, QStringLiteral("ONE"), QStringLiteral("First"), 1});
        Command(connection, insert).execute({1, 2, QStringLiteral("TWO"), QStringLiteral("Second"), 1});
        transaction.commit();
    }
    removeTrigger(fixture, "budgetmaster");
    fixture.db().exec("drop sequence end_once");
    QVERIFY(!connection.isLost());
    QVERIFY(Recordset(connection, sessionId).text(0) != before);
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster where BudgetCode = 'ONE'"), 1);
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 2);
}

// psqlODBC sends a statement with its values in one message: the session
// holds no statement prepared on the server, after a bound write and read alike.
void ConnectionLossTest::nothingIsPreparedOnTheServer()
{
    HeadsFixture fixture;
    Connection &connection = fixture.session().adoConnection();
    if (connection.server() != Connection::Server::PostgreSql)
        QSKIP("Only PostgreSQL lists the statements a session prepared.");
    Command(connection, QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                       "values (?, ?, ?, ?, ?)"))
        .execute({1, 1, QStringLiteral("X"), QStringLiteral("X"), 1});
    QCOMPARE(Recordset(connection, QStringLiteral("select BudgetCode from budgetmaster where BudgetID = ?"), {1}).text(0),
             QStringLiteral("X"));
    QCOMPARE(Recordset(connection, QStringLiteral("select count(*) from pg_prepared_statements")).text(0),
             QStringLiteral("0"));
}

QTEST_MAIN(ConnectionLossTest)
#include "tst_connectionloss.moc"
