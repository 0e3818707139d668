#include "Connection.h"

#include "base/AppError.h"
#include "Command.h"
#include "DataSourceNotFound.h"
#include "OdbcAttribute.h"
#include "OdbcInfo.h"
#include "SqliteHandle.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <thread>

namespace {

QAtomicInt connectionCounter;

// How long the connection may stand idle before a write outside a transaction
// first makes sure that the server still answers. A server keeps an idle
// session far longer (PostgreSQL until it is closed, MariaDB's wait_timeout
// eight hours); what ends one sooner is an administrator's shorter limit or a
// firewall or VPN gateway that forgets an idle connection, after minutes. Within
// a user's work the statements follow each other in seconds, and so send no
// probe. A session lost sooner (a restart of the server) is still found: a read
// or a transaction's first statement opens the connection again and runs once
// more, and a lone write fails as lost, nothing of it saved.
constexpr qint64 idleProbeMs = 60 * 1000;

// The sleeps between SQLite's tries for a lock: short at first, since most
// locks are a save of a few milliseconds, then steps after which the windows
// are tended to.
int sqliteWaitStepMs(int attempts)
{
    static constexpr int first[] = {1, 2, 5, 10, 15, 20, 25, 25, 25};
    return attempts < int(std::size(first)) ? first[attempts] : 50;
}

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

// SQLite's extended codes, as QSQLITE gives them: a foreign key, a busy file, a
// unique index or primary key. The servers: PostgreSQL's SQLSTATEs, MariaDB's
// native numbers. A conflict is a deadlock or a serialization failure
// (PostgreSQL 40P01 and 40001; MariaDB 1213, which is also what a Galera node
// answers when another node's transaction won the rows at certification).
// MariaDB's 1205 is the lock wait that the company's lock waits out step by
// step: it stays a lock that was not available.
AppError::Cause causeOf(const QSqlError &error, const QString &sqlState)
{
    static const QStringList foreignKey{QStringLiteral("787"), QStringLiteral("1451"), QStringLiteral("1452")};
    static const QStringList lockNotAvailable{QStringLiteral("5"), QStringLiteral("517"), QStringLiteral("1205")};
    static const QStringList conflictStates{QStringLiteral("40001"), QStringLiteral("40P01")};
    static const QStringList conflict{QStringLiteral("1213")};
    static const QStringList duplicate{QStringLiteral("1555"), QStringLiteral("2067"), QStringLiteral("1062")};
    const QString code = error.nativeErrorCode();
    if (sqlState == QLatin1String("23503") || foreignKey.contains(code))
        return AppError::Cause::ForeignKey;
    if (sqlState == QLatin1String("55P03") || lockNotAvailable.contains(code))
        return AppError::Cause::LockNotAvailable;
    if (conflictStates.contains(sqlState) || conflict.contains(code))
        return AppError::Cause::Conflict;
    if (sqlState == QLatin1String("23505") || duplicate.contains(code))
        return AppError::Cause::Duplicate;
    return AppError::Cause::Other;
}

// Whether this user may write a file or folder. One that nobody may write by
// its mode counts as read-only for the superuser too, whom the system would
// let write it: whoever took the write permission away meant it.
bool mayWrite(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info{};
    return ::stat(name.constData(), &info) == 0 && (info.st_mode & 0222) != 0 && ::access(name.constData(), W_OK) == 0;
}

// SQLite writes its journal beside the file: the folder must take it.
bool mayWriteDatabase(const QString &path)
{
    const QFileInfo file(path);
    return mayWrite(file.absoluteFilePath()) && mayWrite(file.absolutePath());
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

bool isPsqlOdbc(const QString &driverLibrary)
{
    return QFileInfo(driverLibrary).fileName().startsWith(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

// What the connection string asks of the data source's driver beyond the
// names. So that a statement costs as few round trips as the driver allows:
// psqlODBC otherwise prepares each statement on the server first (Parse,
// Describe, then Bind and Execute, then a DEALLOCATE), where with this it
// sends the statement with its bound values in one message. And so that a
// statement that fails inside a transaction undoes only itself, whatever the
// data source says (psqlODBC's own default): a step of a lock wait is run
// again in the same transaction. Only what the driver documents, and only to
// that driver.
QString driverAttributes(const QString &driverLibrary)
{
    if (isPsqlOdbc(driverLibrary))
        return QStringLiteral(";UseServerSidePrepare=0;Protocol=7.4-2");
    return {};
}

// One step of a server's wait for another user's lock: the statement gives
// up, the user's windows are tended to, and it runs again. MariaDB counts its
// lock wait in whole seconds. On PostgreSQL a waiting statement looks for a
// deadlock once it has waited deadlock_timeout: the step outlasts that, so a
// deadlock is found on this side as it would be without the steps.
constexpr int lockWaitStepSeconds = 1;
const QString postgreSqlLockStep =
    QStringLiteral("greatest(1000, extract(epoch from current_setting('deadlock_timeout')::interval) * 1000 + 100)");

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
    m_readOnly = false;
    m_lockSteps = LockSteps::No;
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
    // A session meant for reading only never writes: only the others learn of the file's permissions.
    m_readOnly = !target.readOnly && !mayWriteDatabase(target.dataSource);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(target.dataSource);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qint64(m_commandTimeout) * 1000)
                         + (target.readOnly || m_readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open())
        raiseConnectionError(describe(db.lastError()));
    // Without the handle (a driver with a SQLite of its own) the driver's busy time-out waits, silently.
    if (sqlite3 *handle = sqliteHandle(db))
        sqlite3_busy_handler(handle, &Connection::sqliteBusy, this);
    // SQLite reads the file on the first statement: a folder or a file that is
    // no database fails here, with SQLite's own words, rather than at the first
    // read. A database that declares references between its tables has them kept.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
        raiseConnectionError(describe(probe.lastError()));
    if (!probe.exec(QStringLiteral("pragma foreign_keys = on")))
        raiseConnectionError(describe(probe.lastError()));
}

// A server's wait for another user's lock goes on out here, between attempts
// of a statement that did nothing when it found the lock taken: the windows
// may repaint meanwhile.
void Connection::waitForLock(const std::function<void()> &attempt)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            attempt();
            return;
        } catch (const AppError &error) {
            if (error.cause() != AppError::Cause::LockNotAvailable || waited.elapsed() >= qint64(m_commandTimeout) * 1000)
                throw;
        }
        if (!askLockWait())
            raiseWaitEnded(waitCancelledDescription(), readCancelledDescription());
    }
}

