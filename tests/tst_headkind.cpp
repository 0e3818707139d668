/*
 * Runs every SQL statement a HeadKind supplies on a fresh test schema, once for the budget kind
 * and once for the target kind, and compares the rows it returns with expected strings. The test
 * seeds currencies, groups, accounts and a department, and writes heads and links through
 * BatchInsert with the kind's own tables and columns. It then checks the read, clash, id and uses
 * statements, and last runs the update and the deletes and reads again to see what they changed.
 * Each row is flattened to fields joined by |, so a result compares as one string list.
 */
#include "TestDatabase.h"
#include "data/BatchInsert.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"

#include <QtTest>

Q_DECLARE_METATYPE(const HeadKind *)

namespace {

// Binds values to the statement's placeholders in order and reads every row until eof.
QStringList rowsOf(Connection &connection, const QString &sql, const QVariantList &values)
{
    QStringList rows;
    for (Recordset read(connection, sql, values); !read.eof(); read.moveNext()) {
        QStringList fields;
        for (int field = 0; field < read.fieldCount(); ++field)
            fields << (read.field(field).isNull() ? QStringLiteral("-") : read.text(field));
        rows << fields.join(u'|');
    }
    return rows;
}

QStringList sortedRowsOf(Connection &connection, const QString &sql, const QVariantList &values)
{
    // Sorts the rows for a statement that fixes no order, such as the two rows of the clash query.
    QStringList rows = rowsOf(connection, sql, values);
    rows.sort();
    return rows;
}

}

// Every statement derived from a kind's description, run on the test schema
// of the engine under test, for each kind: a column or table named wrong for
// one kind fails here, whichever window would have met it.
class HeadKindTest : public QObject
{
    Q_OBJECT

private slots:
    void statementsRunOnTheSchema_data();
    void statementsRunOnTheSchema();
};

void HeadKindTest::statementsRunOnTheSchema_data()
{
    QTest::addColumn<const HeadKind *>("kind");
    // Kinds are passed by address, as budget() and target() return references.
    QTest::newRow("budget") << &HeadKind::budget();
    QTest::newRow("target") << &HeadKind::target();
}

