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
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    m_driver = target.driver;
    m_inTransaction = false;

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
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    requireOpen();
    return QSqlDatabase::database(m_name, false);
}

void Connection::requireOpen() const
{
    if (!isOpen())
        throw AppError(ErrorNumber::ConnectionFailed, errorSource,
                       QStringLiteral("Operation is not allowed when the object is closed."));
}

int Connection::execute(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        raiseStatementError(query.lastError());
    return query.numRowsAffected();
}

void Connection::beginTrans()
{
    if (isSqlite()) {
        runTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"));
    } else if (!database().transaction()) {
        raiseStatementError(database().lastError());
    }
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    if (isSqlite()) {
        runTransactionStatement(QStringLiteral("COMMIT"));
    } else if (!database().commit()) {
        raiseStatementError(database().lastError());
    }
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    m_inTransaction = false;
    if (isSqlite())
        runTransactionStatement(QStringLiteral("ROLLBACK"));
    else if (!database().rollback())
        raiseStatementError(database().lastError());
}

void Connection::runTransactionStatement(const QString &sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        raiseStatementError(query.lastError());
}

void Connection::raiseStatementError(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError && !refusedStep(error))
        raiseConnectionError(describe(error));
    throw AppError(ErrorNumber::StatementFailed, errorSource, describe(error));
}
