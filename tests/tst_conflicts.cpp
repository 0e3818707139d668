#include "HeadsFixture.h"
#include "ShownTexts.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/ConflictRetry.h"
#include "data/HeadKind.h"
#include "data/Connection.h"
#include "data/ProgIds.h"
#include "data/Recordset.h"
#include "editor/HeadSave.h"
#include "masters/HeadCatalogue.h"
#include "masters/HeadFileFormat.h"
#include "masters/HeadImport.h"
#include "masters/frmMaster.h"
#include "editor/frmBudandTarget.h"
#include "base/ComponentRegistry.h"
#include "session/Session.h"
#include "suite/ErrorDetails.h"
#include "suite/clscommondb.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <functional>
#include <stdexcept>
#include <utility>
#include <memory>

Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;

// MariaDB: the kind's code and head columns in another collation, as a suite's
// own database may have them, their unique indexes kept.
void collateHeadColumns(TestDatabase &db, const HeadKind &kind, const QString &collation)
{
    db.exec(QString("alter table %1 modify %2 varchar(50) collate %4 not null, "
                    "modify %3 varchar(100) collate %4 not null")
                .arg(kind.table, kind.codeColumn, kind.headColumn, collation));
}

// The common data component of a save: while a new head's id is read, inside
// the save's transaction, 'meanwhile' runs first (another user's doing).
class Meanwhile : public clscommondb
{
public:
    explicit Meanwhile(std::function<void()> meanwhile)
        : m_meanwhile(std::move(meanwhile))
    {
    }

    double fnGetNextMaxNo(const QString &column, const QString &condition, const QVariantList &values) override
    {
        m_meanwhile();
        return clscommondb::fnGetNextMaxNo(column, condition, values);
    }

private:
    std::function<void()> m_meanwhile;
};

// What a server reports of a transaction it ended as the loser of a conflict.
AppError conflict()
{
    return AppError(ErrorNumber::StatementFailed, QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"),
                    QStringLiteral("[ma-3.1.15]Deadlock found when trying to get lock; try restarting transaction"),
                    AppError::Cause::Conflict);
}

}

// Writes that another user's transaction cut at the same moment are run again
// whole; a unique index that refuses a code or head gets the save's own words.
class ConflictsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void conflictRunsTheSaveAgain_data();
    void conflictRunsTheSaveAgain();
    void realDeadlockRunsTheSaveAgain();
    void uniqueIndexBacksTheCheck_data();
    void uniqueIndexBacksTheCheck();
    void accentedTwinSavesBesideTheIndex_data();
    void accentedTwinSavesBesideTheIndex();
    void fileTwinsAsTheServerCompares_data();
    void fileTwinsAsTheServerCompares();
    void uniqueIndexBacksTheImport_data();
    void uniqueIndexBacksTheImport();
    void serverConflictRunsDeleteAndImportAgain_data();
    void serverConflictRunsDeleteAndImportAgain();
};

void ConflictsTest::init()
{
    QFile::remove(ErrorDetails::logFilePath());
}

void ConflictsTest::conflictRunsTheSaveAgain_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("conflicts");
    QTest::newRow("budget, once") << Kind::Budget << 1;
    QTest::newRow("target, as often as it is run again") << Kind::Target << ConflictRetry::MaxRuns - 1;
    QTest::newRow("budget, every time") << Kind::Budget << ConflictRetry::MaxRuns;
    QTest::newRow("target, every time") << Kind::Target << ConflictRetry::MaxRuns;
}

