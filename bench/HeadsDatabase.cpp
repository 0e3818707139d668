/*
 * Builds a SQLite benchmark database. The constructor opens the file, runs the module's SQLite
 * schema from the source tree, adds the budgetmaster column catalogue, and writes the heads of two
 * companies inside one transaction with one prepared insert per company. codeOf and headOf are
 * static and depend only on their arguments, so a benchmark can recompute any row's code and head
 * from its id and the head count without reading the database. Every SQLite failure throws
 * std::runtime_error carrying SQLite's message.
 */
#include "HeadsDatabase.h"

#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace {

// A permutation of 0 … heads−1: 7919 is prime and shares no factor with the
// powers of ten the benchmark uses.
qint64 scrambled(int id, int heads, qint64 factor)
{
    // Ids run from 1 to heads, so id == heads maps to 0. For example, id 2 with 1,000 heads and
    // factor 7919 gives 15838 % 1000 = 838.
    return (qint64(id) * factor) % heads;
}

}

// sqlite3_open creates the file if it does not exist.
HeadsDatabase::HeadsDatabase(const QString &path, int heads)
{
    // sqlite3_open can hand back a handle even when it fails, which is why its message can be read
    // here.
    if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    // The schema path is fixed when the program is built: the macro and the literal join into one
    // string.
    QFile schema(QStringLiteral(BUDGETING_SOURCE_DIR "/db/schema-sqlite.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/schema-sqlite.sql");
    exec(schema.readAll().toStdString());
    // The catalogue lists budgetmaster's three columns, in order.
    exec("insert into atables (tableid, tablename) values (1, 'budgetmaster');"
         "insert into atablecolumns (tableid, colorder, columnheader, columnname) values "
         "(1, 1, 'Budget Id', 'BudgetID'), (1, 2, 'Budget Code', 'BudgetCode'), (1, 3, 'Budget Head', 'BudgetHead');");
    // One transaction around all the inserts, so that they are not each committed one by one.
    exec("begin");
    insertHeads(1, heads);
    // Company 2's codes and heads are scrambled over its own smaller count, so they repeat numbers
    // used by company 1.
    insertHeads(2, heads / 10);
    exec("commit");
}

HeadsDatabase::~HeadsDatabase()
{
    sqlite3_close(m_db);
}

// Most heads in English, one in five in other languages: accented Latin,
// Cyrillic and Greek, and one in a thousand in Chinese, which the sort leaves
// to the collation itself.
QString HeadsDatabase::headOf(int id, int heads)
{
    // A different factor from codeOf's, so the order of heads differs from the order of codes.
    const qint64 number = scrambled(id, heads, 104729);
    // Checked before the switch, so these ids get the Chinese text whatever id % 20 is.
    if (id % 1000 == 999)
        return QStringLiteral("\u96FB\u6C17\u4EE3 %1").arg(number);
    // Ids whose remainder mod 20 is 0 to 4 get the accented Latin, Cyrillic and Greek texts; every
    // other remainder gets English.
    switch (id % 20) {
    case 0:
        return QStringLiteral("\u00C9clairage %1 g\u00E9n\u00E9ral").arg(number);
    case 1:
        return QStringLiteral("\u00D6lkosten %1").arg(number);
    case 2:
        return QStringLiteral("\u00C5rsavgift %1 \u00F6vrigt").arg(number);
    case 3:
        return QStringLiteral("\u042D\u043B\u0435\u043A\u0442\u0440\u043E\u044D\u043D\u0435\u0440\u0433\u0438\u044F %1").arg(number);
    case 4:
        return QStringLiteral("\u0395\u03BD\u03BF\u03AF\u03BA\u03B9\u03BF %1").arg(number);
    default:
        return QStringLiteral("Expense head %1 general").arg(number);
    }
}

QString HeadsDatabase::codeOf(int id, int heads)
{
    // Zero-padded to seven digits; id 2 of 1,000 heads gives "BC0000838".
    return QStringLiteral("BC%1").arg(scrambled(id, heads, 7919), 7, 10, QLatin1Char('0'));
}

void HeadsDatabase::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite's message is copied before sqlite3_free releases it.
        const std::string message = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void HeadsDatabase::insertHeads(int companyId, int heads)
{
    sqlite3_stmt *insert = nullptr;
    // One statement, prepared once and reused for every row of the company.
    sqlite3_prepare_v2(m_db,
                       "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values (?, ?, ?, ?, 1)",
                       -1, &insert, nullptr);
    // With heads at 0 the loop does not run, so scrambled is never called with a zero modulus.
    for (int id = 1; id <= heads; ++id) {
        const std::string code = codeOf(id, heads).toStdString();
        const std::string head = headOf(id, heads).toStdString();
        sqlite3_bind_int(insert, 1, companyId);
        sqlite3_bind_int(insert, 2, id);
        // SQLITE_TRANSIENT makes SQLite copy the text, because 'code' and 'head' are destroyed at
        // the end of each pass.
        sqlite3_bind_text(insert, 3, code.c_str(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, head.c_str(), int(head.size()), SQLITE_TRANSIENT);
        // The first failing row ends the whole build by throwing.
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        // Reset lets the same statement run again with the next row's values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
}
