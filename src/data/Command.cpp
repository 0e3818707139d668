#include "Command.h"

#include "Connection.h"
#include "OdbcInfo.h"

#include <QSqlError>

Command::Command(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_query(connection.database(Connection::Use::Write))
{
    if (!m_query.prepare(sql))
        m_connection.raiseError(m_query.lastError());
}

int Command::execute(const QVariantList &parameters)
{
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    m_connection.countStatement();
    if (m_query.exec())
        return m_query.numRowsAffected();
    // Outside a transaction the write may have been done before the session
    // was lost: it is never run twice. A transaction's first statement runs
    // again when its session had been lost, since nothing of it was kept.
    if (!m_connection.inTransaction())
        m_connection.raiseError(m_query.lastError(), OdbcInfo::sqlState(m_query));
    const QString sql = m_query.lastQuery();
    const QSqlError error = m_query.lastError();
    const QString sqlState = OdbcInfo::sqlState(m_query);
    // Let go of the old session's statement before the connection is opened again.
    m_query = QSqlQuery();
    m_connection.reconnectAfter(error, sqlState);
    m_query = QSqlQuery(m_connection.database(Connection::Use::Write));
    if (!m_query.prepare(sql))
        m_connection.raiseError(m_query.lastError());
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    m_connection.countStatement();
    if (!m_query.exec())
        m_connection.raiseError(m_query.lastError(), OdbcInfo::sqlState(m_query));
    return m_query.numRowsAffected();
}