// Whether a failed statement may run again in the same transaction, as a step
// of a wait for a row lock: only where the server undoes no more than that
// statement. PostgreSQL through psqlODBC does (the connection string asks for
// it), with the session's lock_timeout as the step; MariaDB does unless
// innodb_rollback_on_timeout ends the whole transaction, which the log-on's
// setting leaves waiting as the server says, in one piece.
bool Connection::stepsLockWaits()
{
    if (m_lockSteps == LockSteps::Unknown) {
        QSqlQuery setting(QSqlDatabase::database(m_name, false));
        countStatement();
        if (!setting.exec(QStringLiteral("select @@innodb_rollback_on_timeout")) || !setting.next())
            return false;
        m_lockSteps = setting.value(0).toInt() == 0 ? LockSteps::Yes : LockSteps::No;
    }
    return m_lockSteps == LockSteps::Yes;
}

bool Connection::waitedForLock(const QSqlError &error, const QString &sqlState, const QElapsedTimer &waited)
{
    if (isSqlite() || m_lost || !m_lockWaitAllowed || causeOf(error, sqlState) != AppError::Cause::LockNotAvailable
        || !stepsLockWaits())
        return false;
    if (waited.elapsed() >= qint64(m_commandTimeout) * 1000)
        raiseWaitEnded(waitTimedOutDescription(), readTimedOutDescription());
    if (!askLockWait())
        raiseWaitEnded(waitCancelledDescription(), readCancelledDescription());
    return true;
}

// A wait for another user's lock that ended without the lock: what the
// command had written is undone with its transaction, or it was a read.
void Connection::raiseWaitEnded(const QString &written, const QString &read)
{
    throw AppError(ErrorNumber::StatementFailed, errorSource, m_inTransaction || m_writing ? written : read,
                   AppError::Cause::LockNotAvailable);
}

// The windows' events run meanwhile; a statement they would start on this
// connection is refused (database()), since the waiting one is not over.
bool Connection::askLockWait()
{
    if (!m_lockWait || m_askingLockWait)
        return true;
    m_askingLockWait = true;
    const auto asked = qScopeGuard([this] { m_askingLockWait = false; });
    return m_lockWait();
}

