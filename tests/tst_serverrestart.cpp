// The database server is restarted under the running program (stopped and
// started, every session ended), in the middle of a save, or stays down. The
// next command connects again and goes on; a save the restart cut is reported,
// leaves nothing behind and can be completed afterwards, written once; a
// server that stays down gives a clear message at once, every command tries
// again, and the program goes on when the server is back. Nothing of a cut
// transaction, and no rows still being read, move to the new session. Runs
// on a server whose stop and start the test command's environment names
// (ServerControl); the statements are those every engine of the suite takes.

#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "ServerControl.h"
#include "ShownTexts.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "editor/HeadSave.h"
#include "editor/frmBudandTarget.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/Session.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Kind = HeadsFixture::Kind;

const QString notReconnected = QStringLiteral("The connection to the database was lost, and it could not be made again: ");

// The commands a user may give after the server came back.
enum class UserCommand { ListRefill, Edit, SaveNew, SaveChange, Delete, ColumnWidth, Preview };

bool serverDid(const QString &failure)
{
    if (!failure.isEmpty())
        qWarning("%s", qPrintable(failure));
    return failure.isEmpty();
}

// A target head: its save also writes the audit trail's row.
void addMarketingHead(HeadsFixture &fixture)
{
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addLinks(1, {"1:101", "2:102:11"});
    fixture.listHeads();
    fixture.selectHead(1);
}

std::unique_ptr<frmBudandTarget> changedHeadEditor(HeadsFixture &fixture)
{
    auto editor = fixture.editor(QStringLiteral("E"));
    HeadsFixture::fillHeader(*editor, "MKT", "Marketing 2027", 1);
    HeadsFixture::addAccountLine(*editor, "101");
    HeadsFixture::addDepartmentLine(*editor, "102", "11");
    return editor;
}

QString reportPath(const QString &file)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports/") + file);
}

int auditRows(HeadsFixture &fixture)
{
    return fixture.db().count(QStringLiteral("select count(*) from atrailmark"));
}

}

Q_DECLARE_METATYPE(UserCommand)

class ServerRestartTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void nextCommandAfterARestart_data();
    void nextCommandAfterARestart();
    void restartInTheMiddleOfASave_data();
    void restartInTheMiddleOfASave();
    void serverThatStaysDown();
    void cutTransactionNeverReachesANewSession();
    void heldRowsKeepTheOldSession();

private:
    void runAndCheck(UserCommand command, HeadsFixture &fixture, frmBudandTarget &editor);
};

void ServerRestartTest::initTestCase()
{
    // The preview's reports stand beside the program, as the build lays them out.
    const QDir source(TestDatabase::sourcePath(QStringLiteral("reports")));
    QDir(QCoreApplication::applicationDirPath()).mkpath(QStringLiteral("reports"));
    for (const QString &file : source.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        QFile::remove(reportPath(file));
        QVERIFY(QFile::copy(source.filePath(file), reportPath(file)));
    }
}

void ServerRestartTest::init()
{
    if (!TestDatabase::onOdbc())
        QSKIP("A file database has no server to restart.");
    if (!ServerControl::available())
        QSKIP("The test command's environment does not say how to stop and start the server.");
}

// Whatever a failed test did, the suites after it find the server running.
void ServerRestartTest::cleanup()
{
    if (TestDatabase::onOdbc() && ServerControl::available())
        QVERIFY(serverDid(ServerControl::start()));
}

void ServerRestartTest::cleanupTestCase()
{
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")).removeRecursively();
}

void ServerRestartTest::nextCommandAfterARestart_data()
{
    QTest::addColumn<UserCommand>("command");
    QTest::newRow("list refill") << UserCommand::ListRefill;
    QTest::newRow("edit") << UserCommand::Edit;
    QTest::newRow("save of a new head, through the common data component") << UserCommand::SaveNew;
    QTest::newRow("save of a change, with the audit trail") << UserCommand::SaveChange;
    QTest::newRow("delete") << UserCommand::Delete;
    QTest::newRow("column width, through the grid settings") << UserCommand::ColumnWidth;
    QTest::newRow("preview, through the report engine") << UserCommand::Preview;
}

// The program does not know of the restart: the command's first statement
// finds the old session gone, and the command goes on as if nothing happened.
void ServerRestartTest::nextCommandAfterARestart()
{
    QFETCH(UserCommand, command);
    HeadsFixture fixture(Kind::Target);
    addMarketingHead(fixture);
    // An editor the user had open while the server restarted.
    auto editor = command == UserCommand::SaveNew ? fixture.newHeadEditor() : changedHeadEditor(fixture);

    QVERIFY(serverDid(ServerControl::stop()));
    QVERIFY(serverDid(ServerControl::start()));
    runAndCheck(command, fixture, *editor);

    QVERIFY(!fixture.session().adoConnection().isLost());
    // Still the one connection every holder was given.
    QCOMPARE(editor->commonDb().adocon(), fixture.session().gAdoCon);
}