// Each run goes back whole, its audit record too; the user sees nothing of the
// runs that conflicted, and when every run does, one message and no error report.
void ConflictsTest::conflictRunsTheSaveAgain()
{
    QFETCH(Kind, kind);
    QFETCH(int, conflicts);
    HeadsFixture fixture(kind);
    fixture.addHead(1, "MKT", "Marketing");
    fixture.listHeads();
    const QStringList before = fixture.snapshot();
    int left = conflicts;
    ComponentRegistry::instance().add(ProgId::CommonDb, [&left] {
        return std::make_unique<Meanwhile>([&left] {
            if (left > 0) {
                --left;
                throw conflict();
            }
        });
    });
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, "ADM", "Administration", 2);
    HeadsFixture::addAccountLine(*editor, "101");
    HeadsFixture::addDepartmentLine(*editor, "102", "11");
    const int runsAgain = ConflictRetry::runsAgain();

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    QCOMPARE(left, 0);
    QCOMPARE(ConflictRetry::runsAgain() - runsAgain, std::min(conflicts, ConflictRetry::MaxRuns - 1));
    if (conflicts == ConflictRetry::MaxRuns) {
        QCOMPARE(outcome, HeadSave::Outcome::Stopped);
        QCOMPARE(fixture.prompter().texts(), QStringList{ShownText::conflictsUsedUp});
        QCOMPARE(fixture.snapshot(), before);
        QVERIFY(editor->cmdOK->isEnabled());
        QCOMPARE(errorLog(), QString());
        return;
    }
    QCOMPARE(outcome, HeadSave::Outcome::Saved);
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QCOMPARE(fixture.head(2), QString("ADM|Administration|2"));
    QCOMPARE(fixture.links(2), (QStringList{"1:101:-", "2:102:11"}));
    QCOMPARE(fixture.db().count("select count(*) from atrailmark"), kind == Kind::Target ? 1 : 0);
}

// Another user's transaction has written a head with the id this user's save
// is about to take, and asks for the company's lock, which the save holds;
// the save's insert then waits for that user's head: a deadlock, which the
// server ends. Made to end the save (PostgreSQL ends the first waiter whose
// deadlock time-out finds the cycle; MariaDB the transaction that has done less), which runs again
// once the other user's transaction is over, and saves.
void ConflictsTest::realDeadlockRunsTheSaveAgain()
{
    if (!TestDatabase::onOdbc())
        QSKIP("SQLite's writers wait for each other before they begin: no deadlock");
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.listHeads();

    const ConnectionTarget target = fixture.db().target();
    QSemaphore holding;
    QSemaphore go;
    QString otherUsersFailure;
    std::unique_ptr<QThread> otherUser(QThread::create([&] {
        try {
            Connection connection;
            connection.open(target);
            connection.beginTrans();
            // Work of its own, so that MariaDB ends the save rather than this.
            connection.execute("update acurrencymaster set Symbol = Symbol || 'x'");
            connection.execute("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                               "values (1, 2, 'OTH', 'Other head', 1)");
            holding.release();
            if (!go.tryAcquire(1, 30000))
                throw std::runtime_error("the save did not come");
            // PostgreSQL: the save waits first, so that its deadlock time-out runs out first.
            if (connection.server() == Connection::Server::PostgreSql) {
                for (int step = 0; step < 200; ++step) {
                    Recordset waiting(connection, "select count(*) from pg_stat_activity where wait_event_type = 'Lock' "
                                                  "and pid <> pg_backend_pid()");
                    if (waiting.text(0) != "0")
                        break;
                    QThread::msleep(50);
                }
            }
            QThread::msleep(100);
            connection.execute("select companyid from acompanymaster where companyid = 1 for update");
            QThread::msleep(300);
            connection.rollbackTrans();
        } catch (const std::exception &error) {
            otherUsersFailure = QString::fromUtf8(error.what());
            holding.release();
        }
    }));
    otherUser->start();
    QVERIFY(holding.tryAcquire(1, 30000));
    bool first = true;
    ComponentRegistry::instance().add(ProgId::CommonDb, [&] {
        return std::make_unique<Meanwhile>([&] {
            if (!std::exchange(first, false))
                return;
            go.release();
        });
    });
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, "ADM", "Administration", 1);
    HeadsFixture::addAccountLine(*editor, "101");
    const int runsAgain = ConflictRetry::runsAgain();

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    QVERIFY(otherUser->wait(60000));
    QCOMPARE(otherUsersFailure, QString());
    QCOMPARE(outcome, HeadSave::Outcome::Saved);
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QVERIFY(ConflictRetry::runsAgain() > runsAgain);
    QCOMPARE(fixture.head(2), QString("ADM|Administration|1"));
    QCOMPARE(fixture.links(2), QStringList{"1:101:-"});
    QCOMPARE(fixture.db().value("select Symbol from acurrencymaster where currencyid = 1"), QString("Rs"));
}

