/*
 * Tests how a session starts: SessionStart::fnValidUser reading the colon-separated command line
 * with its access token, TextConversion's reading of numbers, AppSettings loading the settings
 * file and the environment, the refusal of names that would add ODBC attributes, the quoting of
 * awkward passwords, SessionStart::ConnectDatabase's messages when log-on fails, and what
 * TrackError and trap write to the error log. Two guard classes change shared state for one scope
 * and put it back in their destructors: OdbcIniOverride the ODBCINI variable, ServerPassword the
 * login's password on the server. Tests that set BUDGETING_CONFIG or BUDGETING_DB_PASSWORD unset
 * it and call reloadAppSettings again before they end, so later tests read the usual settings.
 */
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Command.h"
#include "data/ListReader.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "data/TrackError.h"
#include "data/Trap.h"
#include "session/AppSettings.h"
#include "session/SessionStart.h"
#include "session/SettingsFile.h"
#include "suite/ErrorDetails.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <unistd.h>

// The command line, the settings, the connection and the error path of a session's start.
class SessionStartTest : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void conversionErrorIsReported_data();
    void conversionErrorIsReported();
    void numberReading_data();
    void numberReading();
    void settingsFallBackToDefaults();
    void unknownDriverNamesTheKey();
    void connectionStringInANameIsRefused_data();
    void connectionStringInANameIsRefused();
    void awkwardPasswordLogsOn_data();
    void awkwardPasswordLogsOn();
    void settingsAreReadAsWritten_data();
    void settingsAreReadAsWritten();
    void passwordFromEnvironment();
    void missingDataSourceEndsTheProgram();
    void unreadableSettingsFileIsNamed_data();
    void unreadableSettingsFileIsNamed();
    void failedLogOnShowsTheDriversWords_data();
    void failedLogOnShowsTheDriversWords();
    void lastFiveDigits_data();
    void lastFiveDigits();
    void trackErrorReportsUserAndFlag();
    void logNamesTheFailedStatement_data();
    void logNamesTheFailedStatement();
};

namespace {

// Points the driver manager at another data-source file while it lives.
class OdbcIniOverride
{
public:
    // Keeps the variable's previous value so the destructor can put it back; copying is deleted so
    // the value is restored only once.
    explicit OdbcIniOverride(const QString &path) : m_saved(qgetenv("ODBCINI")) { qputenv("ODBCINI", path.toUtf8()); }
    ~OdbcIniOverride() { qputenv("ODBCINI", m_saved); }
    OdbcIniOverride(const OdbcIniOverride &) = delete;
    OdbcIniOverride &operator=(const OdbcIniOverride &) = delete;

private:
    QByteArray m_saved;
};

// Gives the test's login another password on the server while it lives.
class ServerPassword
{
public:
    // The original password is taken from the database's target before set changes it, so the
    // destructor can restore it even after a failing test.
    ServerPassword(TestDatabase &db, const QString &password) : m_db(db), m_original(db.target().password)
    {
        set(password);
    }
    ~ServerPassword() { set(m_original); }
    ServerPassword(const ServerPassword &) = delete;
    ServerPassword &operator=(const ServerPassword &) = delete;

private:
    // The servers take no placeholder here; the test's passwords hold no backslash.
    void set(const QString &password)
    {
        // Doubling each single quote makes a SQL string literal: it's a pass becomes 'it''s a
        // pass'.
        const QString literal = u'\'' + QString(password).replace(u'\'', QStringLiteral("''")) + u'\'';
        // On MariaDB the statement sets the password of the connected login; on any other server
        // it alters the role admin.
        m_db.exec(m_db.connection().server() == Connection::Server::MariaDb
                      ? QStringLiteral("set password = password(%1)").arg(literal)
                      : QStringLiteral("alter role admin password %1").arg(literal));
    }

    // Held by reference: the TestDatabase must outlive the guard, since the destructor runs a
    // statement on it.
    TestDatabase &m_db;
    QString m_original;
};

// Read once at namespace scope; every command-line row is built around it.
const QString token = TestDatabase::shippedSetting(QStringLiteral("session/access_token"));

}

