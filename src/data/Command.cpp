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
// the same transaction: the server undid only the step.
int Command::execute(const QVariantList &parameters)
{
    for (int i = 0; i < parameters.size(); ++i)
        m_query.bindValue(i, m_connection.bindable(parameters.at(i)));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        m_connection.countStatement(m_query.lastQuery());
        if (m_query.exec())
            return m_query.numRowsAffected();
        const QSqlError error = m_query.lastError();
        const QString sqlState = OdbcInfo::sqlState(m_query);
        if (!m_connection.waitedForLock(error, sqlState, waited))
            raiseNamingStatement(m_query.lastQuery(), [&] { m_connection.raiseError(error, sqlState); });
    }
}
