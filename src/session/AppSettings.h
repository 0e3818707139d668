#pragma once

#include "data/Connection.h"

#include <QString>

// The module's settings: budgeting.ini beside the program, or the file that
// BUDGETING_CONFIG names. A missing file or key gives the default; the
// environment variable BUDGETING_DB_PASSWORD overrides the password.
struct AppSettings
{
    ConnectionTarget::Driver driver = ConnectionTarget::Driver::Odbc;
    QString dsn = QStringLiteral("admindsnv2");
    QString user = QStringLiteral("admin");
    QString password;
    QString databaseName = QStringLiteral("adminv2");
    QString sqlitePath;
    QString accessToken;

    // Reads the settings; an invalid value raises an error naming its key.
    static AppSettings load();
    static QString filePath();

    ConnectionTarget connectionTarget() const;
};

// The settings of this process, read on first use.
const AppSettings &appSettings();
// Reads the settings again (tests change the file or the environment).
void reloadAppSettings();