void SessionStartTest::commandLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("company");
    QTest::addColumn<int>("field2");
    QTest::addColumn<int>("field3");
    QTest::addColumn<int>("user");
    QTest::addColumn<QDate>("date");

    // The value the session's date keeps when the line gives no date.
    const QDate zero(1899, 12, 30);
    // Fields in order: company, two further fields, user, a date read day first, then the token as
    // the last field.
    QTest::newRow("full line") << "5:1:2:17:04/12/2026:" + token << true << 5 << 1 << 2 << 17 << QDate(2026, 12, 4);
    // The token is compared exactly: lower case or one trailing blank refuses the line, yet the
    // fields before it are still read into the session.
    QTest::newRow("token in lower case") << "5:1:2:17:04/12/2026:" + token.toLower() << false << 5 << 1 << 2 << 17
                                         << QDate(2026, 12, 4);
    QTest::newRow("blank after token") << "5:1:2:17:04/12/2026:" + token + " " << false << 5 << 1 << 2 << 17
                                       << QDate(2026, 12, 4);
    // At least one field must come before the token: with none, or with an empty one, nothing is
    // read and the line is refused.
    QTest::newRow("token alone") << token << false << 0 << 0 << 0 << 0 << zero;
    QTest::newRow("leading colon") << ":" + token << false << 0 << 0 << 0 << 0 << zero;
    QTest::newRow("company and token") << "5:" + token << true << 5 << 0 << 0 << 0 << zero;
    // An empty field stops the reading: the company keeps 5, the later fields stay 0, and the line
    // is refused.
    QTest::newRow("empty second field") << "5::2:17:04/12/2026:" + token << false << 5 << 0 << 0 << 0 << zero;
    // Fractions round half to even: 12.5 gives 12, while 13.5 gives 14.
    QTest::newRow("12.5 rounds to even") << "12.5:" + token << true << 12 << 0 << 0 << 0 << zero;
    QTest::newRow("13.5 rounds to even") << "13.5:" + token << true << 14 << 0 << 0 << 0 << zero;
    // A field with no leading number reads as 0 and the line is still accepted.
    QTest::newRow("no number gives 0") << "abc:" + token << true << 0 << 0 << 0 << 0 << zero;
    // Fields after the date are ignored; only the last field is taken as the token.
    QTest::newRow("extra fields ignored") << "5:1:2:17:04/12/2026:x:y:" + token << true << 5 << 1 << 2 << 17
                                          << QDate(2026, 12, 4);
    // With nothing after the last colon the token field is empty, and the line is refused.
    QTest::newRow("empty token never matches") << QString("5:") << false << 5 << 0 << 0 << 0 << zero;
    QTest::newRow("empty line") << QString() << false << 0 << 0 << 0 << 0 << zero;
}

void SessionStartTest::commandLine()
{
    QFETCH(QString, line);
    QFETCH(bool, accepted);
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);

    QCOMPARE(SessionStart::fnValidUser(session, line), accepted);
    QTEST(int(session.gintCompanyId), "company");
    QTEST(int(session.gintSessionField2), "field2");
    QTEST(int(session.gintSessionField3), "field3");
    QTEST(int(session.glngUserId), "user");
    QTEST(session.gdtProcessDate, "date");
    // The token is stored only when the line is accepted; a refused line leaves it empty.
    QCOMPARE(session.gstrAccessToken, accepted ? token : QString());
    // A refused token is not reported, unlike the conversion errors of the next test, which each
    // show one prompt.
    QVERIFY(prompter.prompts().isEmpty());
}

