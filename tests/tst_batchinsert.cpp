#include "TestDatabase.h"
#include "data/BatchInsert.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "data/Transaction.h"

#include <QtTest>

namespace {

constexpr int rowsPerStatement = 3;

// A head row of company 1: its id, a code and head made from it, and currency 1
// but for every fourth row, which has none.
QVariantList headRow(int id)
{
    const QVariant currency = id % 4 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(1);
    return {1, id, QStringLiteral("C%1").arg(id), QStringLiteral("O'Brien's; drop table x; -- 预算 %1").arg(id),
            currency};
}

}

// The multi-row insert on its own, on the engine of the test run: every row
// stored once with its own values, whatever the number of rows is to a chunk.
class BatchInsertTest : public QObject
{
    Q_OBJECT

private slots:
    void storesEveryRow_data();
    void storesEveryRow();
};

void BatchInsertTest::storesEveryRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("statements");

    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("one short of a chunk") << rowsPerStatement - 1 << 1;
    QTest::newRow("a chunk") << rowsPerStatement << 1;
    QTest::newRow("a chunk and one") << rowsPerStatement + 1 << 2;
    QTest::newRow("two chunks") << 2 * rowsPerStatement << 2;
    QTest::newRow("two chunks and two") << 2 * rowsPerStatement + 2 << 3;
}

void BatchInsertTest::storesEveryRow()
{
    QFETCH(int, rows);
    QFETCH(int, statements);
    TestDatabase db(false);
    Connection &connection = db.connection();
    const HeadKind &kind = HeadKind::budget();
    // Inside a transaction, as the import writes: no statement but the inserts is counted.
    Transaction transaction(connection);
    const int before = connection.statementsRun();

    BatchInsert insert(connection, kind.table,
                       {QStringLiteral("CompanyID"), kind.idColumn, kind.codeColumn, kind.headColumn, kind.currencyColumn},
                       rowsPerStatement);
    for (int id = 1; id <= rows; ++id)
        insert.add(headRow(id));
    insert.finish();
    // Nothing waits after the last row: a second finish writes nothing.
    insert.finish();

    QCOMPARE(connection.statementsRun() - before, statements);
    transaction.commit();
    QList<QVariantList> stored;
    for (Recordset read(connection,
                        QStringLiteral("select CompanyID, %1, %2, %3, %4 from %5 order by %1")
                            .arg(kind.idColumn, kind.codeColumn, kind.headColumn, kind.currencyColumn, kind.table));
         !read.eof(); read.moveNext()) {
        const QVariant currency = read.field(4);
        stored.append({read.field(0).toInt(), read.field(1).toInt(), read.text(2), read.text(3),
                       currency.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(currency.toInt())});
    }
    QList<QVariantList> expected;
    for (int id = 1; id <= rows; ++id)
        expected.append(headRow(id));
    QCOMPARE(stored, expected);
}

QTEST_GUILESS_MAIN(BatchInsertTest)
#include "tst_batchinsert.moc"
