#pragma once

#include "base/AppError.h"

#include <QString>

// Where in a report definition file something stands: "path, line n", or the
// path alone for line 0.
QString reportFileLocation(const QString &path, int line);

// A report definition file that the engine cannot use, with the place and the problem.
AppError reportFileError(const QString &path, int line, const QString &problem);
