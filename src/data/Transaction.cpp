#include "Transaction.h"

#include "Connection.h"

#include <QtGlobal>

#include <exception>

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
    if (m_open)
        rollback();
}

void Transaction::commit()
{
    m_connection.commitTrans();
    m_open = false;
}

// The rollback usually runs because a statement failed, and that failure is
// what the user and the error log must get: a rollback that fails as well
// (SQLite may have ended the transaction itself after a full disk; a server
// ends it with a lost session) is only written to the console.
void Transaction::rollback() noexcept
{
    m_open = false;
    try {
        m_connection.rollbackTrans();
    } catch (const std::exception &failure) {
        qWarning("budgeting: the rollback failed: %s", failure.what());
    }
}