void SessionStartTest::conversionErrorIsReported_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("description");

    // 70000 does not fit in 16 bits, signed or unsigned.
    QTest::newRow("company beyond 16 bits") << "70000:" + token << "Overflow";
    // Day 31 of month 2 does not exist, so the date conversion fails as a type mismatch.
    QTest::newRow("no such date") << "5:1:2:17:31/02/2026:" + token << "Type mismatch";
    // 99999999999 is larger than 2147483647, the largest signed 32-bit value.
    QTest::newRow("user beyond 32 bits") << "1:1:1:99999999999:" + token << "Overflow";
    // Too large even for a double: an error too, never a 0 that would start as the administrator.
    QTest::newRow("company of 400 nines") << QString(400, u'9') + ":" + token << "Overflow";
    // 1e999 lies beyond a double's range, and so does -1e999 in the next row.
    QTest::newRow("user 1e999") << "1:0:0:1e999:04/12/2026:" + token << "Overflow";
    QTest::newRow("field 2 -1e999") << "1:-1e999:0:5:04/12/2026:" + token << "Overflow";
}

void SessionStartTest::conversionErrorIsReported()
{
    QFETCH(QString, line);
    QFETCH(QString, description);
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);

    QVERIFY(!SessionStart::fnValidUser(session, line));

    QCOMPARE(session.gstrAccessToken, QString());
    QCOMPARE(prompter.prompts().size(), 1);
    QFile log(ErrorDetails::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The last line is this test's entry; its fields are tab-separated, and the procedure name
    // carries a blank before its tab.
    const QString lastLine = QString::fromUtf8(log.readAll()).trimmed().split('\n').last();
    QVERIFY2(lastLine.contains("\tBudgettingMain\t") && lastLine.contains("\tfnValidUser \t"), qPrintable(lastLine));
    QVERIFY2(lastLine.contains(description), qPrintable(lastLine));
}

void SessionStartTest::numberReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("numeric");

    // Blanks around a number still count as numeric; in the next row, text after the number makes
    // it non-numeric, though leadingNumber still reads 3.
    QTest::newRow("plain") << " 12.5 " << false << 12.5 << true;
    QTest::newRow("leading number of a text") << "3 apples" << false << 3.0 << false;
    QTest::newRow("no number") << "abc" << false << 0.0 << false;
    // Underflow is no error: 1e-999 reads as 0 and counts as numeric.
    QTest::newRow("too small for a double is 0") << "1e-999" << false << 0.0 << true;
    QTest::newRow("400 nines") << QString(400, u'9') << true << 0.0 << false;
    QTest::newRow("1e999") << "1e999" << true << 0.0 << false;
    QTest::newRow("-1e999 before text") << "-1e999x" << true << 0.0 << false;
}

// The module's one reading of numbers in text: a number too large to hold is
// an error for every caller, and no caller's test for a number takes it for one.
void SessionStartTest::numberReading()
{
    QFETCH(QString, text);
    QFETCH(bool, overflows);

    // isNumeric is checked before leadingNumber, which may throw.
    QTEST(TextConversion::isNumeric(text), "numeric");
    try {
        const double value = TextConversion::leadingNumber(text);
        // A row expected to overflow fails here, showing the value that was read instead.
        QVERIFY2(!overflows, qPrintable(QString::number(value)));
        QTEST(value, "value");
    } catch (const AppError &error) {
        QVERIFY(overflows);
        QCOMPARE(error.number(), ErrorNumber::Overflow);
    }
}

void SessionStartTest::settingsFallBackToDefaults()
{
    // A path that cannot exist, so every setting comes from the built-in defaults.
    qputenv("BUDGETING_CONFIG", "/nonexistent/folder/budgeting.ini");
    reloadAppSettings();
    const AppSettings &settings = appSettings();
    QCOMPARE(settings.driver, ConnectionTarget::Driver::Odbc);
    QCOMPARE(settings.dsn, QString("admindsnv2"));
    QCOMPARE(settings.user, QString("admin"));
    QCOMPARE(settings.databaseName, QString("adminv2"));
    QVERIFY(settings.accessToken.isEmpty());
    // Unset and reload so later tests see the usual settings again.
    qunsetenv("BUDGETING_CONFIG");
    reloadAppSettings();
}

