#pragma once

#include <QString>
#include <QStringList>

// Stops and starts the database server the tests run on, keeping its data,
// address and data source. The test command's environment says how:
// BUDGETING_SERVER_CONTROL holds a command line (a program and its arguments,
// double quotes around one that has blanks) that is run with "stop" or
// "start" added and returns once the server is down or answers again.
// scripts/pg-start gives it for its PostgreSQL server; a start script of
// another engine gives its own.
class ServerControl
{
public:
    static bool available();
    // Each returns an empty text when the command succeeded, else what it said.
    static QString stop();
    static QString start();

private:
    static QString run(const QString &action);
};
