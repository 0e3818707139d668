#pragma once

#include <QString>

class QSqlDatabase;
class QSqlQuery;

// What the ODBC driver manager and the driver tell about a data source and an
// open connection: the little that the servers and drivers behind a data
// source do differently is decided from these names.
namespace OdbcInfo {

// The connection handle (a SQLHDBC) of an open QODBC connection; null for any other driver.
void *connectionHandle(const QSqlDatabase &db);

// The server's product name ("PostgreSQL", "MariaDB" ...) of an open QODBC
// connection; empty when the driver does not say.
QString dbmsName(const QSqlDatabase &db);

// The driver's library name ("psqlodbcw.so", "libmaodbc.so" ...); empty when unknown.
QString driverName(const QSqlDatabase &db);

// Whether the driver manager knows the data source of that name.
bool hasDataSource(const QString &name);

// The library of the driver that the data source of that name leads to, as the
// driver manager's list of drivers names it ("/usr/lib/.../psqlodbcw.so");
// empty when it is not known. Known before a log-on, so that the connection
// string may ask for what the driver needs.
QString dataSourceDriver(const QString &name);

// The SQLSTATE of the last failure of a QODBC statement ("23503", "55P03" ...),
// which QtSql does not pass on; empty when there is none or the driver is another.
QString sqlState(const QSqlQuery &query);

}
