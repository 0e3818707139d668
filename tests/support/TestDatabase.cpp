/*
 * Builds each test's database and the settings file that points the module at it. The constructor
 * picks SQLite in a temporary folder or the ODBC data source according to BUDGETING_TEST_DRIVER.
 * It loads the schema matching the server its own connection reports, optionally the demo data,
 * then writes the settings. The destructor unsets BUDGETING_CONFIG and reloads the application
 * settings.
 */
#include "TestDatabase.h"

#include "SqlScript.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "session/AppSettings.h"
#include "session/SettingsFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

ConnectionTarget targetFor(const QString &sqlitePath)
{
    ConnectionTarget target;
    // On ODBC the password comes from BUDGETING_DB_PASSWORD when that is set, even to an empty
    // value, else from the shipped settings.
    if (TestDatabase::onOdbc()) {
        target.driver = ConnectionTarget::Driver::Odbc;
        target.dataSource = QStringLiteral("admindsnv2");
        target.user = QStringLiteral("admin");
        target.password = qEnvironmentVariableIsSet("BUDGETING_DB_PASSWORD")
            ? qEnvironmentVariable("BUDGETING_DB_PASSWORD")
            : TestDatabase::shippedSetting(QStringLiteral("database/password"));
    } else {
        target.driver = ConnectionTarget::Driver::Sqlite;
        target.dataSource = sqlitePath;
    }
    return target;
}

QString schemaFor(Connection::Server server)
{
    switch (server) {
    case Connection::Server::Sqlite: return QStringLiteral("db/schema-sqlite.sql");
    case Connection::Server::MariaDb: return QStringLiteral("db/schema-mariadb.sql");
    // Every server other than SQLite and MariaDB gets the PostgreSQL schema.
    default: return QStringLiteral("db/schema-postgresql.sql");
    }
}

}

bool TestDatabase::onOdbc()
{
    return qEnvironmentVariable("BUDGETING_TEST_DRIVER") == QLatin1String("odbc");
}

QString TestDatabase::sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(BUDGETING_SOURCE_DIR)).filePath(relative);
}

QString TestDatabase::shippedSetting(const QString &key)
{
    return SettingsFile::read(sourcePath(QStringLiteral("config/budgeting.ini"))).value(key);
}

TestDatabase::TestDatabase(bool withDemo)
{
    const QString sqlitePath = m_dir.filePath(QStringLiteral("budgeting.db"));
    // Creates the empty SQLite file before the connection opens it.
    if (!onOdbc()) {
        QFile file(sqlitePath);
        file.open(QIODevice::WriteOnly);
    }
    m_connection = std::make_unique<Connection>();
    m_connection->open(target());
    // The schema is chosen after opening, from the server the connection reports, not from the
    // driver setting.
    SqlScript::run(*m_connection, sourcePath(schemaFor(m_connection->server())));
    if (withDemo)
        SqlScript::run(*m_connection, sourcePath(QStringLiteral("db/demo.sql")));
    // Called with no changes, so the file holds only the base keys.
    writeSettings();
}

TestDatabase::~TestDatabase()
{
    qunsetenv("BUDGETING_CONFIG");
    reloadAppSettings();
}

ConnectionTarget TestDatabase::target() const
{
    return targetFor(m_dir.filePath(QStringLiteral("budgeting.db")));
}

QString TestDatabase::settingsPath() const
{
    return m_dir.filePath(QStringLiteral("budgeting.ini"));
}

void TestDatabase::writeSettings(const QString &key, const QString &value)
{
    // An empty key means no change, so the file gets the base values only.
    writeSettings(key.isEmpty() ? QList<std::pair<QString, QString>>{} : QList<std::pair<QString, QString>>{{key, value}});
}

void TestDatabase::writeSettings(const QList<std::pair<QString, QString>> &changes)
{
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("database/driver"), onOdbc() ? QStringLiteral("odbc") : QStringLiteral("sqlite")},
        {QStringLiteral("database/dsn"), QStringLiteral("admindsnv2")},
        {QStringLiteral("database/user"), QStringLiteral("admin")},
        {QStringLiteral("database/password"), shippedSetting(QStringLiteral("database/password"))},
        {QStringLiteral("database/path"), m_dir.filePath(QStringLiteral("budgeting.db"))},
        {QStringLiteral("session/access_token"), shippedSetting(QStringLiteral("session/access_token"))},
    };
    for (const auto &[key, value] : changes) {
        // A known key is replaced in place, keeping its position, and an unknown one is appended;
        // a key changed twice keeps its last value.
        auto known = std::find_if(values.begin(), values.end(), [&](const auto &entry) { return entry.first == key; });
        if (known != values.end())
            known->second = value;
        else
            values.append({key, value});
    }
    // Written as a person would, each value as the program reads it back exactly.
    QString text;
    QString section;
    for (const auto &[key, value] : values) {
        // A section header is written whenever the section differs from the previous key's, so an
        // appended key of an earlier section gets a second header of that name.
        const QString keySection = key.section(u'/', 0, 0);
        if (keySection != section) {
            section = keySection;
            text += QStringLiteral("\n[") + section + QStringLiteral("]\n");
        }
        text += key.section(u'/', 1) + u'=' + SettingsFile::written(value) + u'\n';
    }
    QFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    file.close();
    qputenv("BUDGETING_CONFIG", settingsPath().toUtf8());
    reloadAppSettings();
}

void TestDatabase::exec(const QString &sql)
{
    m_connection->execute(sql);
}

QString TestDatabase::value(const QString &sql)
{
    Recordset rows(*m_connection, sql);
    // A query with no rows gives an empty string rather than an error.
    return rows.eof() ? QString() : rows.text(0);
}

int TestDatabase::count(const QString &sql)
{
    // Takes the first column of the first row through leadingNumber, so a count query must put its
    // number first.
    return int(TextConversion::leadingNumber(value(sql)));
}

void TestDatabase::dropHeadIndexes()
{
    for (const auto &[table, index] : {std::pair{"budgetmaster", "budgetmaster_code"}, std::pair{"budgetmaster", "budgetmaster_head"},
                                       std::pair{"targetmaster", "targetmaster_code"}, std::pair{"targetmaster", "targetmaster_head"}}) {
        // MariaDB's drop index names the table as well; the other servers take the index name
        // alone.
        if (m_connection->server() == Connection::Server::MariaDb)
            exec(QStringLiteral("drop index %1 on %2").arg(QLatin1String(index), QLatin1String(table)));
        else
            exec(QStringLiteral("drop index %1").arg(QLatin1String(index)));
    }
}