// SQLite asks this from inside a statement that found another connection's
// lock: true to sleep a step and try again. Each wait (the first attempt of a
// lock) is given the command time-out, as SQLite's own busy time-out would.
int Connection::sqliteBusy(void *connection, int attempts)
{
    return static_cast<Connection *>(connection)->waitForSqliteLock(attempts) ? 1 : 0;
}

bool Connection::waitForSqliteLock(int attempts)
{
    if (attempts == 0) {
        m_waitCancelled = false;
        m_sqliteWaited.start();
    }
    const qint64 left = qint64(m_commandTimeout) * 1000 - m_sqliteWaited.elapsed();
    if (!m_lockWaitAllowed || left <= 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(left, sqliteWaitStepMs(attempts))));
    if (askLockWait())
        return true;
    m_waitCancelled = true;
    return false;
}

// A statement whose wait for a lock the user cancelled fails with that, not
// with the database's "locked".
void Connection::raiseIfWaitCancelled(const QSqlError &error)
{
    if (!m_waitCancelled || causeOf(error, {}) != AppError::Cause::LockNotAvailable)
        return;
    m_waitCancelled = false;
    throw AppError(ErrorNumber::StatementFailed, errorSource,
                   m_inTransaction || m_writing ? waitCancelledDescription() : readCancelledDescription(),
                   AppError::Cause::LockNotAvailable);
}

QString Connection::readOnlyDescription() const
{
    return QStringLiteral("The database %1 cannot be written: the file or its folder does not allow this user to "
                          "write. Nothing can be saved until the permissions allow it; the program then opens it "
                          "for writing again at the next save.")
        .arg(QFileInfo(m_target.dataSource).absoluteFilePath());
}

void Connection::requireWritable()
{
    if (!m_readOnly)
        return;
    if (!mayWriteDatabase(m_target.dataSource) || m_inTransaction || m_heldStatements > 0)
        raiseConnectionError(readOnlyDescription());
    open(m_target);
    if (m_readOnly)
        raiseConnectionError(readOnlyDescription());
    qInfo("budgeting: the database can be written again");
    if (m_writableAgain)
        m_writableAgain();
}

void Connection::openOdbc(const ConnectionTarget &target)
{
    m_server = Server::Other;
    requirePlainNames(target);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    // Qt's driver makes "DSN=<name>;UID=<user>;PWD=<password>" of these: each value is one
    // attribute, the names plain and the password quoted.
    db.setDatabaseName((target.database.isEmpty() ? target.dataSource
                                                  : target.dataSource + QStringLiteral(";DATABASE=") + target.database)
                       + driverAttributes(OdbcInfo::dataSourceDriver(target.dataSource)));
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
    m_probeDue = false;
    m_lastStatement.start();
    // Debian's MariaDB driver takes a bound QString one character too long and
    // stores a NUL after the text; its UTF-8 bytes are stored exactly.
    m_textAsUtf8 = OdbcInfo::driverName(db).contains(QLatin1String("maodbc"), Qt::CaseInsensitive);
    applySessionSettings(db);
    if (target.readOnly)
        makeReadOnly(db);
}

// What the session needs of each server, in one statement. ADO's command
// time-out, which ODBC does not apply for us: the server ends a statement (a
// lock wait too) that runs longer; each server names its limit in its own
// way, and a server we do not know keeps its own. A wait for a row lock goes
// in steps where a step can safely be run again (stepsLockWaits()). MariaDB
// also joins text with || only when told to, as the standard and the other
// servers do.
void Connection::applySessionSettings(QSqlDatabase &db)
{
    QString statement;
    const QString commandLimit = QString::number(qint64(m_commandTimeout) * 1000);
    if (m_server == Server::PostgreSql && isPsqlOdbc(OdbcInfo::driverName(db))) {
        statement = QStringLiteral("select set_config('statement_timeout', '%1', false), "
                                   "set_config('lock_timeout', (%2)::int::text, false)")
                        .arg(commandLimit, postgreSqlLockStep);
        m_lockSteps = LockSteps::Yes;
    } else if (m_server == Server::PostgreSql) {
        statement = QStringLiteral("set statement_timeout = %1").arg(commandLimit);
    } else if (m_server == Server::MariaDb) {
        statement = QStringLiteral("set max_statement_time = %1, sql_mode = concat(@@sql_mode, ',PIPES_AS_CONCAT'), "
                                   "innodb_lock_wait_timeout = if(@@innodb_rollback_on_timeout, "
                                   "@@innodb_lock_wait_timeout, %2)")
                        .arg(m_commandTimeout)
                        .arg(lockWaitStepSeconds);
        m_lockSteps = LockSteps::Unknown;
    }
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
    if (m_askingLockWait)
        throw AppError(ErrorNumber::StatementFailed, errorSource, busyDescription());
    m_writing = use == Use::Write;
    if (use == Use::Write)
        requireWritable();
    if (use == Use::Write && !isSqlite() && !m_inTransaction && !m_lost && isOpen()
        && (m_probeDue || !m_lastStatement.isValid() || m_lastStatement.elapsed() > idleProbeMs) && !answers())
        markLost();
    if (m_lost)
        reconnect();
    requireOpen();
    return QSqlDatabase::database(m_name, false);
}

