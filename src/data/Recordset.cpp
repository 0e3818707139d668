#include "Recordset.h"

#include "base/AppError.h"
#include "Connection.h"
#include "OdbcInfo.h"
#include "OdbcStatement.h"
#include "SqliteHandle.h"
#include "SqliteStatement.h"
#include "base/TextConversion.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>

Recordset::Recordset(Connection &connection, const QString &sql, const QVariantList &parameters)
    : m_connection(&connection)
{
    // A read can safely run twice: one that finds the connection lost outside
    // a transaction runs again on the connection opened anew, and one that
    // ended a step of a wait for another user's lock runs again as well.
    QElapsedTimer waited;
    waited.start();
    while (!run(sql, parameters)) {
        const QSqlError error = lastError();
        const QString sqlState = lastSqlState();
        release();
        if (m_connection->waitedForLock(error, sqlState, waited))
            continue;
        // Returns when the connection was opened anew for the read to run again.
        try {
            m_connection->reconnectAfter(error, sqlState);
        } catch (AppError &failure) {
            failure.setStatement(sql);
            throw;
        }
        if (!run(sql, parameters))
            raiseError();
        break;
    }
    m_eof = !nextRow();
    m_empty = m_eof;
}

Recordset::~Recordset()
{
    release();
}

bool Recordset::run(const QString &sql, const QVariantList &parameters)
{
    const QSqlDatabase database = m_connection->database();
    // Fails with SQLite's own words, raised: SQLite neither loses its connection nor waits in steps.
    if (sqlite3 *db = sqliteHandle(database)) {
        m_sqlite = std::make_unique<SqliteStatement>(*m_connection, db, sql, parameters);
        m_fieldCount = int(m_sqlite->fieldNames().size());
        return true;
    }
    m_sql = sql;
    if (void *dbc = OdbcInfo::connectionHandle(database)) {
        m_connection->countStatement(sql);
        m_odbc = std::make_unique<OdbcStatement>(*m_connection, dbc, sql, parameters);
        m_fieldCount = int(m_odbc->fieldNames().size());
        return m_odbc->ran();
    }
    m_query = QSqlQuery(database);
    m_holding = true;
    m_connection->statementOpened();
    m_connection->countStatement(sql);
    m_query.setForwardOnly(true);
    bool ran;
    if (parameters.isEmpty()) {
        ran = m_query.exec(sql);
    } else {
        if (!m_query.prepare(sql))
            return false;
        for (const QVariant &value : parameters)
            m_query.addBindValue(m_connection->bindable(value));
        ran = m_query.exec();
    }
    // Asked for every value read: the driver builds the record anew each time.
    m_fieldCount = ran ? m_query.record().count() : 0;
    return ran;
}

void Recordset::moveNext()
{
    if (m_eof)
        throw AppError(ErrorNumber::StatementFailed, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    m_eof = !nextRow();
}

bool Recordset::nextRow()
{
    if (m_sqlite)
        return m_sqlite->step();
    if (m_odbc) {
        const bool row = m_odbc->step();
        if (!row && m_odbc->error().isValid())
            raiseError();
        return row;
    }
    const bool row = m_query.next();
    if (!row && m_query.lastError().isValid())
        raiseError();
    return row;
}

int Recordset::fieldCount() const
{
    return m_fieldCount;
}

QString Recordset::fieldName(int index) const
{
    if (m_sqlite)
        return m_sqlite->fieldNames().value(index);
    if (m_odbc)
        return m_odbc->fieldNames().value(index);
    return m_query.record().fieldName(index);
}

QVariant Recordset::field(int index) const
{
    if (m_eof || index < 0 || index >= fieldCount())
        throw AppError(ErrorNumber::StatementFailed, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    if (m_odbc)
        return m_odbc->value(index);
    return m_sqlite ? m_sqlite->value(index) : m_query.value(index);
}

QVariant Recordset::field(const QString &name) const
{
    // Field names match without regard to case, as the server's identifiers do.
    if (!m_sqlite && !m_odbc)
        return field(m_query.record().indexOf(name));
    const QStringList &names = m_sqlite ? m_sqlite->fieldNames() : m_odbc->fieldNames();
    const auto found = std::find_if(names.cbegin(), names.cend(), [&name](const QString &fieldName) {
        return fieldName.compare(name, Qt::CaseInsensitive) == 0;
    });
    return field(found == names.cend() ? -1 : int(found - names.cbegin()));
}

QString Recordset::text(int index) const
{
    return TextConversion::textOf(field(index));
}

QString Recordset::text(const QString &name) const
{
    return TextConversion::textOf(field(name));
}

void Recordset::close()
{
    release();
    m_eof = true;
}

// The statement goes first: a constructor that raises runs no destructor.
void Recordset::raiseError()
{
    const QSqlError error = lastError();
    const QString sqlState = lastSqlState();
    const QString statement = m_odbc ? m_sql : m_query.lastQuery();
    release();
    raiseNamingStatement(statement, [this, &error, &sqlState] { m_connection->raiseError(error, sqlState); });
}

QSqlError Recordset::lastError() const
{
    return m_odbc ? m_odbc->error() : m_query.lastError();
}

QString Recordset::lastSqlState() const
{
    return m_odbc ? m_odbc->sqlState() : OdbcInfo::sqlState(m_query);
}

// The statement and its rows go: the connection may be opened again under
// this object only once none is held.
void Recordset::release()
{
    m_sqlite.reset();
    m_odbc.reset();
    m_query = QSqlQuery();
    m_fieldCount = 0;
    if (m_holding)
        m_connection->statementClosed();
    m_holding = false;
}
