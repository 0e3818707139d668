#pragma once

#include "base/Component.h"

#include <QString>

#include <memory>

class IReport;

// The report engine's application object: it logs on to the database once,
// and every report opened afterwards runs its queries with that log-on.
class IReportEngine : public Component
{
public:
    virtual void LogOnServer(const QString &driverDll, const QString &dataSource, const QString &database,
                             const QString &user, const QString &password) = 0;
    // Reads a report definition file; a missing or malformed file raises an error naming it.
    virtual std::unique_ptr<IReport> OpenReport(const QString &path) = 0;
};