void SessionStartTest::unknownDriverNamesTheKey()
{
    TestSession session;
    TestDatabase database(false);
    database.writeSettings("database/driver", "oracle");
    try {
        // load is called directly; its error must name both the key and the value it refused.
        AppSettings::load();
        QFAIL("an unknown driver was accepted");
    } catch (const AppError &error) {
        QVERIFY(error.description().contains("database/driver"));
        QVERIFY(error.description().contains("oracle"));
    }
}

void SessionStartTest::connectionStringInANameIsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each value holds a separator, a brace, a path or a control character that would take the
    // name beyond one attribute of the connection string.
    QTest::newRow("a driver library as the data source") << "database/dsn" << "DRIVER=/tmp/evil.so;SERVER=x";
    QTest::newRow("attributes after the data source") << "database/dsn" << "admindsnv2;DRIVER=/tmp/evil.so";
    QTest::newRow("a file data source") << "database/dsn" << "/tmp/evil.dsn";
    QTest::newRow("braces in the data source") << "database/dsn" << "{admindsnv2}";
    QTest::newRow("attributes after the login") << "database/user" << "admin;DRIVER=/tmp/evil.so";
    QTest::newRow("a brace in the login") << "database/user" << "ad}min";
    QTest::newRow("attributes after the database") << "database/name" << "adminv2;DRIVER=/tmp/evil.so";
    QTest::newRow("a control character in the database") << "database/name" << "admin\tv2";
}

// Each name becomes one attribute of the ODBC connection string: a name that would add
// attributes of its own (a driver library to load) is refused before anything connects, and
// the message names the key. The connection refuses such names as well, for any other caller.
void SessionStartTest::connectionStringInANameIsRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    TestSession session;
    TestDatabase database(false);
    // The ODBC driver is written so the name checks apply even where the test database is a SQLite
    // file.
    database.writeSettings({{"database/driver", "odbc"}, {key, value}});
    try {
        AppSettings::load();
        QFAIL("a name holding a connection string was accepted");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::ConnectionFailed);
        QVERIFY2(error.description().contains(key), qPrintable(error.description()));
    }

    // Only the key under test gets the bad value and the others get plain names, so the refusal
    // can only come from that one.
    ConnectionTarget target;
    target.dataSource = key == "database/dsn" ? value : QStringLiteral("admindsnv2");
    target.user = key == "database/user" ? value : QStringLiteral("admin");
    target.database = key == "database/name" ? value : QStringLiteral("adminv2");
    Connection connection;
    try {
        connection.open(target);
        QFAIL("the connection took a name holding a connection string");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::ConnectionFailed);
        QVERIFY2(error.description().contains("is not a plain name"), qPrintable(error.description()));
    }
}

void SessionStartTest::awkwardPasswordLogsOn_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("semicolon") << "pa;ss";
    // Unquoted, this password would end its attribute and start another.
    QTest::newRow("attribute") << "x;DRIVER=/tmp/evil.so";
    QTest::newRow("closing brace") << "pa}ss";
    QTest::newRow("braces") << "{pass}";
    QTest::newRow("equals and comma") << "h2,pa=ss";
    QTest::newRow("quote and blank") << "it's a pass";
}

// The password is one quoted attribute of the connection string: whatever it holds, the
// server gets it whole and nothing of it becomes an attribute of its own.
void SessionStartTest::awkwardPasswordLogsOn()
{
    QFETCH(QString, password);
    if (!TestDatabase::onOdbc())
        QSKIP("a SQLite file has no password");
    TestSession session;
    TestDatabase db(false);
    ConnectionTarget target = db.target();
    // The server's password is changed for this test only; changed is destroyed after connection,
    // which is declared later, so the original password returns once the connection has closed.
    const ServerPassword changed(db, password);
    target.password = password;
    Connection connection;
    connection.open(target);
    // The query can only run after a successful log-on; the count this test expects is 0.
    QCOMPARE(Recordset(connection, QStringLiteral("select count(*) from ausers")).field(0).toInt(), 0);
}

