#include "Connection.h"

#include "AppError.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

QAtomicInt connectionCounter;

const QString errorSource = QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");

QString describe(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// QSQLITE files every failed step of a statement as a connection error, a
// constraint or trigger that refuses a row too; only a database file that can
// no longer be read, written or opened is one (SQLITE_IOERR, SQLITE_CORRUPT,
// SQLITE_CANTOPEN, SQLITE_NOTADB).
bool refusedStep(const QSqlError &error)
{
    static const QStringList lostFile{QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("14"),
                                      QStringLiteral("26")};
    return error.driverText() == QLatin1String("Unable to fetch row") && !lostFile.contains(error.nativeErrorCode());
}

[[noreturn]] void raiseConnectionError(const QString &description)
{
    throw AppError(ErrorNumber::ConnectionFailed, errorSource, description);
}

QString masked(QString text, const QString &password)
{
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("****"));
    return text;
}

}

Connection::Connection()
    : m_name(QStringLiteral("budgeting-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void Connection::open(const ConnectionTarget &target)
{
    // Kept for opening the connection again in place after a loss.
    m_target = target;
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_driver = target.driver;
    m_inTransaction = false;
    m_lost = false;

    if (target.driver == ConnectionTarget::Driver::Sqlite) {
        // Opening a missing file would create an empty database: treat it as a missing data source.
        if (!QFileInfo(target.dataSource).isFile())
            raiseConnectionError(QStringLiteral("Data source name not found: %1").arg(target.dataSource));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(target.dataSource);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(m_commandTimeout) * 1000));
        if (!db.open())
            raiseConnectionError(describe(db.lastError()));
        return;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(target.dataSource);
    db.setUserName(target.user);
    db.setPassword(target.password);
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_connectionTimeout));
    if (!db.open())
        raiseConnectionError(describe(db.lastError()));
    // ADO's command time-out, which ODBC does not apply for us: the server
    // ends a statement (a lock wait too) that runs longer.
    QSqlQuery timeout(db);
    if (!timeout.exec(QStringLiteral("set statement_timeout = %1").arg(qint64(m_commandTimeout) * 1000)))
        raiseConnectionError(describe(timeout.lastError()));
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database(Use use)
{
    if (use == Use::Write && !isSqlite() && !m_inTransaction && !m_lost && isOpen() && !answers())
        markLost();
    if (m_lost)
        reconnect();
    requireOpen();
    return QSqlDatabase::database(m_name, false);
}

QString Connection::lostDescription()
{
    return QStringLiteral("The connection to the database was lost, and nothing of this command was saved. "
                          "Try it again: the program connects to the database again first.");
}

QString Connection::notReconnectedDescription(const QString &reason)
{
    return QStringLiteral("The connection to the database was lost, and it could not be made again: %1\n"
                          "Nothing was saved. Try again when the database server is back.")
        .arg(reason);
}

void Connection::requireOpen() const
{
    if (m_lost)
        raiseConnectionError(lostDescription());
    if (!isOpen())
        throw AppError(ErrorNumber::ConnectionFailed, errorSource,
                       QStringLiteral("Operation is not allowed when the object is closed."));
}

int Connection::execute(const QString &sql)
{
    QSqlQuery query(database(Use::Write));
    countStatement();
    if (!query.exec(sql))
        raiseError(query.lastError());
    return query.numRowsAffected();
}

// On the server the begin sends nothing yet: a connection that died since the
// last command would only show it inside the transaction, so the begin makes
// sure of it first and opens it again when it is gone.
void Connection::beginTrans()
{
    if (isSqlite()) {
        runTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!database(Use::Write).transaction()) {
        raiseError(database().lastError());
    }
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    if (isSqlite()) {
        runTransactionStatement(QStringLiteral("COMMIT"));
    } else if (!database().commit()) {
        raiseError(database().lastError());
    }
    m_inTransaction = false;
}

// On a lost connection the server has rolled the transaction back already.
void Connection::rollbackTrans()
{
    m_inTransaction = false;
    if (m_lost)
        return;
    if (isSqlite())
        runTransactionStatement(QStringLiteral("ROLLBACK"));
    else if (!database().rollback())
        raiseError(database().lastError());
}

void Connection::lockCompany(qint16 companyId)
{
    if (isSqlite())
        return;
    countStatement();
    QSqlQuery lock(database());
    lock.prepare(QStringLiteral("select companyid from acompanymaster where companyid = ? for update"));
    lock.addBindValue(int(companyId));
    if (!lock.exec())
        raiseError(lock.lastError());
}

void Connection::runTransactionStatement(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        raiseError(query.lastError());
}

// Whether the server still answers on this connection. Through ODBC a lost
// session comes back as an ordinary statement error, so one that fails is
// followed by this probe: a live transaction after a refused statement still
// answers (psqlODBC undoes only the statement).
bool Connection::answers()
{
    QSqlQuery probe(QSqlDatabase::database(m_name, false));
    countStatement();
    if (probe.exec(QStringLiteral("select 1")))
        return true;
    return probe.lastError().text().contains(QLatin1String("transaction is aborted"), Qt::CaseInsensitive);
}

// The session is gone and with it any transaction it had open. The
// transaction stays marked open until its owner ends it, so that nothing the
// owner still runs in it goes to a new session.
void Connection::markLost()
{
    m_lost = true;
    qWarning("budgeting: the connection to the database was lost");
}

void Connection::raiseLost()
{
    markLost();
    raiseConnectionError(lostDescription());
}

// One attempt, bounded by the log-on time-out: when it fails the connection
// stays lost, and the next command tries again. Not under a transaction the
// loss cut, nor under rows still being read: the command they belong to fails.
void Connection::reconnect()
{
    if (m_inTransaction || m_heldStatements > 0)
        raiseConnectionError(lostDescription());
    try {
        open(m_target);
    } catch (const AppError &error) {
        m_lost = true;
        qWarning("budgeting: the database could not be reached again");
        // A driver may quote its connection string back; the password never leaves here.
        raiseConnectionError(notReconnectedDescription(masked(error.description(), m_target.password)));
    }
    qInfo("budgeting: connected to the database again");
}

void Connection::raiseError(const QSqlError &error)
{
    if (!isSqlite() && !m_lost && !answers())
        raiseLost();
    raiseStatementError(error);
}

void Connection::reconnectAfter(const QSqlError &error)
{
    if (m_inTransaction)
        raiseError(error);
    if (isSqlite() || m_lost || answers())
        raiseStatementError(error);
    markLost();
    reconnect();
}

void Connection::raiseStatementError(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError && !refusedStep(error))
        raiseConnectionError(describe(error));
    throw AppError(ErrorNumber::StatementFailed, errorSource, describe(error));
}
