#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <thread>

// A loopback TCP proxy in front of the test's database server, through which
// a connection can be cut at the moment that matters: when the transaction's
// COMMIT goes out, before the server has it or after the server has answered
// it (the answer then never reaching the client: a commit in doubt), or
// everything at once, with no new connection taken until it is up again.
// Speaks no protocol: it finds the COMMIT in the bytes the client sends
// (PostgreSQL's and MariaDB's drivers both send it as that text).
class CuttingProxy
{
public:
    enum class Cut {
        None,
        BeforeCommit,         // the COMMIT never reaches the server
        AfterCommit,          // the server commits; its answer is dropped
        AfterCommitAndDown    // as AfterCommit, and then no connection is taken until up()
    };

    // In front of the server that the test's data source leads to. Writes a
    // copy of the ODBCINI file with a second data source, dataSource(), that
    // leads through the proxy, and points ODBCINI at it: make it before the
    // process opens any ODBC connection.
    CuttingProxy();
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy &) = delete;
    CuttingProxy &operator=(const CuttingProxy &) = delete;

    static QString dataSource();
    // Empty when the proxy runs; else what stopped it.
    const QString &problem() const { return m_problem; }

    // The next COMMIT is cut so; once.
    void cutAtCommit(Cut how);
    bool commitCut() const;
    // Cuts every connection now; none is taken until up().
    void down();
    void up();

    struct Shared;

private:
    void acceptLoop();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    QString m_problem;
    std::shared_ptr<Shared> m_shared;
    std::thread m_acceptor;
};
