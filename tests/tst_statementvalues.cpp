/*
 * Checks that the module's own statements bind, read and fail the way QtSql's driver does. Each
 * value is written once through Command and once through a prepared QSqlQuery, then read back
 * through the driver and, except on SQLite, through Recordset; both rows must read alike. A lookup
 * bound to the value is then run both ways and must give the same count, or fail on both sides.
 * Each failure case runs one statement through the driver, through OdbcStatement when the
 * connection has an ODBC handle, and through Command or Recordset, comparing the error parts and
 * the AppError cause.
 */
#include "TestDatabase.h"
#include "base/AppError.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/OdbcInfo.h"
#include "data/OdbcStatement.h"
#include "data/Recordset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>


namespace {

// A value as the test compares it: its type and what it holds.
QString shown(const QVariant &value)
{
    // Builds the type name, then " null" for a null value, then a colon and the value's text;
    // QVariant(-42) gives "int:-42", and a null Int gives "int null:", so two nulls of different
    // types never compare equal.
    return QStringLiteral("%1%2:%3")
        .arg(QString::fromLatin1(value.metaType().name()), value.isNull() ? QStringLiteral(" null") : QString(),
             value.isNull() ? QString() : value.toString());
}

// The rows of table 'values' in id order through QtSql's own driver, the way
// the module read and wrote before it sent its statements itself.
QStringList readByDriver(Connection &connection)
{
    // Uses the connection's default database, with no Use given, unlike the insert below, which
    // asks for the write one.
    QSqlQuery query(connection.database());
    // Rows are only read once in order, so the query need not keep earlier rows.
    query.setForwardOnly(true);
    // A failing select gives a one-item list holding the error text, so the comparison that
    // follows fails and shows that message.
    if (!query.exec(QStringLiteral("select v from statementvalues order by id")))
        return {query.lastError().text()};
    QStringList rows;
    while (query.next())
        rows << shown(query.value(0));
    return rows;
}

// The same rows read through the module's Recordset, moving forward until eof, in the same text
// form as readByDriver.
QStringList readByRecordset(Connection &connection)
{
    QStringList rows;
    for (Recordset records(connection, QStringLiteral("select v from statementvalues order by id")); !records.eof();
         records.moveNext())
        rows << shown(records.field(0));
    return rows;
}

// Picks the column type spelled for the connection's engine; any server other than PostgreSql or
// MariaDb gets the SQLite spelling.
QString columnType(Connection::Server server, const QString &sqlite, const QString &postgreSql, const QString &mariaDb)
{
    switch (server) {
    case Connection::Server::PostgreSql:
        return postgreSql;
    case Connection::Server::MariaDb:
        return mariaDb;
    default:
        return sqlite;
    }
}

// Repeats the phrase until the text passes 4200 UTF-16 units, since the loop stops only once size
// exceeds 4200; the emoji counts as two units each time.
QString longText()
{
    QString text;
    while (text.size() <= 4200)
        text += QStringLiteral("Café 東京 \U0001F600 ");
    return text;
}

}

// The module's own statements (Command, Recordset) bind and read every kind of
// value as QtSql's driver did, on every engine: a value written one way reads
// alike both ways, with the same type; and a failing statement fails with the
// same error.
class StatementValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void valuesReadAsBefore_data();
    void valuesReadAsBefore();
    void failuresAsBefore_data();
    void failuresAsBefore();
};

