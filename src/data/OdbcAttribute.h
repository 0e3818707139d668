#pragma once

#include <QString>

// What goes into an ODBC connection string. A name that the settings or a caller hand on
// becomes one attribute's value and nothing more: a name holding '=' or ';' would add
// attributes of its own (a DRIVER= of someone else's library), so names are plain, and a
// secret, which may hold anything, is quoted.
namespace OdbcAttribute {

// A data-source, login or database name that stands as one attribute: not empty, no
// '=', ';', '{', '}' and no control characters; a data-source name also none of the
// characters ODBC reserves for itself ("[]{}(),;?*=!@\"), and no ".dsn", which Qt's
// driver would read as the path of a file data source.
bool isPlainName(const QString &name);
bool isPlainDataSourceName(const QString &name);

// The value in braces, a closing brace doubled, as the driver manager reads a value
// that may hold ';' or '='.
QString quoted(const QString &value);

}