void SessionStartTest::settingsAreReadAsWritten_data()
{
    QTest::addColumn<QString>("line");       // as someone types it in the file
    QTest::addColumn<QString>("password");   // what the program must read
    QTest::newRow("comma") << "password=h2,pass" << "h2,pass";
    QTest::newRow("semicolon") << "password=pa;ss" << "pa;ss";
    QTest::newRow("backslash") << "password=back\\slash\\" << "back\\slash\\";
    QTest::newRow("quote inside") << "password=say\"what" << "say\"what";
    QTest::newRow("hash") << "password=#1pass" << "#1pass";
    QTest::newRow("equals") << "password=a=b=c" << "a=b=c";
    // Blanks around the equals sign and at the end of the line are dropped unless the value is
    // quoted.
    QTest::newRow("blanks around the equals sign") << "password = pass " << "pass";
    QTest::newRow("blanks kept in quotes") << "password=\" pa ss \"" << " pa ss ";
    // Only the outer pair of quotes is dropped, so ""quoted"" reads as "quoted" with one quote at
    // each end.
    QTest::newRow("quotes kept in quotes") << "password=\"\"quoted\"\"" << "\"quoted\"";
    // A trailing carriage return is dropped.
    QTest::newRow("line ends of another system") << "password=pass\r" << "pass";
}

// The password and the token are read exactly as written: the file follows a plain rule
// (the rest of the line; one pair of surrounding quotes dropped) that every password
// survives. The keys after the password are read too.
void SessionStartTest::settingsAreReadAsWritten()
{
    QFETCH(QString, line);
    QFETCH(QString, password);
    TestSession session;
    TestDatabase database(false);
    QFile file(database.settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The password's line stands between driver and user, so reading user and the session's token
    // afterwards shows the line took nothing that follows it; the token holds awkward characters
    // as well.
    file.write(("[database]\ndriver=sqlite\n" + line + "\nuser=clerk\n[session]\naccess_token=t/o;k,en\n").toUtf8());
    file.close();
    reloadAppSettings();
    QCOMPARE(appSettings().password, password);
    QCOMPARE(appSettings().user, QString("clerk"));
    QCOMPARE(appSettings().accessToken, QString("t/o;k,en"));
    // SettingsFile::read must give the same value as the loaded settings.
    QCOMPARE(SettingsFile::read(database.settingsPath()).value("database/password"), password);
    // The scripts that start the test servers read the password by the same rule.
    QProcess bash;
    // sed cuts the read_ini_password function out of the pg-start script, eval defines it, and it
    // runs with INI set to this settings file; $1 and $2 are the arguments after the bash name.
    bash.start("bash", {"-c", "INI=\"$1\"; eval \"$(sed -n '/^read_ini_password()/,/^}/p' \"$2\")\"; read_ini_password",
                        "bash", database.settingsPath(), TestDatabase::sourcePath("scripts/pg-start")});
    QVERIFY(bash.waitForFinished());
    QString read = QString::fromUtf8(bash.readAllStandardOutput());
    // A final newline of the script's output is not part of the password.
    if (read.endsWith(u'\n'))
        read.chop(1);
    QCOMPARE(read, password);
}

void SessionStartTest::passwordFromEnvironment()
{
    TestSession session;
    TestDatabase database(false);
    // The environment variable takes precedence over the file's password; unsetting it and
    // reloading brings back the shipped one.
    qputenv("BUDGETING_DB_PASSWORD", "from-the-environment");
    reloadAppSettings();
    QCOMPARE(appSettings().password, QString("from-the-environment"));
    qunsetenv("BUDGETING_DB_PASSWORD");
    reloadAppSettings();
    QCOMPARE(appSettings().password, TestDatabase::shippedSetting("database/password"));
}

void SessionStartTest::missingDataSourceEndsTheProgram()
{
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);
    // The SQLite case names its database by path, so the missing source is a missing file there.
    if (TestDatabase::onOdbc())
        database.writeSettings("database/dsn", "nosuchdsn");
    else
        database.writeSettings("database/path", "/nonexistent/folder/budgeting.db");

    QVERIFY(!SessionStart::ConnectDatabase(session));
    // The failed connect ends the process once and shows exactly one information prompt.
    QCOMPARE(session.processEnds(), 1);
    QCOMPARE(prompter.prompts().size(), 1);
    const Prompt &prompt = prompter.prompts().first();
    // A SQLite file is named by its path: the data source name is not used then.
    QCOMPARE(prompt.text, TestDatabase::onOdbc() ? QString("Data Source Name 'nosuchdsn' not found.Register Database")
                                                 : QString("Database file '/nonexistent/folder/budgeting.db' not found."));
    QCOMPARE(prompt.icon, MsgIcon::Information);
    // gobjTrailmark stays unset when the connect fails.
    QVERIFY(!session.gobjTrailmark);
}

