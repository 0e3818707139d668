#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

// A fresh database for one test, on the engine the test run chose: SQLite by
// default, the server behind the ODBC data source (PostgreSQL or MariaDB, with
// that server's schema) when BUDGETING_TEST_DRIVER=odbc. It writes a settings file naming the database and
// points BUDGETING_CONFIG at it, so the module under test connects to it.
class TestDatabase
{
public:
    // Loads the schema and, when 'withDemo', the demo data.
    explicit TestDatabase(bool withDemo = true);
    ~TestDatabase();

    static bool onOdbc();
    static QString sourcePath(const QString &relative);
    // The access token and password the shipped settings hold.
    static QString shippedSetting(const QString &key);

    // The test's own connection, separate from the module's.
    Connection &connection() { return *m_connection; }
    // Where that connection logged on, for opening another one.
    ConnectionTarget target() const;
    void exec(const QString &sql);
    // The first value of a query, as text.
    QString value(const QString &sql);
    int count(const QString &sql);
    // Drops the unique indexes on the heads' codes and names: a suite's
    // database that has none, or stored data that already repeats a code.
    void dropHeadIndexes();

    QString settingsPath() const;
    // Rewrites the settings file with one key changed.
    void writeSettings(const QString &key = {}, const QString &value = {});
    // Rewrites the settings file with these keys ("section/key") changed.
    void writeSettings(const QList<std::pair<QString, QString>> &changes);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_connection;
};
