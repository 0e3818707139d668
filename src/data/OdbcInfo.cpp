#include "OdbcInfo.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <optional>

#include <sql.h>
#include <sqlext.h>

namespace OdbcInfo {

SQLHDBC connectionHandle(const QSqlDatabase &db)
{
    // QODBC hands its connection handle over as a SQLHANDLE, which is a void*.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (db.driverName() != QLatin1String("QODBC") || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return SQL_NULL_HDBC;
    return *static_cast<const SQLHDBC *>(handle.constData());
}

namespace {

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

// The data source's driver as the list of data sources names it (its
// description in the list of drivers); nothing when the data source is not listed.
std::optional<QString> listedDriver(SQLHENV environment, const QString &name)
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
            return QString::fromLocal8Bit(reinterpret_cast<const char *>(description)).trimmed();
    }
    return std::nullopt;
}

// The value of the "Driver" attribute of the driver of that description: its library.
QString driverLibrary(SQLHENV environment, const QString &description)
{
    SQLCHAR listed[256] = {};
    SQLCHAR attributes[4096] = {};
    SQLSMALLINT listedLength = 0;
    SQLSMALLINT attributesLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;
         SQL_SUCCEEDED(SQLDrivers(environment, direction, listed, SQLSMALLINT(sizeof listed), &listedLength, attributes,
                                  SQLSMALLINT(sizeof attributes), &attributesLength));
         direction = SQL_FETCH_NEXT) {
        if (QString::fromLocal8Bit(reinterpret_cast<const char *>(listed)).trimmed() != description)
            continue;
        // Attribute pairs, each ended by a NUL, the list by another.
        const char *pair = reinterpret_cast<const char *>(attributes);
        const char *end = pair + std::min<int>(attributesLength, int(sizeof attributes) - 1);
        while (pair < end && *pair) {
            const QString text = QString::fromLocal8Bit(pair).trimmed();
            if (text.startsWith(QLatin1String("Driver="), Qt::CaseInsensitive))
                return text.mid(7).trimmed();
            pair += std::strlen(pair) + 1;
        }
        return {};
    }
    return {};
}

// An environment of the driver manager for the look-ups that need no connection; null when it cannot give one.
struct Environment
{
    Environment()
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            handle = SQL_NULL_HENV;
        else
            SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
    ~Environment()
    {
        if (handle != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, handle);
    }
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    SQLHENV handle = SQL_NULL_HENV;
};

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
    const Environment environment;
    if (environment.handle == SQL_NULL_HENV)
        return true;   // The driver manager cannot tell: let the log-on's own error speak.
    return listedDriver(environment.handle, name.trimmed()).has_value();
}

QString dataSourceDriver(const QString &name)
{
    const Environment environment;
    if (environment.handle == SQL_NULL_HENV)
        return {};
    const std::optional<QString> description = listedDriver(environment.handle, name.trimmed());
    return description ? driverLibrary(environment.handle, *description) : QString();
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