void ConflictsTest::uniqueIndexBacksTheCheck_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("committed");   // another user's, else written in the save's own transaction
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("message");
    // The row that meets the save's is 7 "adm" "Administration".
    QTest::newRow("budget code, another user's") << Kind::Budget << true << "ADM" << "Other" << "Budget code already existed";
    QTest::newRow("budget head, another user's") << Kind::Budget << true << "X1" << "ADMINISTRATION"
                                                 << "Budget head already existed";
    QTest::newRow("target code, another user's") << Kind::Target << true << "Adm" << "Other" << "Target code already existed";
    QTest::newRow("target head, another user's") << Kind::Target << true << "X1" << "administration"
                                                 << "Target head already existed";
    QTest::newRow("budget code, gone again") << Kind::Budget << false << "ADM" << "Other" << "";
    QTest::newRow("target head, gone again") << Kind::Target << false << "X1" << "Administration" << "";
}

// A head with the code or head appears after the save's check and before its
// insert. Where another user committed it, the server's unique index refuses
// the save, which runs again and tells the user as its check does. Where the
// row goes with the save's own transaction, the save runs again and saves.
void ConflictsTest::uniqueIndexBacksTheCheck()
{
    QFETCH(Kind, kind);
    QFETCH(bool, committed);
    QFETCH(QString, code);
    QFETCH(QString, head);
    QFETCH(QString, message);
    if (committed && !TestDatabase::onOdbc())
        QSKIP("SQLite lets no other user write while the save's transaction is open");
    HeadsFixture fixture(kind);
    fixture.addHead(1, "MKT", "Marketing");
    fixture.listHeads();
    const QString insert = QString("insert into %1 (CompanyID, %2, %3, %4, %5) values (1, 7, 'adm', 'Administration', 1)")
                               .arg(fixture.masterTable(), fixture.idColumn(), fixture.headKind().codeColumn,
                                    fixture.headKind().headColumn, fixture.currencyColumn());
    std::unique_ptr<Connection> otherUser;
    if (committed) {
        otherUser = std::make_unique<Connection>();
        otherUser->open(fixture.db().target());
    }
    bool once = true;
    Connection &own = fixture.session().adoConnection();
    ComponentRegistry::instance().add(ProgId::CommonDb, [&] {
        return std::make_unique<Meanwhile>([&] {
            if (std::exchange(once, false))
                (committed ? *otherUser : own).execute(insert);
        });
    });
    auto editor = fixture.editor("N");
    HeadsFixture::fillHeader(*editor, code, head, 1);
    HeadsFixture::addAccountLine(*editor, "101");

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    QCOMPARE(errorLog(), QString());
    if (message.isEmpty()) {
        QCOMPARE(outcome, HeadSave::Outcome::Saved);
        QVERIFY(fixture.prompter().prompts().isEmpty());
        QCOMPARE(fixture.db().count(QString("select count(*) from %1").arg(fixture.masterTable())), 2);
        return;
    }
    QCOMPARE(outcome, HeadSave::Outcome::Stopped);
    QCOMPARE(fixture.prompter().texts(), QStringList{message});
    QCOMPARE(fixture.db().count(QString("select count(*) from %1").arg(fixture.masterTable())), 2);
    QCOMPARE(fixture.db().count(QString("select count(*) from %1").arg(fixture.linkTable())), 0);
}

