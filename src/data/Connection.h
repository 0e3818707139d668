#pragma once

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlError;

// Where and as whom the connection logs on. The password never leaves this
// structure: it is not logged, shown or put into an error description.
struct ConnectionTarget
{
    enum class Driver { Odbc, Sqlite };
    Driver driver = Driver::Odbc;
    QString dataSource;   // ODBC data source name, or the SQLite file
    QString database;     // ODBC: the database to use instead of the data source's own; empty for its own
    QString user;
    QString password;
    // Every statement of the session only reads: the server refuses a write (the report engine's).
    bool readOnly = false;
};

// The module's one database connection. Statement failures become AppErrors
// with the system's numbers; a transaction on SQLite takes its write lock at
// once, so that the next free id it reads cannot be taken by another writer.
// A statement that must wait for another user's lock calls the lock-wait
// handler again and again, so that the user sees the wait and can give it up.
// A data source may lead to any SQL server: what the servers and their
// drivers do differently (the command time-out, how text is bound) is
// decided here, from the server and driver that the log-on found.
class Connection
{
public:
    enum class Server { Sqlite, PostgreSql, MariaDb, Other };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionTimeout(int seconds) { m_connectionTimeout = seconds; }
    int connectionTimeout() const { return m_connectionTimeout; }
    void setCommandTimeout(int seconds) { m_commandTimeout = seconds; }
    int commandTimeout() const { return m_commandTimeout; }
    // Called again and again while a statement waits for another user's lock
    // (any lock of SQLite's file, a server's lock on the company or on a row),
    // between steps of the wait; it may process the windows' events, but no statement
    // may run on this connection meanwhile: one that tries fails with
    // busyDescription(). False gives the wait up, and the statement fails with
    // waitCancelledDescription() (readCancelledDescription() for a read outside
    // a transaction). Without one, the wait is silent.
    using LockWaitHandler = std::function<bool()>;
    void setLockWaitHandler(LockWaitHandler handler) { m_lockWait = std::move(handler); }
    // Whether the lock-wait handler is being asked: a routine that the windows'
    // events run (a timer) leaves the database alone until it is not.
    bool isWaitingForLock() const { return m_askingLockWait; }
    // Called once the file that was read-only at the log-on has been opened
    // again for writing.
    void setWritableAgainHandler(std::function<void()> handler) { m_writableAgain = std::move(handler); }

    // Logs on. A data source that does not exist raises DataSourceNotFound;
    // any other failure the driver's own description, the password masked.
    void open(const ConnectionTarget &target);
    bool isOpen() const;
    bool isSqlite() const { return m_server == Server::Sqlite; }
    Server server() const { return m_server; }
    // A SQLite file or folder that the program may not write: the database
    // opens for reading, and every write is refused with readOnlyDescription()
    // until the file may be written again, when the next write opens it again
    // for writing.
    bool isReadOnly() const { return m_readOnly; }
    QString readOnlyDescription() const;
    void requireWritable();

    // After a statement failed: true when it only ended one step of a wait for
    // another user's lock, the lock-wait handler let the wait go on, and the
    // statement is to run again (a server undid only that statement); false
    // when the failure is to be raised as it is. A wait that the user cancels
    // or that reaches the command time-out (counted from 'waited', started
    // before the statement's first run) raises that instead.
    bool waitedForLock(const QSqlError &error, const QString &sqlState, const QElapsedTimer &waited);

    // A value as this connection's driver must be given it for a '?' placeholder.
    QVariant bindable(const QVariant &value) const;

    // Runs a statement that returns no rows; the number of rows it changed.
    int execute(const QString &sql);