void Connection::countStatement(const QString &sql)
{
    ++m_statementsRun;
    if (m_inTransaction)
        ++m_transactionStatements;
    m_lastStatement.start();
    if (m_statementWatcher && !sql.isEmpty())
        m_statementWatcher(sql);
}

QString Connection::lostDescription()
{
    return QStringLiteral("The connection to the database was lost, and nothing of this command was saved. "
                          "Try it again: the program connects to the database again first.");
}

QString Connection::waitCancelledDescription()
{
    return QStringLiteral("The database was busy with another user's work, and the wait was cancelled: "
                          "this command stopped there, and nothing of it was saved.");
}

QString Connection::readCancelledDescription()
{
    return QStringLiteral("The database was busy with another user's work, and the wait was cancelled: "
                          "this command stopped there, before it had read everything it needs.");
}

QString Connection::waitTimedOutDescription()
{
    return QStringLiteral("The database stayed busy with another user's work for longer than a command may wait: "
                          "this command stopped there, and nothing of it was saved. Try it again later.");
}

QString Connection::readTimedOutDescription()
{
    return QStringLiteral("The database stayed busy with another user's work for longer than a command may wait: "
                          "this command stopped there, before it had read everything it needs. Try it again later.");
}

QString Connection::busyDescription()
{
    return QStringLiteral("The program is still waiting for the database for another command. "
                          "Try this again when that command has ended.");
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
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        countStatement(sql);
        if (query.exec(sql))
            return query.numRowsAffected();
        const QSqlError error = query.lastError();
        const QString sqlState = OdbcInfo::sqlState(query);
        if (!waitedForLock(error, sqlState, waited))
            raiseError(error, sqlState);
    }
}

// On the server the begin may send nothing yet: a session that ended since the
// last command shows at the transaction's first statement, which then runs
// again on the connection opened anew (reconnectAfter). A driver that does
// send something (MariaDB's turns autocommit off) finds it here, before
// anything of the transaction was run.
void Connection::beginTrans()
{
    requireWritable();
    if (isSqlite()) {
        beginSqliteTransaction();
    } else if (!database(Use::Write).transaction()) {
        reconnectAfter(database().lastError());
        if (!database().transaction())
            raiseError(database().lastError());
    }
    m_inTransaction = true;
    m_transactionStatements = 0;
}

// A server that goes away during the commit may have committed already: the
// acknowledgement is what was lost. Told apart from a loss before the commit,
// which left nothing.
void Connection::commitTrans()
{
    if (isSqlite()) {
        runTransactionStatement(QStringLiteral("COMMIT"));
    } else if (!database().commit()) {
        const QSqlError error = database().lastError();
        if (!m_lost && !answers()) {
            markLost();
            qWarning("budgeting: the connection was lost during a commit; whether the server committed is not known");
            throw AppError(ErrorNumber::ConnectionFailed, errorSource, lostDescription(), AppError::Cause::CommitInDoubt);
        }
        raiseError(error);
    }
    m_inTransaction = false;
}

// On a lost connection the server has rolled the transaction back already;
// SQLite may have ended it itself after a full disk or a failed write.
void Connection::rollbackTrans()
{
    m_inTransaction = false;
    if (m_lost)
        return;
    if (isSqlite()) {
        if (sqliteTransactionOpen())
            runTransactionStatement(QStringLiteral("ROLLBACK"));
    }
    else if (!database().rollback())
        raiseError(database().lastError());
}