void ConflictsTest::accentedTwinSavesBesideTheIndex_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("command");     // "new", "change" (of 2 "MKT" "Marketing") or "import"
    QTest::addColumn<bool>("general");        // the columns altered to MariaDB's utf8mb4_general_ci
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("taken");       // "code", "head", both, none, or "server": as the server compares
    // Beside 1 "ADM" "Administration" and 3 "CAFÉ" "Café Costs". Our schemas
    // compare without regard to case but with accents (SQLite's NOCASE folds
    // only ASCII letters, PostgreSQL's citext as the database's locale
    // does); utf8mb4_general_ci compares accented and plain letters as equal.
    struct Case
    {
        const char *name;
        QString code;
        QString head;
        const char *taken;
        const char *takenUnderGeneral;
    };
    const QList<Case> cases{
        {"code in other letters", "adm", "Other", "code", "code"},
        {"code with an accent", QString("\u00c1DM"), "Other", "", "code"},
        {"code with an accent in other letters", QString("\u00e1dm"), "Other", "", "code"},
        {"plain code beside an accented one", "CAFE", "Other", "", "code"},
        {"head with an accent", "X1", QString("Administr\u00e1tion"), "", "head"},
        {"head in other letters", "X1", "ADMINISTRATION", "head", "head"},
        {"accented code in other letters, and its head", QString("caf\u00e9"), QString("Caf\u00e9 Costs"), "server",
         "code head"},
        {"plain", "ADM2", "Admin", "", ""},
    };
    for (const bool general : {false, true}) {
        for (const Case &c : cases) {
            for (const auto &[kind, command] : {std::pair{Kind::Budget, "new"}, std::pair{Kind::Target, "new"},
                                                std::pair{Kind::Budget, "change"}, std::pair{Kind::Target, "change"},
                                                std::pair{Kind::Budget, "import"}, std::pair{Kind::Target, "import"}}) {
                QTest::addRow("%s, %s %s%s", c.name, kind == Kind::Budget ? "budget" : "target", command,
                              general ? ", general_ci" : "")
                    << kind << QString(command) << general << c.code << c.head
                    << QString(general ? c.takenUnderGeneral : c.taken);
            }
        }
    }
}

