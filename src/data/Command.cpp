#include "Command.h"

#include "base/AppError.h"
#include "Connection.h"
#include "OdbcInfo.h"

#include <QElapsedTimer>
#include <QSqlError>

Command::Command(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_query(connection.database(Connection::Use::Write))
{
    if (!m_query.prepare(sql))
        raiseNamingStatement(sql, [this] { m_connection.raiseError(m_query.lastError()); });
}

// A step of a wait for another user's row lock runs the statement again, in
// the same transaction: the server undid only the step. Outside a transaction
// a write may have been done before the session was lost: it is never run
// twice. A transaction's first statement runs once more on a new session when
// its own was lost, since nothing of that transaction was kept.
int Command::execute(const QVariantList &parameters)
{
    const QString sql = m_query.lastQuery();
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    QElapsedTimer waited;
    waited.start();
    bool runAgain = false;
    for (;;) {
        m_connection.countStatement(sql);
        if (m_query.exec())
            return m_query.numRowsAffected();
        const QSqlError error = m_query.lastError();
        const QString sqlState = OdbcInfo::sqlState(m_query);
        if (m_connection.waitedForLock(error, sqlState, waited))
            continue;
        if (runAgain || !m_connection.inTransaction())
            raiseNamingStatement(sql, [&] { m_connection.raiseError(error, sqlState); });
        runAgain = true;
        // Let go of the old session's statement before the connection is opened again.
        m_query = QSqlQuery();
        try {
            m_connection.reconnectAfter(error, sqlState);
            m_query = QSqlQuery(m_connection.database(Connection::Use::Write));
            if (!m_query.prepare(sql))
                m_connection.raiseError(m_query.lastError());
        } catch (AppError &failure) {
            failure.setStatement(sql);
            throw;
        }
        for (int i = 0; i < parameters.size(); ++i)
            m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    }
}
