/*
 * Reads the module's settings from an INI file, checks them and keeps one copy for the process.
 * load refuses an unreadable file, maps the driver name, lays the file's keys over the struct's
 * defaults, validates ODBC names before they reach a connection string, resolves a relative SQLite
 * path and lets the environment replace the password. appSettings loads on first use into a
 * function-static optional that reloadAppSettings empties.
 */
#include "AppSettings.h"

#include "SettingsFile.h"

#include "base/AppError.h"
#include "data/OdbcAttribute.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Empty until the first appSettings call, and again after reloadAppSettings.
std::optional<AppSettings> &cached()
{
    static std::optional<AppSettings> settings;
    return settings;
}

// A file that cannot be opened reads as an empty one, which would start
// the program with the defaults and an empty password. A missing file gives
// the defaults; one that is there but cannot be read stops the program.
void requireReadable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    QFile file(path);
    // A directory of that name exists but is not a file, so it raises the error too.
    if (!info.isDir() && file.open(QIODevice::ReadOnly))
        return;
    throw AppError(ErrorNumber::FileNotFound, QStringLiteral("budgeting.ini"),
                   QStringLiteral("The settings file %1 cannot be read.").arg(QDir::toNativeSeparators(path)));
}

// The names become attributes of an ODBC connection string: one that is not plain would add
// attributes of its own, such as a driver library to load.
void requirePlain(const QString &key, const QString &value, bool (*isPlain)(const QString &))
{
    if (isPlain(value))
        return;
    throw AppError(ErrorNumber::ConnectionFailed, QStringLiteral("budgeting.ini"),
                   QStringLiteral("The setting %1 in %2 must be a plain name, without '=', ';', '{', '}' or "
                                  "control characters.")
                       .arg(key, QDir::toNativeSeparators(AppSettings::filePath())));
}

}

QString AppSettings::filePath()
{
    // An empty BUDGETING_CONFIG counts as unset, giving budgeting.ini beside the executable.
    const QString named = qEnvironmentVariable("BUDGETING_CONFIG");
    if (!named.isEmpty())
        return named;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("budgeting.ini"));
}

AppSettings AppSettings::load()
{
    requireReadable(filePath());
    AppSettings settings;
    const SettingsFile file = SettingsFile::read(filePath());

    // Trimmed and lowercased, so " SQLite " selects sqlite; a missing key gives odbc.
    const QString driver = file.value(QStringLiteral("database/driver"), QStringLiteral("odbc")).trimmed().toLower();
    if (driver == QLatin1String("odbc"))
        settings.driver = ConnectionTarget::Driver::Odbc;
    else if (driver == QLatin1String("sqlite"))
        settings.driver = ConnectionTarget::Driver::Sqlite;
    else
        throw AppError(ErrorNumber::ConnectionFailed, QStringLiteral("budgeting.ini"),
                       QStringLiteral("The setting database/driver in %1 must be odbc or sqlite, not '%2'.")
                           .arg(QDir::toNativeSeparators(filePath()), driver));

    settings.dsn = file.value(QStringLiteral("database/dsn"), settings.dsn);
    settings.user = file.value(QStringLiteral("database/user"), settings.user);
    // Password, SQLite path and token default to empty, not to values set on the struct.
    settings.password = file.value(QStringLiteral("database/password"));
    settings.databaseName = file.value(QStringLiteral("database/name"), settings.databaseName);
    settings.sqlitePath = file.value(QStringLiteral("database/path"));
    settings.accessToken = file.value(QStringLiteral("session/access_token"));

    // The names are validated only for the ODBC driver; with sqlite they are read unchecked.
    if (settings.driver == ConnectionTarget::Driver::Odbc) {
        requirePlain(QStringLiteral("database/dsn"), settings.dsn, OdbcAttribute::isPlainDataSourceName);
        requirePlain(QStringLiteral("database/user"), settings.user, OdbcAttribute::isPlainName);
        requirePlain(QStringLiteral("database/name"), settings.databaseName, OdbcAttribute::isPlainName);
    }
    // A relative path is taken from the settings file's folder: data/b.db with settings at
    // /opt/x/budgeting.ini becomes /opt/x/data/b.db. An empty path stays empty.
    if (settings.driver == ConnectionTarget::Driver::Sqlite && QFileInfo(settings.sqlitePath).isRelative()
        && !settings.sqlitePath.isEmpty()) {
        settings.sqlitePath = QFileInfo(filePath()).dir().filePath(settings.sqlitePath);
    }
    // Set but empty still wins, giving an empty password.
    if (qEnvironmentVariableIsSet("BUDGETING_DB_PASSWORD"))
        settings.password = qEnvironmentVariable("BUDGETING_DB_PASSWORD");
    return settings;
}

ConnectionTarget AppSettings::connectionTarget() const
{
    ConnectionTarget target;
    target.driver = driver;
    // databaseName and accessToken are not carried into the target.
    target.dataSource = driver == ConnectionTarget::Driver::Sqlite ? sqlitePath : dsn;
    target.user = user;
    target.password = password;
    return target;
}

const AppSettings &appSettings()
{
    // A load that throws leaves the cache empty, so the next call reads the file again.
    if (!cached())
        cached() = AppSettings::load();
    return *cached();
}

void reloadAppSettings()
{
    cached().reset();
}