// A head is refused as taken exactly where the server's own comparison finds
// its code or head in the company, as the server's unique index compares too:
// never let through to meet the index, which would end in the message of
// other users' changes, run after run, nor refused where the index would take
// it. The save, a change and the import alike; nothing is stored twice.
void ConflictsTest::accentedTwinSavesBesideTheIndex()
{
    QFETCH(Kind, kind);
    QFETCH(QString, command);
    QFETCH(bool, general);
    QFETCH(QString, code);
    QFETCH(QString, head);
    QFETCH(QString, taken);
    HeadsFixture fixture(kind);
    const HeadKind &headKind = fixture.headKind();
    TestDatabase &db = fixture.db();
    if (general) {
        if (db.connection().server() != Connection::Server::MariaDb)
            QSKIP("utf8mb4_general_ci is MariaDB's");
        // As a suite's own database may have it, the unique indexes kept.
        collateHeadColumns(db, headKind, "utf8mb4_general_ci");
        QCOMPARE(db.count(QString("select count(*) from information_schema.statistics where table_schema = database() "
                                  "and table_name = '%1' and non_unique = 0 and column_name in ('%2', '%3')")
                              .arg(headKind.table, headKind.codeColumn, headKind.headColumn)),
                 2);
    }
    fixture.addHead(1, "ADM", "Administration");
    fixture.addHead(3, QString("CAF\u00c9"), QString("Caf\u00e9 Costs"));
    const bool change = command == "change";
    if (change)
        fixture.addHead(2, "MKT", "Marketing");
    if (taken == "server") {
        // What the server's comparison says, where it depends on its locale.
        const auto held = [&](const QString &column, const QString &value) {
            return Recordset(db.connection(), QString("select count(*) from %1 where CompanyID = 1 and %2 = ?")
                                                  .arg(headKind.table, column),
                             {value})
                       .field(0)
                       .toInt()
                > 0;
        };
        taken = QString(held(headKind.codeColumn, code) ? "code " : "") + (held(headKind.headColumn, head) ? "head" : "");
    }
    const bool codeTaken = taken.contains("code");
    const bool headTaken = taken.contains("head");
    const int heads = change ? 3 : 2;

    if (command == "import") {
        db.exec("insert into asettings (companyid) values (1)");
        QTemporaryDir dir;
        QFile file(dir.filePath("heads.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write((HeadFileFormat::title(headKind) + "\r\nCode,Head,Currency,Line kind,Account,Department\r\n"
                    + "NEW,New head,Rupee,Account-wise,Sales,\r\n" + code + "," + head + ",Rupee,Account-wise,Rent,\r\n")
                       .toUtf8());
        file.close();
        HeadImport importer(fixture.session(), headKind);
        const int imported = importer.run(file.fileName());
        QStringList problems;
        if (codeTaken)
            problems << "line 4: " + ShownText::codeTaken(headKind.word) + ": \"" + code + "\"";
        if (headTaken)
            problems << "line 4: " + ShownText::headTaken(headKind.word) + ": \"" + head + "\"";
        QCOMPARE(importer.problems(), problems);
        QCOMPARE(imported, problems.isEmpty() ? 2 : 0);
        QCOMPARE(db.count(QString("select count(*) from %1").arg(headKind.table)), heads + imported);
        QCOMPARE(errorLog(), QString());
        return;
    }

    fixture.listHeads();
    if (change)
        fixture.selectHead(2);
    auto editor = fixture.editor(change ? "E" : "N");
    HeadsFixture::fillHeader(*editor, code, head, 1);
    HeadsFixture::addAccountLine(*editor, "101");

    const HeadSave::Outcome outcome = HeadSave(fixture.session(), *editor).run();

    const QString message = codeTaken ? ShownText::codeTaken(headKind.word)
        : headTaken                   ? (change ? ShownText::changedHeadTaken(headKind.word) : ShownText::headTaken(headKind.word))
                                      : QString();
    QCOMPARE(fixture.prompter().texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(outcome, message.isEmpty() ? HeadSave::Outcome::Saved : HeadSave::Outcome::Stopped);
    QCOMPARE(errorLog(), QString());
    QCOMPARE(db.count(QString("select count(*) from %1").arg(headKind.table)),
             heads + (message.isEmpty() && !change ? 1 : 0));
    if (change)
        QCOMPARE(fixture.head(2), message.isEmpty() ? code + "|" + head + "|1" : QString("MKT|Marketing|1"));
}

void ConflictsTest::fileTwinsAsTheServerCompares_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("schema");   // "ours", "general_ci" (MariaDB's, indexes kept) or "plain"
    QTest::addColumn<QStringList>("rows");   // "code|head" of the file's heads, from line 3
    QTest::addColumn<QStringList>("problems");   // {word} the kind's word, {codeTaken} its message
    // Whether the unique index refuses the file once, so that the import runs
    // again with every two texts compared.
    QTest::addColumn<bool>("refusedOnce");
    // Beside 1 "ADM" "Administration". Our schemas and plain columns (binary,
    // no unique indexes) tell accented letters from plain ones; under
    // utf8mb4_general_ci "CAFE" and "CAFÉ" are one text.
    struct Case
    {
        const char *name;
        QStringList rows;
        QStringList problems;
        QStringList problemsUnderGeneral;
        bool refusedUnderGeneral = false;
    };
    const QString cafeAccented = QString("CAF\u00c9");
    // More heads between two twins than the server is asked about at once.
    QStringList farApart{"CAFE|Coffee"};
    for (int head = 1; head <= 2 * HeadCatalogue::HeadsPerStatement; ++head)
        farApart.append(QString("K%1|Head %1").arg(head));
    farApart.append(cafeAccented + "|Tea");
    // Under utf8mb4_general_ci "ß" is "s": one text whose letters differ
    // more than the check looks for at first, found once the index refuses it.
    QStringList writtenOut{"STRASE|Road"};
    for (int head = 1; head <= HeadCatalogue::HeadsPerStatement + 100; ++head)
        writtenOut.append(QString("STRASEA%1|Head %1").arg(head));
    writtenOut.append(QString("STRA\u00dfE|Street"));
    const QList<Case> cases{
        {"codes one text only to the server", {"CAFE|Coffee", cafeAccented + "|Tea"}, {},
         {"line 4: {word} code \"" + cafeAccented + "\" is also on line 3"}},
        {"heads one text only to the server", {"K1|Cafe Costs", QString("K2|Caf\u00e9 Costs")}, {},
         {QString("line 4: {word} head \"Caf\u00e9 Costs\" is also on line 3")}},
        {"a stored code and two texts of the file one with it", {QString("\u00c1DM|Other one"), "Adm|Other two"},
         {"line 4: {codeTaken}: \"Adm\""},
         {QString("line 3: {codeTaken}: \"\u00c1DM\""), QString("line 4: {word} code \"Adm\" is also on line 3")}},
        {"codes one text only to the server, far apart", farApart, {},
         {"line " + QString::number(farApart.size() + 2) + ": {word} code \"" + cafeAccented + "\" is also on line 3"}},
        {"codes one text only to the server, far apart and letters written out", writtenOut, {},
         {"line " + QString::number(writtenOut.size() + 2) + QString(": {word} code \"STRA\u00dfE\" is also on line 3")},
         true},
        {"a code and a head inside another", {"CAF|Cafe", "CAFE|Cafe Costs", "CAFES|Caf"}, {}, {}},
        {"codes and heads in other letters",
         {"cafe|Coffee", "K1|Tea", "CAFE|TEA", cafeAccented + "|COFFEE"},
         {"line 5: {word} code \"CAFE\" is also on line 3", "line 5: {word} head \"TEA\" is also on line 4",
          "line 6: {word} head \"COFFEE\" is also on line 3"},
         {"line 5: {word} code \"CAFE\" is also on line 3", "line 5: {word} head \"TEA\" is also on line 4",
          "line 6: {word} code \"" + cafeAccented + "\" is also on line 5",
          "line 6: {word} head \"COFFEE\" is also on line 3"}},
    };
    for (const QString &schema : {QString("ours"), QString("general_ci"), QString("plain")}) {
        for (const Case &c : cases) {
            for (const Kind kind : {Kind::Budget, Kind::Target}) {
                QStringList problems = schema == "general_ci" ? c.problemsUnderGeneral : c.problems;
                // Plain columns compare letter case too: only the program's rule finds those.
                if (schema == "plain" && QString(c.name).startsWith("a stored code"))
                    problems.clear();
                QTest::addRow("%s, %s, %s", c.name, kind == Kind::Budget ? "budget" : "target", qPrintable(schema))
                    << kind << schema << c.rows << problems << (schema == "general_ci" && c.refusedUnderGeneral);
            }
        }
    }
}