void SessionStartTest::unreadableSettingsFileIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("no right to read it") << "unreadable";
}

// QSettings reads such a file as an empty one: the program would start on the
// defaults with an empty password instead of saying what is wrong.
void SessionStartTest::unreadableSettingsFileIsNamed()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("budgeting.ini");
    if (kind == "folder") {
        // A folder standing where the settings file should be.
        QVERIFY(QDir().mkpath(path));
    } else {
        // root can open a file without read permission, so this case cannot be made.
        if (geteuid() == 0)
            QSKIP("root reads every file");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[database]\npassword=x\n");
        file.close();
        // Only the owner's write permission is left, so opening the file for reading fails.
        QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    }
    qputenv("BUDGETING_CONFIG", path.toUtf8());
    reloadAppSettings();
    try {
        // The error is raised when the settings are first used after the reload, not by
        // reloadAppSettings itself.
        appSettings();
        QFAIL("an unreadable settings file was read as no file");
    } catch (const AppError &error) {
        // The path appears in the message with the platform's native separators.
        QVERIFY2(error.description().contains(QDir::toNativeSeparators(path)), qPrintable(error.description()));
    }
    qunsetenv("BUDGETING_CONFIG");
    reloadAppSettings();
}

void SessionStartTest::failedLogOnShowsTheDriversWords_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Empty for a data source that does not exist, else a part of the driver's description.
    QTest::addColumn<QString>("described");

    // An empty description marks a source that does not exist, which gets the not-found message
    // instead of the driver's words.
    QTest::newRow("missing file") << "sqlite" << "database/path" << "/nonexistent/folder/budgeting.db" << "";
    QTest::newRow("file that is a folder") << "sqlite" << "database/path" << "folder" << "unable to open";
    QTest::newRow("file that is no database") << "sqlite" << "database/path" << "text" << "not a database";
    // Named with its path: SQLite opens either as a database, without the suite's tables.
    QTest::newRow("file of no bytes") << "sqlite" << "database/path" << "empty" << "is not the suite's database";
    QTest::newRow("database of another program") << "sqlite" << "database/path" << "other" << "is not the suite's database";
    QTest::newRow("unknown data source") << "odbc" << "database/dsn" << "nosuchdsn" << "";
    // The driver's words for a wrong password name the login admin.
    QTest::newRow("wrong password") << "odbc" << "database/password" << "not-the-password" << "admin";
    QTest::newRow("unreachable server") << "odbc" << "database/dsn" << "unreachable" << "127.0.0.1";
}

