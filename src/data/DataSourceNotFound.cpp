/*
 * An AppError of kind ConnectionFailed that names a missing data source.
 */
#include "DataSourceNotFound.h"

DataSourceNotFound::DataSourceNotFound(QString source, QString description)
    : AppError(ErrorNumber::ConnectionFailed, std::move(source), std::move(description))
{
}
