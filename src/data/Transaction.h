#pragma once

class Connection;

// A transaction that lives as long as its scope: begun on construction, rolled
// back on destruction unless committed first. An error that leaves the scope,
// or a check that returns early, undoes everything written since the begin, and
// the rollback happens before any message can wait for the user. A rollback
// never raises: the error that led to it is the one reported.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    // Ends the transaction at once, writing nothing; the destructor then does nothing.
    void rollback() noexcept;

private:
    Connection &m_connection;
    bool m_open = true;
};
