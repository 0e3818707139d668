#include "Command.h"

#include "base/AppError.h"
#include "Connection.h"
#include "OdbcInfo.h"
#include "OdbcStatement.h"

#include <QElapsedTimer>
#include <QSqlError>

Command::Command(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_sql(sql)
{
    prepare();
}

// On the ODBC driver the statement goes to the server only when it runs.
void Command::prepare()
{
    m_database = m_connection.database(Connection::Use::Write);
    m_direct = OdbcInfo::connectionHandle(m_database) != nullptr;
    if (m_direct)
        return;
    m_query = QSqlQuery(m_database);
    if (!m_query.prepare(m_sql))
        raiseNamingStatement(m_sql, [this] { m_connection.raiseError(m_query.lastError()); });
}

bool Command::run(const QVariantList &parameters, int &rows, QSqlError &error, QString &sqlState)
{
    m_connection.countStatement(m_sql);
    if (m_direct) {
        const OdbcStatement statement(m_connection, OdbcInfo::connectionHandle(m_database), m_sql, parameters);
        rows = statement.rowsAffected();
        error = statement.error();
        sqlState = statement.sqlState();
        return statement.ran();
    }
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    if (m_query.exec()) {
        rows = m_query.numRowsAffected();
        return true;
    }
    error = m_query.lastError();
    sqlState = OdbcInfo::sqlState(m_query);
    return false;
}

// A step of a wait for another user's row lock runs the statement again, in
// the same transaction: the server undid only the step. Outside a transaction
// a write may have been done before the session was lost: it is never run
// twice. A transaction's first statement runs once more on a new session when
// its own was lost, since nothing of that transaction was kept.
int Command::execute(const QVariantList &parameters)
{
    QElapsedTimer waited;
    waited.start();
    bool runAgain = false;
    for (;;) {
        int rows = -1;
        QSqlError error;
        QString sqlState;
        if (run(parameters, rows, error, sqlState))
            return rows;
        if (m_connection.waitedForLock(error, sqlState, waited))
            continue;
        if (runAgain || !m_connection.inTransaction())
            raiseNamingStatement(m_sql, [&] { m_connection.raiseError(error, sqlState); });
        runAgain = true;
        // Let go of the old session's statement before the connection is opened again.
        m_query = QSqlQuery();
        m_database = QSqlDatabase();
        try {
            m_connection.reconnectAfter(error, sqlState);
            prepare();
        } catch (AppError &failure) {
            failure.setStatement(m_sql);
            throw;
        }
    }
}