void HeadKindTest::statementsRunOnTheSchema()
{
    QFETCH(const HeadKind *, kind);
    TestDatabase db(false);
    Connection &connection = db.connection();
    db.exec("insert into acurrencymaster (currencyid, Currencyname, Symbol) values (1, 'Rupee', 'Rs'), (2, 'Euro', 'EUR')");
    // Group 3 has account type A, so Bank's account 102 is no income or expense account.
    db.exec("insert into agroupmaster (groupid, groupname, accounttype) values (1, 'Sales', 'I'), (3, 'Bank', 'A')");
    db.exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
            "values (1, 101, 'S1', 'Sales', 1, 1), (1, 102, 'B1', 'Bank', 3, 1)");
    // The department's currency, Euro, differs from the accounts' Rupee, so a department-wise line
    // shows whose currency the kind reads.
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) "
            "values (1, 11, 'Head Office', 2)");
    // Companies 1 and 2 both have head 1, so a statement that forgot to filter by company would
    // return the other company's rows.
    BatchInsert heads(connection, kind->table, kind->headColumns());
    heads.add({1, 1, "ADM", "Administration", 1});
    // Values are company, id, code, head and currency. MKT's currency is null, with its type given
    // as int.
    heads.add({1, 2, "MKT", "Marketing", QVariant(QMetaType::fromType<int>())});
    heads.add({2, 1, "ADM", "Administration", 1});
    heads.finish();
    BatchInsert links(connection, kind->linkTable, kind->linkColumns());
    // Values are company, head, detail, account and department. A null department, typed double,
    // marks an account-wise link.
    links.add({1, 1, 1, 101, QVariant(QMetaType::fromType<double>())});
    links.add({1, 1, 2, 102, 11});
    links.add({2, 1, 1, 101, QVariant(QMetaType::fromType<double>())});
    links.finish();

    QCOMPARE(rowsOf(connection, kind->listStatement, {1}), (QStringList{"1|ADM|Administration", "2|MKT|Marketing"}));
    // Takes company and head twice, in that order. The first column is 0 for the head's own row,
    // with code, head and currency, and 1 for each link, with account, department and detail
    // number.
    QCOMPARE(rowsOf(connection, kind->readStatement(), {1, 1, 1, 1}),
             (QStringList{"0|ADM|Administration|1|-|-|-", "1|-|-|-|101|-|1", "1|-|-|-|102|11|2"}));
    QCOMPARE(rowsOf(connection, kind->linkCountStatement(), {1, 1}), QStringList{"2"});
    // The bank account is no income or expense account: its description stays empty.
    QCOMPARE(rowsOf(connection, kind->accountwiseLinesStatement(), {1, 1, 1}), QStringList{"101|Sales|1|Rs"});
    // The symbol is the department's currency where the kind reads it from the department, and the
    // account's otherwise: EUR or Rs here.
    QCOMPARE(rowsOf(connection, kind->departmentwiseLinesStatement(), {1, 1, 1, 1}),
             QStringList{QStringLiteral("102|11|Bank|-|Head Office|") + (kind->departmentCurrencyOnLines ? "EUR" : "Rs")});
    // Values are code, head, company, then code and head again. Each matching head gives two
    // flags, code match then head match: ADM gives 1|0 and MKT gives 0|1.
    const QVariantList clash{"ADM", "Marketing", 1, "ADM", "Marketing"};
    QCOMPARE(sortedRowsOf(connection, kind->clashStatement(false), clash), (QStringList{"0|1", "1|0"}));
    // The true form takes one more value, the head id to leave out, so leaving out head 1 keeps
    // only MKT's row.
    QCOMPARE(rowsOf(connection, kind->clashStatement(true), clash + QVariantList{1}), QStringList{"0|1"});
    QCOMPARE(rowsOf(connection, kind->largestIdStatement(), {1}), QStringList{"2"});
    // Company 1 holds heads 1 and 2. With 2 and 4 the statement finds head 2; with 3 and 4 it
    // finds none.
    QCOMPARE(rowsOf(connection, kind->idsTakenStatement(), {1, 2, 4}), QStringList{"1"});
    QCOMPARE(rowsOf(connection, kind->idsTakenStatement(), {1, 3, 4}), QStringList{"0"});

    // Stores one use of head 1 in company 2. The condition takes the head first and the company
    // second, so {1, 2} finds it and {1, 1} does not.
    db.exec(QStringLiteral("insert into %1 (%2, %3) values (1, 2)").arg(kind->usesTable, kind->usesHeadColumn, kind->usesCompanyColumn));
    const QString uses = QStringLiteral("select count(*) from %1 where %2").arg(kind->usesTable, kind->usesCondition());
    QCOMPARE(rowsOf(connection, uses, {1, 2}), QStringList{"1"});
    QCOMPARE(rowsOf(connection, uses, {1, 1}), QStringList{"0"});

    // Values are code, head and currency, then company and id. Exactly one row changes, and
    // company 2's head 1 keeps ADM, as the list that follows shows.
    QCOMPARE(Command(connection, kind->updateStatement()).execute({"ADX", "Admin", 2, 1, 1}), 1);
    QCOMPARE(rowsOf(connection, kind->listStatement, {2}), QStringList{"1|ADM|Administration"});
    // Only company 1's two links of head 1 go; company 2's link remains.
    QCOMPARE(Command(connection, kind->deleteLinksStatement()).execute({1, 1}), 2);
    QCOMPARE(Command(connection, kind->deleteStatement()).execute({1, 1}), 1);
    QCOMPARE(rowsOf(connection, kind->readStatement(), {1, 1, 1, 1}), QStringList{});
    QCOMPARE(rowsOf(connection, kind->readStatement(), {2, 1, 2, 1}),
             (QStringList{"0|ADM|Administration|1|-|-|-", "1|-|-|-|101|-|1"}));
    // A head without links reads as its own row alone, its null currency shown as "-".
    QCOMPARE(rowsOf(connection, kind->readStatement(), {1, 2, 1, 2}), QStringList{"0|MKT|Marketing|-|-|-|-"});
}

QTEST_GUILESS_MAIN(HeadKindTest)
#include "tst_headkind.moc"
