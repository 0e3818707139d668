#include "TestDatabase.h"

#include "SqlScript.h"
#include "data/Recordset.h"
#include "data/TextConversion.h"
#include "session/AppSettings.h"

#include <QDir>
#include <QSettings>

namespace {

ConnectionTarget targetFor(const QString &sqlitePath)
{
    ConnectionTarget target;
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
    return QSettings(sourcePath(QStringLiteral("config/budgeting.ini")), QSettings::IniFormat).value(key).toString();
}

TestDatabase::TestDatabase(bool withDemo)
{
    const QString sqlitePath = m_dir.filePath(QStringLiteral("budgeting.db"));
    if (!onOdbc()) {
        QFile file(sqlitePath);
        file.open(QIODevice::WriteOnly);
    }
    m_connection = std::make_unique<Connection>();
    m_connection->open(target());
    SqlScript::run(*m_connection, sourcePath(schemaFor(m_connection->server())));
    if (withDemo)
        SqlScript::run(*m_connection, sourcePath(QStringLiteral("db/demo.sql")));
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
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.clear();
        settings.setValue(QStringLiteral("database/driver"), onOdbc() ? QStringLiteral("odbc") : QStringLiteral("sqlite"));
        settings.setValue(QStringLiteral("database/dsn"), QStringLiteral("admindsnv2"));
        settings.setValue(QStringLiteral("database/user"), QStringLiteral("admin"));
        settings.setValue(QStringLiteral("database/password"), shippedSetting(QStringLiteral("database/password")));
        settings.setValue(QStringLiteral("database/path"), m_dir.filePath(QStringLiteral("budgeting.db")));
        settings.setValue(QStringLiteral("session/access_token"), shippedSetting(QStringLiteral("session/access_token")));
        if (!key.isEmpty())
            settings.setValue(key, value);
    }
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
    return rows.eof() ? QString() : rows.text(0);
}

int TestDatabase::count(const QString &sql)
{
    return int(TextConversion::leadingNumber(value(sql)));
}