void ServerRestartTest::runAndCheck(UserCommand command, HeadsFixture &fixture, frmBudandTarget &editor)
{
    ModalScripts scripts;
    QString shownCode;
    switch (command) {
    case UserCommand::ListRefill:
        fixture.listHeads();
        QCOMPARE(fixture.browser().FlexMaster->Rows(), 2);
        QCOMPARE(fixture.browser().FlexMaster->TextMatrix(1, 1), QStringLiteral("MKT"));
        break;
    case UserCommand::Edit:
        scripts.on("frmBudandTarget", [&](QDialog *dialog) {
            shownCode = static_cast<frmBudandTarget *>(dialog)->txtBudgetcode->text();
            dialog->reject();
        });
        fixture.browser().CmdEdit->click();
        QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
        QCOMPARE(shownCode, QStringLiteral("MKT"));
        break;
    case UserCommand::SaveNew:
        QCOMPARE(HeadSave(fixture.session(), editor).run(), HeadSave::Outcome::Saved);
        QCOMPARE(fixture.head(2), QStringLiteral("NEW|New head|1"));
        QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:102:-", "3:104:11"}));
        QCOMPARE(auditRows(fixture), 1);
        break;
    case UserCommand::SaveChange:
        QCOMPARE(HeadSave(fixture.session(), editor).run(), HeadSave::Outcome::Saved);
        QCOMPARE(fixture.head(1), QStringLiteral("MKT|Marketing 2027|1"));
        QCOMPARE(auditRows(fixture), 1);
        break;
    case UserCommand::Delete:
        fixture.prompter().answer(MsgResult::Yes);
        fixture.browser().CmdDelete->click();
        QCOMPARE(fixture.head(1), QString());
        QCOMPARE(fixture.links(1), QStringList());
        // Only the confirmation was asked.
        QCOMPARE(fixture.prompter().prompts().size(), 1);
        return;
    case UserCommand::ColumnWidth:
        // As a drag of the column's edge ends.
        fixture.browser().FlexMaster->setColWidth(1, 2000);
        emit fixture.browser().FlexMaster->colWidthChanged(1);
        QCOMPARE(fixture.db().value("select colwidth from agridsettings where colindex = 1"),
                 QString::number(fixture.browser().FlexMaster->ColWidth(1)));
        break;
    case UserCommand::Preview:
        scripts.on("ReportPreviewWindow", [](QDialog *window) { window->findChild<QAction *>("close")->trigger(); });
        fixture.browser().cmdPreview->click();
        QCOMPARE(scripts.shown(), QStringList{"ReportPreviewWindow"});
        break;
    }
    QCOMPARE(fixture.prompter().texts(), QStringList());
}

void ServerRestartTest::restartInTheMiddleOfASave_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("new head: the audit row and the head row written") << false;
    QTest::newRow("change: the audit row and the head row written") << true;
}

// Another user holds the line the save writes next, so the save waits in the
// middle; the server stops under it and starts again. OK pressed again then
// saves the head with every check of the save, the stale-edit check included,
// and writes each row once.
void ServerRestartTest::restartInTheMiddleOfASave()
{
    QFETCH(bool, change);
    HeadsFixture fixture(Kind::Target);
    addMarketingHead(fixture);
    auto editor = change ? changedHeadEditor(fixture) : fixture.newHeadEditor();
    const QStringList before = fixture.snapshot();

    HeadSave::Outcome outcome = HeadSave::Outcome::Saved;
    std::atomic<bool> stopped{false};
    {
        Connection &other = fixture.db().connection();
        Transaction holding(other);
        if (change)
            Recordset(other, "select tacAccountID from targetaccountslink where tacCompanyID = 1 and tacTargetID = 1 "
                             "and tacDetailID = 2 for update");
        else
            other.execute("insert into targetaccountslink (tacCompanyID, tacTargetID, tacDetailID, tacAccountID) "
                          "values (1, 2, 2, 103)");
        // Time enough for the save to reach the held line, far less than the command time-out.
        std::thread stopper([&] {
            QThread::msleep(2000);
            stopped = serverDid(ServerControl::stop());
        });
        outcome = HeadSave(fixture.session(), *editor).run();
        stopper.join();
    }
    QVERIFY(stopped);
    QVERIFY(serverDid(ServerControl::start()));

    QCOMPARE(outcome, HeadSave::Outcome::Stopped);
    QVERIFY(editor->cmdOK->isEnabled());
    QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::connectionLost});
    QCOMPARE(fixture.snapshot(), before);

    fixture.prompter().clear();
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);
    QCOMPARE(fixture.prompter().texts(), QStringList());
    QVERIFY(!editor->cmdOK->isEnabled());
    if (change) {
        QCOMPARE(fixture.head(1), QStringLiteral("MKT|Marketing 2027|1"));
        QCOMPARE(fixture.links(1), (QStringList{"1:101:-", "2:102:11"}));
    } else {
        QCOMPARE(fixture.head(2), QStringLiteral("NEW|New head|1"));
        QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:102:-", "3:104:11"}));
    }
    QCOMPARE(fixture.db().count("select count(*) from targetmaster"), change ? 1 : 2);
    QCOMPARE(auditRows(fixture), 1);
}

