#include "OdbcInfo.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

namespace OdbcInfo {

namespace {

SQLHDBC connectionHandle(const QSqlDatabase &db)
{
    // QODBC hands its connection handle over as a SQLHANDLE, which is a void*.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (db.driverName() != QLatin1String("QODBC") || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC *>(handle.constData());
}

QString infoText(const QSqlDatabase &db, SQLUSMALLINT type)
{
    const SQLHDBC handle = connectionHandle(db);
    if (handle == SQL_NULL_HDBC)
        return {};
    SQLCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(handle, type, buffer, SQLSMALLINT(sizeof buffer), &length)))
        return {};
    return QString::fromLocal8Bit(reinterpret_cast<const char *>(buffer)).trimmed();
}

SQLHSTMT statementHandle(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HSTMT;
    return *static_cast<const SQLHSTMT *>(handle.constData());
}

bool listsDataSource(SQLHENV environment, const QString &name)
{
    SQLCHAR listed[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR description[256] = {};
    SQLSMALLINT listedLength = 0;
    SQLSMALLINT descriptionLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDataSources(environment, direction, listed, SQLSMALLINT(sizeof listed), &listedLength,
                                      description, SQLSMALLINT(sizeof description), &descriptionLength));
         direction = SQL_FETCH_NEXT) {
        if (QString::fromLocal8Bit(reinterpret_cast<const char *>(listed)).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}

QString dbmsName(const QSqlDatabase &db)
{
    return infoText(db, SQL_DBMS_NAME);
}

QString driverName(const QSqlDatabase &db)
{
    return infoText(db, SQL_DRIVER_NAME);
}

bool hasDataSource(const QString &name)
{
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)))
        return true;   // The driver manager cannot tell: let the log-on's own error speak.
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    const bool listed = listsDataSource(environment, name.trimmed());
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return listed;
}

// The diagnostics of a statement stay until the next call on its handle;
// QODBC reads their texts and numbers after a failure and calls nothing else.
QString sqlState(const QSqlQuery &query)
{
    const SQLHSTMT handle = statementHandle(query);
    if (handle == SQL_NULL_HSTMT)
        return {};
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, handle, 1, state, &native, nullptr, 0, &length)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char *>(state));
}

}
