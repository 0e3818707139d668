#pragma once

#include "data/IReportEngine.h"

#include <memory>

class Connection;
class Report;

// Our report engine. Its log-on opens a connection of its own, which every
// report it opens afterwards runs its queries on. The settings decide the
// kind of database: on ODBC the log-on's data source and database are used;
// when the module runs on SQLite (driver=sqlite) the engine opens the
// settings' SQLite file instead and the log-on names only the driver.
class ReportEngine : public IReportEngine
{
public:
    void LogOnServer(const QString &driverDll, const QString &dataSource, const QString &database,
                     const QString &user, const QString &password) override;
    std::unique_ptr<IReport> OpenReport(const QString &path) override;

    std::unique_ptr<Report> open(const QString &path);

private:
    std::shared_ptr<Connection> m_connection;
};