// Unknown, the transaction counts as open: a ROLLBACK too many only fails.
bool Connection::sqliteTransactionOpen()
{
    sqlite3 *handle = sqliteHandle(database());
    return !handle || sqlite3_get_autocommit(handle) == 0;
}

// Another program holding SQLite's write lock is waited for by the busy
// handler, as every statement's lock is.
void Connection::beginSqliteTransaction()
{
    QSqlQuery query(database(Use::Write));
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        raiseError(query.lastError());
}

// The lock is asked for without waiting first, which costs nothing when no
// one holds it and shows the busy pointer at once when someone does; while
// another user's save holds it, the wait goes on in steps: the session's own
// (stepsLockWaits()), or else the lock's statement's, which is the
// transaction's first and may always run again (PostgreSQL's lock time-out
// for this transaction only; MariaDB's wait clause).
void Connection::lockCompany(qint16 companyId)
{
    if (isSqlite())
        return;
    const QString lockRow = QStringLiteral("select companyid from acompanymaster where companyid = ? for update");
    const QVariantList company{int(companyId)};
    if (m_server == Server::Other) {
        Command(*this, lockRow).execute(company);
        return;
    }
    try {
        const NoLockWait once(*this);
        Command(*this, lockRow + QStringLiteral(" nowait")).execute(company);
        return;
    } catch (const AppError &error) {
        if (error.cause() != AppError::Cause::LockNotAvailable)
            throw;
    }
    if (!askLockWait())
        raiseWaitEnded(waitCancelledDescription(), readCancelledDescription());
    if (stepsLockWaits()) {
        Command(*this, lockRow).execute(company);
        return;
    }
    const bool postgreSql = m_server == Server::PostgreSql;
    if (postgreSql)
        execute(QStringLiteral("set local lock_timeout = %1").arg(lockWaitStepSeconds * 1000));
    const QString step = postgreSql ? lockRow : lockRow + QStringLiteral(" wait %1").arg(lockWaitStepSeconds);
    waitForLock([&] { Command(*this, step).execute(company); });
    if (postgreSql)
        execute(QStringLiteral("set local lock_timeout to default"));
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
    // Not one of the transaction's own statements.
    ++m_statementsRun;
    m_lastStatement.start();
    if (probe.exec(QStringLiteral("select 1"))
        || probe.lastError().text().contains(QLatin1String("transaction is aborted"), Qt::CaseInsensitive)) {
        m_probeDue = false;
        return true;
    }
    return false;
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

// A server's lock wait that ends in its own time-out is told as such, never
// in the server's words (MariaDB's ask for the transaction to be run again).
void Connection::raiseError(const QSqlError &error, const QString &sqlState)
{
    m_probeDue = true;
    raiseIfWaitCancelled(error);
    if (!isSqlite() && !m_lost && !answers())
        raiseLost();
    raiseAnswered(error, sqlState);
}

void Connection::raiseAnswered(const QSqlError &error, const QString &sqlState)
{
    if (!isSqlite() && causeOf(error, sqlState) == AppError::Cause::LockNotAvailable)
        raiseWaitEnded(waitTimedOutDescription(), readTimedOutDescription());
    raiseStatementError(error, sqlState);
}

void Connection::reconnectAfter(const QSqlError &error, const QString &sqlState)
{
    m_probeDue = true;
    raiseIfWaitCancelled(error);
    if (m_inTransaction && (m_transactionStatements != 1 || m_heldStatements > 0))
        raiseError(error, sqlState);
    if (isSqlite() || m_lost || answers())
        raiseAnswered(error, sqlState);
    markLost();
    if (!m_inTransaction) {
        reconnect();
        return;
    }
    // The owner's transaction goes on in the new session; until it has been
    // begun there, the connection stays lost under a transaction still open.
    m_inTransaction = false;
    try {
        reconnect();
    } catch (...) {
        m_inTransaction = true;
        throw;
    }
    if (!database().transaction()) {
        const QSqlError begin = database().lastError();
        m_inTransaction = true;
        raiseError(begin);
    }
    m_inTransaction = true;
    m_transactionStatements = 0;
}

void Connection::raiseStatementError(const QSqlError &error, const QString &sqlState)
{
    if (error.type() == QSqlError::ConnectionError && !refusedStep(error))
        raiseConnectionError(describe(error));
    throw AppError(ErrorNumber::StatementFailed, errorSource, describe(error), causeOf(error, sqlState));
}
