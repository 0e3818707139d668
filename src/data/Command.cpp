#include "Command.h"

#include "AppError.h"
#include "Connection.h"
#include "OdbcInfo.h"

#include <QSqlError>

Command::Command(Connection &connection, const QString &sql)
    : m_connection(connection)
    , m_query(connection.database(Connection::Use::Write))
{
    if (!m_query.prepare(sql))
        raiseNamingStatement(sql, [this] { m_connection.raiseError(m_query.lastError()); });
}

int Command::execute(const QVariantList &parameters)
{
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    m_connection.countStatement();
    if (!m_query.exec()) {
        raiseNamingStatement(m_query.lastQuery(), [this] {
            m_connection.raiseError(m_query.lastError(), OdbcInfo::sqlState(m_query));
        });
    }
    return m_query.numRowsAffected();
}