// Only a data source that does not exist is reported as missing: any other
// failure shows the driver's own words in one message, and is logged with its number.
void SessionStartTest::failedLogOnShowsTheDriversWords()
{
    QFETCH(QString, engine);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, described);
    // Rows for the engine that the test database does not use are skipped.
    if ((engine == "odbc") != TestDatabase::onOdbc())
        QSKIP("a case of the other engine");
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);
    QTemporaryDir dir;
    // Filled only for the unreachable row; its destructor restores ODBCINI when the test ends.
    std::optional<OdbcIniOverride> odbcIni;
    if (value == "folder") {
        value = dir.filePath("budgeting.db");
        QVERIFY(QDir().mkpath(value));
    } else if (value == "text") {
        value = dir.filePath("budgeting.db");
        QFile file(value);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 4096 bytes of x: a file, but not a SQLite database.
        file.write(QByteArray(4096, 'x'));
    } else if (value == "empty" || value == "other") {
        const bool other = value == "other";
        value = dir.filePath("budgeting.db");
        QFile file(value);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file of no bytes.
        file.close();
        if (other) {
            ConnectionTarget target;
            target.driver = ConnectionTarget::Driver::Sqlite;
            target.dataSource = value;
            Connection another;
            // Opening the empty file and creating one table makes it a database with none of the
            // suite's tables.
            another.open(target);
            another.execute("create table notes (id integer primary key, text varchar(50))");
        }
        // The expected message starts with the file's path, followed by the description.
        described = value + " " + described;
    } else if (value == "unreachable") {
        // A data source of the server's own driver that leads to a closed port on this machine.
        const bool mariaDb = database.connection().server() == Connection::Server::MariaDb;
        // The shared data-source file is copied, one entry with the server's driver and port 1 is
        // added, and ODBCINI points at the copy while odbcIni lives.
        QFile shared(qEnvironmentVariable("ODBCINI"));
        QFile ini(dir.filePath("odbc.ini"));
        QVERIFY(shared.open(QIODevice::ReadOnly) && ini.open(QIODevice::WriteOnly));
        ini.write(shared.readAll());
        ini.write(mariaDb ? "\n[unreachable]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort=1\nDatabase=adminv2\n"
                          : "\n[unreachable]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=1\nDatabase=adminv2\n");
        ini.close();
        odbcIni.emplace(ini.fileName());
    }
    database.writeSettings(key, value);
    // Read after the settings are written, so the search below looks for the password this log-on
    // used.
    const QString password = appSettings().password;

    QVERIFY(!SessionStart::ConnectDatabase(session));

    QCOMPARE(session.processEnds(), 1);
    QVERIFY(!session.gobjTrailmark);
    QCOMPARE(prompter.prompts().size(), 1);
    const Prompt &prompt = prompter.prompts().first();
    QFile log(ErrorDetails::logFilePath());
    // The log may not exist, as when the source is missing; an empty text is used then.
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    // A missing source stops here: only the information prompt is checked.
    if (described.isEmpty()) {
        QCOMPARE(prompt.icon, MsgIcon::Information);
        QCOMPARE(prompt.text, engine == "sqlite" ? "Database file '" + value + "' not found."
                                                 : "Data Source Name '" + appSettings().dsn + "' not found.Register Database");
        return;
    }
    QCOMPARE(prompt.icon, MsgIcon::Critical);
    QVERIFY2(prompt.text.contains(described, Qt::CaseInsensitive), qPrintable(prompt.text));
    QVERIFY(!prompt.text.contains("not found.Register Database"));
    const QString lastLine = logged.trimmed().split('\n').last();
    // 67259 is ErrorNumber::ConnectionFailed cut to its last five digits, as the lastFiveDigits
    // rows show.
    QVERIFY2(lastLine.contains("\tBudgettingMain\t") && lastLine.contains("\tConnectDatabase\t")
                 && lastLine.contains("\t67259\t") && lastLine.contains(described, Qt::CaseInsensitive),
             qPrintable(lastLine));
    // Prompts and log together are searched for the password.
    const QStringList shown = prompter.texts() << logged;
    for (const QString &text : shown)
        QVERIFY(password.isEmpty() || !text.contains(password));
}

void SessionStartTest::lastFiveDigits_data()
{
    QTest::addColumn<qint32>("number");
    QTest::addColumn<qint32>("reported");
    QTest::newRow("four digits") << 1234 << 1234;
    QTest::newRow("five digits") << 12345 << 12345;
    // A minus sign and four digits are five characters and are kept whole.
    QTest::newRow("negative five characters") << -1234 << -1234;
    // A ten-digit negative number is reported by its last five digits, without the sign: 67259.
    QTest::newRow("ten-digit negative") << ErrorNumber::ConnectionFailed << 67259;
    QTest::newRow("statement failure") << ErrorNumber::StatementFailed << 17900;
    QTest::newRow("429") << 429 << 429;
}

