#include "Connection.h"

#include "AppError.h"
#include "Command.h"
#include "DataSourceNotFound.h"
#include "OdbcAttribute.h"
#include "OdbcInfo.h"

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

// A name that is not plain would add attributes of its own to the connection string: a
// driver library of someone else's choosing, or a file data source.
void requirePlainNames(const ConnectionTarget &target)
{
    if (!OdbcAttribute::isPlainDataSourceName(target.dataSource))
        raiseConnectionError(QStringLiteral("The data source name '%1' is not a plain name.").arg(target.dataSource));
    if (!target.database.isEmpty() && !OdbcAttribute::isPlainName(target.database))
        raiseConnectionError(QStringLiteral("The database name '%1' is not a plain name.").arg(target.database));
    if (!target.user.isEmpty() && !OdbcAttribute::isPlainName(target.user))
        raiseConnectionError(QStringLiteral("The login name '%1' is not a plain name.").arg(target.user));
}

Connection::Server serverNamed(const QString &dbmsName)
{
    if (dbmsName.startsWith(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return Connection::Server::PostgreSql;
    if (dbmsName.startsWith(QLatin1String("MariaDB"), Qt::CaseInsensitive))
        return Connection::Server::MariaDb;
    return Connection::Server::Other;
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
    m_inTransaction = false;
    m_lost = false;
    m_textAsUtf8 = false;
    try {
        if (target.driver == ConnectionTarget::Driver::Sqlite)
            openSqlite(target);
        else
            openOdbc(target);
    } catch (const DataSourceNotFound &missing) {
        // A driver may quote its connection string back; the password never leaves here.
        throw DataSourceNotFound(missing.source(), OdbcAttribute::withoutPassword(missing.description(), target.password));
    } catch (const AppError &error) {
        throw AppError(error.number(), error.source(), OdbcAttribute::withoutPassword(error.description(), target.password));
    }
}

void Connection::openSqlite(const ConnectionTarget &target)
{
    m_server = Server::Sqlite;
    // Opening a missing file would create an empty database: a missing data source.
    if (!QFileInfo::exists(target.dataSource))
        throw DataSourceNotFound(errorSource, QStringLiteral("Data source name not found: %1").arg(target.dataSource));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(target.dataSource);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(m_commandTimeout) * 1000)
                         + (target.readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open())
        raiseConnectionError(describe(db.lastError()));
    // SQLite reads the file on the first statement: a folder or a file that is
    // no database fails here, with SQLite's own words, rather than at the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
        raiseConnectionError(describe(probe.lastError()));
}

void Connection::openOdbc(const ConnectionTarget &target)
{
    m_server = Server::Other;
    requirePlainNames(target);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    // Qt's driver makes "DSN=<name>;UID=<user>;PWD=<password>" of these: each value is one
    // attribute, the names plain and the password quoted.
    db.setDatabaseName(target.database.isEmpty() ? target.dataSource
                                                 : target.dataSource + QStringLiteral(";DATABASE=") + target.database);
    db.setUserName(target.user);
    if (!target.password.isEmpty())
        db.setPassword(OdbcAttribute::quoted(target.password));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_connectionTimeout));
    if (!db.open()) {
        if (!OdbcInfo::hasDataSource(target.dataSource))
            throw DataSourceNotFound(errorSource, describe(db.lastError()));
        raiseConnectionError(describe(db.lastError()));
    }
    m_server = serverNamed(OdbcInfo::dbmsName(db));
    // Debian's MariaDB driver takes a bound QString one character too long and
    // stores a NUL after the text; its UTF-8 bytes are stored exactly.
    m_textAsUtf8 = OdbcInfo::driverName(db).contains(QLatin1String("maodbc"), Qt::CaseInsensitive);
    applySessionSettings(db);
    if (target.readOnly)
        makeReadOnly(db);
}

// What the session needs of each server. ADO's command time-out, which ODBC
// does not apply for us: the server ends a statement (a lock wait too) that
// runs longer; each server names its limit in its own way, and a server we do
// not know keeps its own. MariaDB also joins text with || only when told to,
// as the standard and the other servers do.
void Connection::applySessionSettings(QSqlDatabase &db)
{
    QString statement;
    if (m_server == Server::PostgreSql)
        statement = QStringLiteral("set statement_timeout = %1").arg(qint64(m_commandTimeout) * 1000);
    else if (m_server == Server::MariaDb)
        statement = QStringLiteral("set max_statement_time = %1, sql_mode = concat(@@sql_mode, ',PIPES_AS_CONCAT')")
                        .arg(m_commandTimeout);
    if (statement.isEmpty())
        return;
    QSqlQuery settings(db);
    if (!settings.exec(statement))
        raiseConnectionError(describe(settings.lastError()));
}

// Every transaction of the session, a single statement's own too, is read-only: a write
// fails on the server whatever a statement's text hides.
void Connection::makeReadOnly(QSqlDatabase &db)
{
    QString statement;
    if (m_server == Server::PostgreSql)
        statement = QStringLiteral("set session characteristics as transaction read only");
    else if (m_server == Server::MariaDb)
        statement = QStringLiteral("set session transaction read only");
    if (statement.isEmpty())
        return;
    QSqlQuery settings(db);
    if (!settings.exec(statement))
        raiseConnectionError(describe(settings.lastError()));
}

QVariant Connection::bindable(const QVariant &value) const
{
    if (m_textAsUtf8 && !value.isNull() && value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    return value;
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
    Command(*this, QStringLiteral("select companyid from acompanymaster where companyid = ? for update"))
        .execute({int(companyId)});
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
        raiseConnectionError(notReconnectedDescription(error.description()));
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