    void beginTrans();
    // A commit that fails because the connection was lost raises
    // lostDescription() with the cause CommitInDoubt: the server may have
    // committed before the connection went, and only reading again tells.
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }
    // Inside a transaction: makes the writers of one company's heads wait for
    // each other until it ends, on every engine. SQLite's write transaction
    // does so already; a server locks the company's row.
    void lockCompany(qint16 companyId);

    // The database for the next statement. After a loss, outside a
    // transaction, it first opens the connection again, once, in place and
    // with the target it was opened with: every holder of this object keeps a
    // valid handle across a restart of the server. A statement that writes
    // outside a transaction ('Write') first makes sure the server still
    // answers, since it cannot safely be run a second time: when a statement on
    // the connection failed since it last answered, or it has been idle longer
    // than a server or the network between may keep an idle session. Otherwise
    // a session lost meanwhile shows at the write itself: it fails as lost,
    // nothing of it saved, and the next command opens the connection again.
    enum class Use { Read, Write };
    QSqlDatabase database(Use use = Use::Read);
    // How many statements this connection has run (the liveness probe's too). Not
    // round trips: a driver may take several for one statement, or the log-on many;
    // bench/bench_network counts those at a proxy.
    int statementsRun() const { return m_statementsRun; }
    // Counts a statement about to run, as it is sent; its text goes to the
    // statement watcher, if one is set.
    void countStatement(const QString &sql = {});
    // Told the text of each statement before it runs (not the liveness probe's,
    // nor a transaction's begin and end): where a test makes another user act
    // at that moment, or the server go away.
    void setStatementWatcher(std::function<void(const QString &)> watcher) { m_statementWatcher = std::move(watcher); }

    // Raises the error a failed statement gives. On the server, a failure
    // after which the connection no longer answers marks it lost: the command
    // fails with lostDescription(), and the next one opens it again.
    // 'sqlState' is the SQLSTATE of an ODBC statement, where it is known.
    [[noreturn]] void raiseError(const QSqlError &error, const QString &sqlState = {});
    [[noreturn]] static void raiseStatementError(const QSqlError &error, const QString &sqlState = {});
    // For a read that failed, or the first statement of a transaction: returns
    // when the failure was a connection lost and the connection is open again
    // (the transaction begun anew on it), so that the statement can be run once
    // more; raises the error otherwise. Nothing of a transaction whose session
    // was lost before its second statement can have been kept.
    void reconnectAfter(const QSqlError &error, const QString &sqlState = {});
    bool isLost() const { return m_lost; }
    static QString lostDescription();
    static QString notReconnectedDescription(const QString &reason);
    static QString waitCancelledDescription();
    static QString readCancelledDescription();
    static QString waitTimedOutDescription();
    static QString readTimedOutDescription();
    static QString busyDescription();

    // While one lives, a statement on the connection gives up at once when it
    // finds another user's lock: for what may go without (an error report's user name).
    class NoLockWait
    {
    public:
        explicit NoLockWait(Connection &connection)
            : m_connection(connection)
            , m_allowed(connection.m_lockWaitAllowed)
        {
            connection.m_lockWaitAllowed = false;
        }
        ~NoLockWait() { m_connection.m_lockWaitAllowed = m_allowed; }
        NoLockWait(const NoLockWait &) = delete;
        NoLockWait &operator=(const NoLockWait &) = delete;

    private:
        Connection &m_connection;
        bool m_allowed;
    };

    // Reads whose rows are still held. The connection is not opened again
    // under one: its rows would go with the old session in the middle of the
    // command that reads them.
    void statementOpened() { ++m_heldStatements; }
    void statementClosed() { --m_heldStatements; }

private:
    void openSqlite(const ConnectionTarget &target);
    void openOdbc(const ConnectionTarget &target);
    void applySessionSettings(QSqlDatabase &db);
    void makeReadOnly(QSqlDatabase &db);
    void requireOpen() const;
    void runTransactionStatement(const QString &sql);
    bool answers();
    void markLost();
    [[noreturn]] void raiseLost();
    void reconnect();
    void beginSqliteTransaction();
    void waitForLock(const std::function<void()> &attempt);
    bool askLockWait();
    bool stepsLockWaits();
    [[noreturn]] void raiseWaitEnded(const QString &written, const QString &read);
    [[noreturn]] void raiseAnswered(const QSqlError &error, const QString &sqlState);
    static int sqliteBusy(void *connection, int attempts);
    bool waitForSqliteLock(int attempts);
    void raiseIfWaitCancelled(const QSqlError &error);
    bool sqliteTransactionOpen();

    QString m_name;
    Server m_server = Server::Other;
    bool m_textAsUtf8 = false;
    int m_connectionTimeout = 15;
    int m_commandTimeout = 30;
    bool m_inTransaction = false;
    bool m_lost = false;
    bool m_readOnly = false;
    LockWaitHandler m_lockWait;
    bool m_askingLockWait = false;
    bool m_lockWaitAllowed = true;
    bool m_waitCancelled = false;
    // Whether a server's statements wait for row locks in steps: decided at
    // the log-on, on MariaDB at the first wait.
    enum class LockSteps { No, Yes, Unknown };
    LockSteps m_lockSteps = LockSteps::No;
    bool m_writing = false;
    QElapsedTimer m_sqliteWaited;
    std::function<void()> m_writableAgain;
    ConnectionTarget m_target;
    int m_heldStatements = 0;
    int m_statementsRun = 0;
    std::function<void(const QString &)> m_statementWatcher;
    // Statements sent since the transaction began.
    int m_transactionStatements = 0;
    // Since the last statement was sent; invalid before the first.
    QElapsedTimer m_lastStatement;
    // A statement failed since the server last answered.
    bool m_probeDue = false;
};