void StatementValuesTest::valuesReadAsBefore_data()
{
    // Each row gives three spellings, read as types[0], types[1] and types[2] when the table is
    // made.
    QTest::addColumn<QStringList>("types");   // SQLite, PostgreSQL, MariaDB
    QTest::addColumn<QVariant>("value");

    const QStringList integer{QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("int")};
    const QStringList text{QStringLiteral("text"), QStringLiteral("text"), QStringLiteral("text")};
    const QStringList shortText{QStringLiteral("varchar(50)"), QStringLiteral("varchar(50)"),
                                QStringLiteral("varchar(50)")};
    const QStringList date{QStringLiteral("date"), QStringLiteral("date"), QStringLiteral("date")};
    QTest::newRow("whole number") << integer << QVariant(-42);
    // A null that still carries the int type, unlike the untyped QVariant() row further down.
    QTest::newRow("null number") << integer << QVariant(QMetaType(QMetaType::Int));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so any step
    // through a double would change the value read back.
    QTest::newRow("big number") << QStringList{QStringLiteral("integer"), QStringLiteral("bigint"),
                                               QStringLiteral("bigint")}
                                << QVariant(qint64(9007199254740993LL));
    QTest::newRow("amount") << QStringList{QStringLiteral("numeric(18,2)"), QStringLiteral("numeric(18,2)"),
                                           QStringLiteral("decimal(18,2)")}
                            << QVariant(1234567.85);
    // 0.1 has no exact binary form, so both paths must keep the same nearest double.
    QTest::newRow("double") << QStringList{QStringLiteral("real"), QStringLiteral("double precision"),
                                           QStringLiteral("double")}
                            << QVariant(0.1);
    QTest::newRow("null amount") << QStringList{QStringLiteral("numeric(18,2)"), QStringLiteral("numeric(18,2)"),
                                                QStringLiteral("decimal(18,2)")}
                                 << QVariant(QMetaType(QMetaType::Double));
    QTest::newRow("date") << date << QVariant(QDate(2024, 2, 29));
    // A date given as a string goes into a date column, so the engine, not the caller, turns it
    // into a date.
    QTest::newRow("date as text") << date << QVariant(QStringLiteral("2023-12-31"));
    QTest::newRow("null date") << date << QVariant(QMetaType(QMetaType::QDate));
    QTest::newRow("time stamp") << QStringList{QStringLiteral("timestamp"), QStringLiteral("timestamp"),
                                               QStringLiteral("datetime")}
                                << QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)));
    // Quotes, a semicolon and a comment marker would change the statement if the text were spliced
    // into it rather than bound.
    QTest::newRow("text") << shortText << QVariant(QStringLiteral("O'Brien's; -- x"));
    QTest::newRow("empty text") << shortText << QVariant(QString(""));
    QTest::newRow("null text") << shortText << QVariant(QMetaType(QMetaType::QString));
    QTest::newRow("untyped null") << shortText << QVariant();
    QTest::newRow("non-ASCII text") << shortText << QVariant(QStringLiteral("Café 東京 \U0001F600"));
    QTest::newRow("long text") << text << QVariant(longText());
    // An int bound into a varchar column, so the stored text, not the number, is read back.
    QTest::newRow("number as text") << shortText << QVariant(7);
}

void StatementValuesTest::valuesReadAsBefore()
{
    QFETCH(QStringList, types);
    QFETCH(QVariant, value);
    TestDatabase db(false);
    Connection &connection = db.connection();
    // The table is dropped and made again for every row, so each test starts empty and with that
    // row's column type.
    db.exec(QStringLiteral("drop table if exists statementvalues"));
    db.exec(QStringLiteral("create table statementvalues (id int primary key, v %1)")
                .arg(columnType(connection.server(), types[0], types[1], types[2])));

    // Row 1 written by the module's statement, row 2 by the driver's prepared one.
    Command(connection, QStringLiteral("insert into statementvalues (id, v) values (?, ?)")).execute({1, value});
    // The driver's row 2 goes through the write database and binds connection.bindable(value), not
    // the raw QVariant.
    QSqlQuery insert(connection.database(Connection::Use::Write));
    QVERIFY(insert.prepare(QStringLiteral("insert into statementvalues (id, v) values (?, ?)")));
    insert.addBindValue(2);
    insert.addBindValue(connection.bindable(value));
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    const QStringList byDriver = readByDriver(connection);
    // Exactly two rows must come back; a failed select gives one error line and fails here.
    QCOMPARE(byDriver.size(), 2);
    // Row 1, from the module, and row 2, from the driver, must read the same through the driver:
    // same type, same nullness, same text.
    QCOMPARE(byDriver.at(0), byDriver.at(1));
    // SQLite's own reader reads whole numbers as 64 bits, where its driver's type is the column's.
    if (!connection.isSqlite())
        QCOMPARE(readByRecordset(connection), byDriver);

    // A bound value finds its rows again, or fails, as it did.
    if (!value.isNull()) {
        const QString find = QStringLiteral("select count(*) from statementvalues where v = ?");
        QSqlQuery query(connection.database());
        // Both sides start at "failed", so a prepare or exec failure on the driver's side matches
        // a thrown AppError on the module's side.
        QString before = QStringLiteral("failed");
        if (query.prepare(find)) {
            query.addBindValue(connection.bindable(value));
            if (query.exec() && query.next())
                before = query.value(0).toString();
        }
        // The driver's statement is released before the module's statement runs on the same
        // connection.
        query = QSqlQuery();
        QString now = QStringLiteral("failed");
        try {
            // text(0) is the count from the first column; a thrown AppError leaves now as
            // "failed".
            now = Recordset(connection, find, {value}).text(0);
        } catch (const AppError &) {
        }
        QCOMPARE(now, before);
    }
}