void SessionStartTest::lastFiveDigits()
{
    QFETCH(qint32, number);
    QTEST(::lastFiveDigits(number), "reported");
}

void SessionStartTest::trackErrorReportsUserAndFlag()
{
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);
    // User 7 is logged on, and the log line must carry that user's name.
    database.exec("insert into ausers (companyid, userid, username, FullName, logedon) values (1, 7, 'meera', 'Meera Nair', 1)");
    QVERIFY(SessionStart::ConnectDatabase(session));
    session.browser.GStrMasterNewEditFlag = "E";

    // Passed by reference: TrackError cuts it to its last five digits, 17900, as the comparison
    // below shows.
    qint32 number = ErrorNumber::StatementFailed;
    TrackError("frmMaster", 7, "CmdEdit_Click", number, "source", "the description",
               session.browser.GStrMasterNewEditFlag, true, &session.adoConnection());

    QCOMPARE(number, 17900);
    QCOMPARE(prompter.texts(), QStringList{"the description"});
    QFile log(ErrorDetails::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    // The first field is not compared; the rest are form, user name, procedure, number, source,
    // description, the browser's flag, the boolean written as True, and an empty last field.
    const QStringList fields = written.split('\n', Qt::SkipEmptyParts).last().split('\t');
    QCOMPARE(fields.mid(1), (QStringList{"frmMaster", "meera", "CmdEdit_Click", "17900", "source", "the description",
                                         "E", "True", ""}));
    QVERIFY(!written.contains(TestDatabase::shippedSetting("database/password")));
}

void SessionStartTest::logNamesTheFailedStatement_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a write") << "command";
    QTest::newRow("a read") << "recordset";
    QTest::newRow("a list") << "list";
}

// The error log says which statement failed, on one line, and never with the values bound to it.
void SessionStartTest::logNamesTheFailedStatement()
{
    QFETCH(QString, kind);
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase database(false);
    // Removed here so the log holds only this test's entry, which the single newline below
    // confirms.
    QFile::remove(ErrorDetails::logFilePath());
    Connection &connection = database.connection();
    // The statement spans two lines so the test can check that the log puts it on one line, with
    // each newline turned into a blank.
    const QString statement = kind == "command" ? "insert into budgetmaster (CompanyID, BudgetID, BudgetCode,\n"
                                                  "BudgetHead, nosuchcolumn) values (?, ?, ?, ?, ?)"
                                                : "select nosuchcolumn from budgetmaster\nwhere BudgetCode = ?";
    // Bound as a parameter and never part of the statement text, so it turning up in the log would
    // mean bound values were written.
    const QString secret = "value-not-for-the-log";

    const bool completed = trap("frmMaster", "CmdSave_Click", [&] {
        if (kind == "command") {
            Command(connection, statement).execute({1, 2, secret, secret, secret});
        } else if (kind == "recordset") {
            Recordset rows(connection, statement, {secret});
        } else {
            ListReader rows(connection, statement, {secret});
            // next() is called so that the read is actually made.
            rows.next();
        }
    });

    QVERIFY(!completed);
    QFile log(ErrorDetails::logFilePath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    // One newline: a single entry on a single line.
    QCOMPARE(written.count('\n'), 1);
    const QStringList fields = written.trimmed().split('\t');
    // Ten tab-separated fields, the failed statement being the last.
    QCOMPARE(fields.size(), 10);
    QCOMPARE(fields.at(1), QString("frmMaster"));
    QCOMPARE(fields.mid(3, 2), (QStringList{"CmdSave_Click", "17900"}));
    QCOMPARE(fields.last(), QString(statement).replace('\n', ' '));
    QVERIFY2(!written.contains(secret), qPrintable(written));
    QCOMPARE(prompter.texts().size(), 1);
}

QTEST_MAIN(SessionStartTest)
#include "tst_sessionstart.moc"
