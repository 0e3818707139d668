#include "Transaction.h"

#include "Connection.h"

Transaction::Transaction(Connection &connection)
    : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    // A rollback that fails here has nothing left to undo: the server ends the
    // transaction with the session, and an exception may already be on its way.
    try {
        m_connection.rollbackTrans();
    } catch (...) {
    }
}

void Transaction::commit()
{
    m_connection.commitTrans();
    m_open = false;
}

void Transaction::rollback()
{
    m_open = false;
    m_connection.rollbackTrans();
}
