/*
 * Checks the log-on's driver name, opens a read-only connection and keeps it for every report
 * opened afterwards. The connection target comes either from the log-on's data source, database,
 * user and password, or from the settings' SQLite file when the settings choose SQLite. OpenReport
 * and open read the definition file before they check for a connection. So a faulty file raises
 * its format error even when the engine has not logged on yet. A failed log-on raises an AppError
 * that keeps the connection's error number.
 */
#include "ReportEngine.h"

#include "Report.h"
#include "ReportDefinitionReader.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "session/AppSettings.h"

namespace {

const QString sourceName = QStringLiteral("ReportEngine");
// The engine's one database driver: ODBC.
const QString odbcDriver = QStringLiteral("pdsodbc.dll");

// On SQLite the four log-on values are all ignored and only the settings' path is used; otherwise
// the target keeps its default driver and takes the log-on's values as they are.
ConnectionTarget targetOf(const QString &dataSource, const QString &database, const QString &user,
                          const QString &password)
{
    ConnectionTarget target;
    // Reports only read, whatever a definition file asks.
    target.readOnly = true;
    const AppSettings &settings = appSettings();
    if (settings.driver == ConnectionTarget::Driver::Sqlite) {
        target.driver = ConnectionTarget::Driver::Sqlite;
        target.dataSource = settings.sqlitePath;
        return target;
    }
    target.dataSource = dataSource;
    target.database = database;
    target.user = user;
    target.password = password;
    return target;
}

}

void ReportEngine::LogOnServer(const QString &driverDll, const QString &dataSource, const QString &database,
                               const QString &user, const QString &password)
{
    // The name is compared without case, so "PDSODBC.DLL" passes; any other name raises
    // ConnectionFailed before a connection is made.
    if (driverDll.compare(odbcDriver, Qt::CaseInsensitive) != 0)
        throw AppError(ErrorNumber::ConnectionFailed, sourceName,
                       QStringLiteral("The report engine has no database driver '%1'; its driver is %2.")
                           .arg(driverDll, odbcDriver));
    const ConnectionTarget target = targetOf(dataSource, database, user, password);
    // The log-on opens a fresh connection and stores it only once it opened, so a failed log-on
    // leaves any earlier connection of the engine in place.
    auto connection = std::make_shared<Connection>();
    try {
        connection->open(target);
    } catch (const AppError &error) {
        // The message names a SQLite database by its file and an ODBC one by data source, database
        // and user, never by the password.
        const QString where = target.driver == ConnectionTarget::Driver::Sqlite
            ? QStringLiteral("the SQLite database %1").arg(target.dataSource)
            : QStringLiteral("the data source '%1' (database '%2') as '%3'").arg(dataSource, database, user);
        // The connection's description has the password hidden already.
        throw AppError(error.number(), sourceName,
                       QStringLiteral("The report engine could not log on to %1: %2").arg(where, error.description()));
    }
    m_connection = std::move(connection);
}

std::unique_ptr<IReport> ReportEngine::OpenReport(const QString &path)
{
    // The concrete Report is handed out as the interface.
    return open(path);
}

std::unique_ptr<Report> ReportEngine::open(const QString &path)
{
    // The definition is read first, so its errors come before the missing log-on is noticed.
    ReportDefinition definition = ReportDefinitionReader::read(path);
    if (!m_connection)
        throw AppError(ErrorNumber::ConnectionFailed, sourceName,
                       QStringLiteral("The report engine has not logged on to a database, so it cannot open %1.")
                           .arg(path));
    // Each report is given the connection the engine holds at this moment.
    return std::make_unique<Report>(std::move(definition), m_connection);
}