// Each command tries to connect once and says that it could not, without
// waiting; the editor keeps what was entered and saves it once the server is
// back, and the browser's commands work again as well.
void ServerRestartTest::serverThatStaysDown()
{
    HeadsFixture fixture(Kind::Target);
    addMarketingHead(fixture);
    auto editor = fixture.newHeadEditor();
    QVERIFY(serverDid(ServerControl::stop()));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        fixture.prompter().clear();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Stopped);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        const QStringList texts = fixture.prompter().texts();
        QCOMPARE(texts.size(), 1);   // the error report's
        QVERIFY2(texts[0].startsWith(notReconnected), qPrintable(texts[0]));
        QVERIFY(editor->cmdOK->isEnabled());
        QCOMPARE(editor->txtBudgetcode->text(), QStringLiteral("NEW"));
    }
    QVERIFY(serverDid(ServerControl::start()));
    fixture.prompter().clear();
    QCOMPARE(HeadSave(fixture.session(), *editor).run(), HeadSave::Outcome::Saved);
    QCOMPARE(fixture.prompter().texts(), QStringList());
    QCOMPARE(fixture.head(2), QStringLiteral("NEW|New head|1"));
    QCOMPARE(fixture.db().count("select count(*) from targetmaster"), 2);
    QCOMPARE(auditRows(fixture), 1);
    editor.reset();

    QVERIFY(serverDid(ServerControl::stop()));
    fixture.prompter().clear();
    ModalScripts scripts;
    scripts.on("frmBudandTarget", [](QDialog *dialog) { dialog->reject(); });
    fixture.browser().CmdEdit->click();
    QCOMPARE(scripts.shown(), QStringList());
    QVERIFY(!fixture.prompter().texts().isEmpty());
    QVERIFY2(fixture.prompter().texts().constFirst().startsWith(notReconnected),
             qPrintable(fixture.prompter().texts().constFirst()));
    QVERIFY(serverDid(ServerControl::start()));
    fixture.prompter().clear();
    fixture.browser().CmdEdit->click();
    QCOMPARE(scripts.shown(), QStringList{"frmBudandTarget"});
    QCOMPARE(fixture.prompter().texts(), QStringList());
}

// Until the guard of the transaction the restart cut has ended it, every
// statement in it fails, the server being back or not: none of them may be
// written on a new session on its own, outside the transaction.
void ServerRestartTest::cutTransactionNeverReachesANewSession()
{
    HeadsFixture fixture;
    Connection &connection = fixture.session().adoConnection();
    const QString insert = QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                                          "values (1, %1, 'C%1', 'Head %1', 1)");
    {
        Transaction transaction(connection);
        connection.execute(insert.arg(1));
        QVERIFY(serverDid(ServerControl::stop()));
        QVERIFY(serverDid(ServerControl::start()));
        for (int id : {2, 3}) {
            try {
                connection.execute(insert.arg(id));
                QFAIL("a statement of the cut transaction ran");
            } catch (const AppError &error) {
                QCOMPARE(error.number(), ErrorNumber::ConnectionFailed);
                QCOMPARE(error.description(), ShownText::connectionLost);
            }
        }
        QVERIFY(connection.inTransaction());
    }
    QCOMPARE(fixture.db().count("select count(*) from budgetmaster"), 0);
    connection.execute(insert.arg(4));
    QCOMPARE(fixture.db().value("select BudgetCode from budgetmaster"), QStringLiteral("C4"));
}

// Rows still being read when the session went stay with it: a read in the
// same command fails rather than open the connection again under them, and
// the first read after they are let go connects again.
void ServerRestartTest::heldRowsKeepTheOldSession()
{
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    Connection &connection = fixture.session().adoConnection();
    auto held = std::make_unique<Recordset>(connection, QStringLiteral("select BudgetCode from budgetmaster"));
    QVERIFY(serverDid(ServerControl::stop()));
    QVERIFY(serverDid(ServerControl::start()));
    try {
        Recordset(connection, QStringLiteral("select BudgetHead from budgetmaster"));
        QFAIL("the connection was opened again under rows still held");
    } catch (const AppError &error) {
        QCOMPARE(error.description(), ShownText::connectionLost);
    }
    held.reset();
    QCOMPARE(Recordset(connection, QStringLiteral("select BudgetHead from budgetmaster")).text(0),
             QStringLiteral("Marketing"));
}

QTEST_MAIN(ServerRestartTest)
#include "tst_serverrestart.moc"
