#pragma once

#include "base/AppError.h"

// The log-on named a data source that does not exist: an ODBC data source
// name the driver manager does not know, or a SQLite file that is not there.
// Every other failure to connect is an ordinary AppError with the driver's
// own description.
class DataSourceNotFound : public AppError
{
public:
    DataSourceNotFound(QString source, QString description);
};