void StatementValuesTest::failuresAsBefore_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("cause");

    // Row 1 already exists when this runs, so binding id 1 breaks the primary key.
    QTest::newRow("duplicate key") << QStringLiteral("insert into statementvalues (id, v) values (?, 'x')") << false
                                   << int(AppError::Cause::Duplicate);
    // Another session holds row 1 locked, and nowait makes the select fail at once instead of
    // waiting.
    QTest::newRow("lock held by another session")
        << QStringLiteral("select v from statementvalues where id = ? for update nowait") << true
        << int(AppError::Cause::LockNotAvailable);
}

void StatementValuesTest::failuresAsBefore()
{
    QFETCH(QString, statement);
    QFETCH(bool, locked);
    QFETCH(int, cause);
    TestDatabase db(false);
    Connection &connection = db.connection();
    // Skipped before any table is made, so the SQLite run touches nothing.
    if (locked && connection.isSqlite())
        QSKIP("SQLite locks the whole file, and has no row lock to find taken.");
    db.exec(QStringLiteral("drop table if exists statementvalues"));
    db.exec(QStringLiteral("create table statementvalues (id int primary key, v varchar(10))"));
    db.exec(QStringLiteral("insert into statementvalues (id, v) values (1, 'a')"));

    // The other session holds the row's lock until it ends.
    Connection other;
    // Only the lock case opens the second session; its update of row 1 inside an open transaction
    // holds the row's lock.
    if (locked) {
        other.open(db.target());
        other.beginTrans();
        Command(other, QStringLiteral("update statementvalues set v = 'b' where id = 1")).execute({});
    }
    // Runs on every way out of the test, including a failed QVERIFY or QCOMPARE, so the other
    // session's lock is always released; inTransaction is false when the session was never opened.
    const auto ended = qScopeGuard([&] {
        if (other.inTransaction())
            other.rollbackTrans();
    });

    // The direct ODBC comparison runs only when OdbcInfo finds a connection handle under the
    // database; otherwise only the module's cause is checked below.
    if (void *dbc = OdbcInfo::connectionHandle(connection.database())) {
        QSqlQuery query(connection.database());
        QVERIFY(query.prepare(statement));
        query.addBindValue(1);
        // The driver must fail too, or there is no error to compare against.
        QVERIFY(!query.exec());
        const QSqlError before = query.lastError();
        const QString stateBefore = OdbcInfo::sqlState(query);
        // Releases the failed driver statement before OdbcStatement runs on the same handle.
        query = QSqlQuery();

        connection.countStatement();
        // Runs the statement straight on the ODBC handle with 1 bound; each error field below must
        // match what the driver reported.
        OdbcStatement direct(connection, dbc, statement, {1});
        QVERIFY(!direct.ran());
        QCOMPARE(direct.error().nativeErrorCode(), before.nativeErrorCode());
        QCOMPARE(direct.sqlState(), stateBefore);
        QCOMPARE(direct.error().databaseText(), before.databaseText());
        QCOMPARE(direct.error().driverText(), before.driverText());
        QCOMPARE(direct.error().type(), before.type());
        // An empty SQLSTATE on both sides would pass the comparison above, so the driver's state
        // must also be non-empty.
        QVERIFY(!stateBefore.isEmpty());
    }

    // The module's statement fails with that cause, the session still usable.
    const Connection::NoLockWait once(connection);
    try {
        // The locking select returns rows, so it goes through Recordset; the insert goes through
        // Command.
        if (locked)
            Recordset(connection, statement, {1});
        else
            Command(connection, statement).execute({1});
        // Reached only when neither call threw.
        QFAIL("the statement did not fail");
    } catch (const AppError &error) {
        QCOMPARE(int(error.cause()), cause);
    }
    // The session still answers after the failure, and the table still holds only row 1: the
    // duplicate insert added nothing.
    QCOMPARE(Recordset(connection, QStringLiteral("select count(*) from statementvalues")).text(0),
             QStringLiteral("1"));
}

QTEST_MAIN(StatementValuesTest)
#include "tst_statementvalues.moc"