// The file's own codes and heads are twice in it where the program's rule or
// the server's comparison finds them one text, each line after the first
// told as such, with the line of the one before: never let through to meet
// the unique index (which would end in the message of other users' changes,
// run after run), nor stored twice where there is none; a stored head is
// reported on each line that has its code. Nothing is stored of a refused file.
void ConflictsTest::fileTwinsAsTheServerCompares()
{
    QFETCH(Kind, kind);
    QFETCH(QString, schema);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, problems);
    QFETCH(bool, refusedOnce);
    HeadsFixture fixture(kind);
    const HeadKind &headKind = fixture.headKind();
    TestDatabase &db = fixture.db();
    const Connection::Server server = db.connection().server();
    if (schema == "general_ci") {
        if (server != Connection::Server::MariaDb)
            QSKIP("utf8mb4_general_ci is MariaDB's");
        collateHeadColumns(db, headKind, "utf8mb4_general_ci");
    } else if (schema == "plain") {
        db.dropHeadIndexes();
        if (server == Connection::Server::MariaDb) {
            collateHeadColumns(db, headKind, "utf8mb4_bin");
        } else if (server == Connection::Server::PostgreSql) {
            db.exec(QString("alter table %1 alter column %2 type text, alter column %3 type text")
                        .arg(headKind.table, headKind.codeColumn, headKind.headColumn));
        } else {
            db.exec(QString("drop table %1").arg(headKind.table));
            db.exec(QString("create table %1 (CompanyID integer not null, %2 integer not null, %3 varchar(50) not null, "
                            "%4 varchar(100) not null, %5 integer, primary key (CompanyID, %2))")
                        .arg(headKind.table, headKind.idColumn, headKind.codeColumn, headKind.headColumn,
                             headKind.currencyColumn));
        }
    }
    fixture.addHead(1, "ADM", "Administration");
    db.exec("insert into asettings (companyid) values (1)");
    QString content = HeadFileFormat::title(headKind) + "\r\nCode,Head,Currency,Line kind,Account,Department\r\n";
    for (const QString &row : rows)
        content += row.section('|', 0, 0) + "," + row.section('|', 1) + ",Rupee,Account-wise,Rent,\r\n";
    QTemporaryDir dir;
    QFile file(dir.filePath("heads.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
    file.close();
    const QString word = kind == Kind::Budget ? QString("Budget") : QString("Target");
    problems.replaceInStrings("{codeTaken}", ShownText::codeTaken(word));
    problems.replaceInStrings("{word}", word);
    const int runsAgain = ConflictRetry::runsAgain();

    HeadImport importer(fixture.session(), headKind);
    const int imported = importer.run(file.fileName());

    QCOMPARE(importer.problems(), problems);
    QCOMPARE(ConflictRetry::runsAgain(), runsAgain + (refusedOnce ? 1 : 0));
    QCOMPARE(errorLog(), QString());
    QCOMPARE(imported, problems.isEmpty() ? int(rows.size()) : 0);
    QCOMPARE(db.count(QString("select count(*) from %1").arg(headKind.table)), 1 + imported);
}

void ConflictsTest::uniqueIndexBacksTheImport_data()
{
    QTest::addColumn<bool>("committed");   // another user's, else written in the import's own transaction
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("taken");    // what the refusal names; empty when the import runs again and imports
    // The row that meets the import's is 7 "adm" "Administration".
    QTest::newRow("code, another user's") << true << "ADM" << "Other" << ShownText::codeTaken("Budget");
    QTest::newRow("head in other letters, another user's") << true << "X1" << "ADMINISTRATION"
                                                           << ShownText::headTaken("Budget");
    QTest::newRow("code, gone again") << false << "ADM" << "Other" << "";
}

// Between the import's check and its insert, a head with a code or head of the
// file appears. Where another user committed it, the unique index refuses the
// insert; the import runs again, and its check refuses the file in its own
// words, the same as a later import of the file is told, writing nothing of
// any head of it. Where the row goes with the import's own transaction, the
// import runs again and imports.
void ConflictsTest::uniqueIndexBacksTheImport()
{
    QFETCH(bool, committed);
    QFETCH(QString, code);
    QFETCH(QString, head);
    QFETCH(QString, taken);
    if (committed && !TestDatabase::onOdbc())
        QSKIP("SQLite lets no other user write while the import's transaction is open");
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    TestDatabase &db = fixture.db();
    // The import's accounts may be picked.
    db.exec("insert into asettings (companyid) values (1)");
    const QString insert = "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                           "values (1, 7, 'adm', 'Administration', 1)";
    std::unique_ptr<Connection> otherUser;
    if (committed) {
        otherUser = std::make_unique<Connection>();
        otherUser->open(db.target());
    }
    Connection &own = fixture.session().adoConnection();
    bool once = true;
    own.setStatementWatcher([&](const QString &sql) {
        if (sql.startsWith("insert into budgetmaster", Qt::CaseInsensitive) && std::exchange(once, false))
            (committed ? *otherUser : own).execute(insert);
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("heads.csv");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(("Budget heads\r\nCode,Head,Currency,Line kind,Account,Department\r\n"
                "NEW,New head,Rupee,Account-wise,Sales,\r\n"
                + code + "," + head + ",Rupee,Account-wise,Rent,\r\n").toUtf8());
    file.close();

    HeadImport importer(fixture.session(), fixture.headKind());
    const int imported = importer.run(path);
    own.setStatementWatcher({});

    QVERIFY(!once);
    QCOMPARE(errorLog(), QString());
    QVERIFY(!own.inTransaction());
    if (taken.isEmpty()) {
        QCOMPARE(imported, 2);
        QCOMPARE(fixture.head(3), code + "|" + head + "|1");
        QCOMPARE(db.count("select count(*) from budgetmaster"), 3);
        return;
    }
    QCOMPARE(imported, 0);
    const QString refusal = importer.refusal();
    QVERIFY2(refusal.contains(taken + ": "), qPrintable(refusal));
    QCOMPARE(db.count("select count(*) from budgetmaster"), 2);
    QCOMPARE(db.count("select count(*) from budgetaccountslink"), 0);
    HeadImport again(fixture.session(), fixture.headKind());
    QCOMPARE(again.run(path), 0);
    QCOMPARE(refusal, again.refusal());
}

void ConflictsTest::serverConflictRunsDeleteAndImportAgain_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<int>("conflicts");
    QTest::newRow("delete, twice") << false << 2;
    QTest::newRow("delete, every time") << false << ConflictRetry::MaxRuns;
    QTest::newRow("import, twice") << true << 2;
    QTest::newRow("import, every time") << true << ConflictRetry::MaxRuns;
}

// The server itself ends the statement as a serialization failure (SQLSTATE
// 40001), so many times: what a busy cluster does. Delete and Import run again
// whole, or, every run ending so, say it once and leave everything as it was.
void ConflictsTest::serverConflictRunsDeleteAndImportAgain()
{
    QFETCH(bool, import);
    QFETCH(int, conflicts);
    if (!TestDatabase::onOdbc())
        QSKIP("SQLite's statements cannot raise a conflict of their own");
    HeadsFixture fixture;
    fixture.addHead(1, "MKT", "Marketing");
    fixture.addHead(2, "ADM", "Administration");
    fixture.addLinks(2, {"1:101", "2:102:11"});
    TestDatabase &db = fixture.db();
    const QString event = import ? "insert" : "delete";
    if (db.connection().server() == Connection::Server::PostgreSql) {
        db.exec("drop sequence if exists conflicts");
        db.exec("create sequence conflicts");
        db.exec(QString("create or replace function conflict() returns trigger language plpgsql as 'begin if nextval(''conflicts'') "
                        "<= %1 then raise exception ''could not serialize access'' using errcode = ''40001''; end if; "
                        "return null; end'").arg(conflicts));
        db.exec(QString("create trigger conflict after %1 on budgetmaster for each statement execute function conflict()")
                    .arg(event));
    } else {
        db.exec("create or replace table conflicts (n integer) engine=MyISAM");
        db.exec(QString("insert into conflicts values (%1)").arg(conflicts));
        db.exec(QString("create trigger conflict after %1 on budgetmaster for each row begin if (select n from conflicts) > 0 "
                        "then update conflicts set n = n - 1; signal sqlstate '40001' set message_text = 'could not "
                        "serialize access'; end if; end").arg(event));
    }
    // The import's accounts may be picked.
    db.exec("insert into asettings (companyid) values (1)");
    fixture.listHeads();
    fixture.selectHead(2);
    const QStringList before = fixture.snapshot();
    const bool usedUp = conflicts == ConflictRetry::MaxRuns;

    if (import) {
        QTemporaryDir dir;
        const QString path = dir.filePath("heads.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Budget heads\r\nCode,Head,Currency,Line kind,Account,Department\r\nNEW,New head,Rupee,Account-wise,Sales,\r\n");
        file.close();
        HeadImport importer(fixture.session(), fixture.headKind());
        QCOMPARE(importer.run(path), usedUp ? 0 : 1);
        if (usedUp)
            QCOMPARE(importer.refusal(), ShownText::conflictsUsedUp);
        else
            QCOMPARE(fixture.head(3), QString("NEW|New head|1"));
    } else {
        fixture.prompter().answer(MsgResult::Yes);
        fixture.browser().CmdDelete->click();
        const QStringList texts = fixture.prompter().texts();
        QCOMPARE(texts.size(), usedUp ? 2 : 1);
        if (usedUp)
            QCOMPARE(texts.at(1), ShownText::conflictsUsedUp);
        else
            QCOMPARE(fixture.head(2), QString());
    }
    QCOMPARE(errorLog(), QString());
    if (usedUp)
        QCOMPARE(fixture.snapshot(), before);
    QVERIFY(!fixture.session().adoConnection().inTransaction());
}

QTEST_MAIN(ConflictsTest)
#include "tst_conflicts.moc"
