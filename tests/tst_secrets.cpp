/*
 * Checks that the database password and the access token, both read from the shipped settings,
 * appear neither in the built program, the launcher and the module's libraries, nor in anything
 * shown or written when a log-on, the report engine's log-on or a statement fails. For the failing
 * cases, four outlets are joined into one text and searched: the scripted prompter's texts, the
 * error log, the text properties of every live widget, and the console lines collected by a
 * message handler that init installs and cleanup removes. A third, table-driven test checks that
 * OdbcAttribute::withoutPassword masks the password only where it stands as a password value.
 */
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/OdbcAttribute.h"
#include "data/ProgIds.h"
#include "data/Trap.h"
#include "masters/ReportPreview.h"
#include "base/ComponentRegistry.h"
#include "session/AppSettings.h"
#include "session/SessionStart.h"
#include "suite/ErrorDetails.h"

#include "data/HeadKind.h"

#include <QApplication>
#include <QFile>
#include <QWidget>
#include <QtTest>

namespace {

// The two secrets the shipped settings hold.
QStringList secrets()
{
    // The order matters: notInWhatErrorsShow takes last() as the access token it puts on the
    // command line.
    return {TestDatabase::shippedSetting(QStringLiteral("database/password")),
            TestDatabase::shippedSetting(QStringLiteral("session/access_token"))};
}

// A literal may be compiled in as UTF-8 or as UTF-16.
QList<QByteArray> encodingsOf(const QString &secret)
{
    // The UTF-16 bytes are taken straight from the string's storage, two bytes per code unit in
    // the machine's byte order; an ASCII secret of 8 characters is searched for as 8 UTF-8 bytes
    // and as 16 UTF-16 bytes.
    return {secret.toUtf8(), QByteArray(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2)};
}

// What the program writes to the console (warnings, debug lines) during a test.
QStringList &consoleLines()
{
    // A function-local static exists before the handler first runs and lives for the whole run;
    // init clears it before each test.
    static QStringList lines;
    return lines;
}

// The handler that init replaced, kept so each message can be passed on and so cleanup can put
// that handler back.
QtMessageHandler testLogger = nullptr;

// Records the message, then forwards it to the replaced handler so the test run's own output still
// shows it.
void noteConsoleLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    consoleLines() << message;
    testLogger(type, context, message);
}

// Every text a window of the program shows: captions, labels, boxes, tool tips.
QString windowTexts()
{
    QStringList texts;
    // allWidgets lists every widget that still exists, hidden or top-level, so a box that was
    // closed but not yet deleted is searched too.
    for (QWidget *widget : QApplication::allWidgets()) {
        // A widget without one of these properties yields an invalid QVariant whose string is
        // empty, so every widget can be asked for all six.
        for (const char *property : {"windowTitle", "text", "plainText", "toolTip", "statusTip", "placeholderText"})
            texts << widget->property(property).toString();
    }
    return texts.join(u'\n');
}

// The settings point at a data source that does not exist, with the shipped password.
void logOnToMissingDataSource(TestDatabase &db)
{
    // Only the data source and the driver are rewritten, so the failing log-on still carries the
    // password from the settings.
    db.writeSettings({{QStringLiteral("database/dsn"), QStringLiteral("nosuchdsn")},
                      {QStringLiteral("database/driver"), QStringLiteral("odbc")}});
}

}

// The database password and the access token are never shown, logged or compiled in.
class SecretsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notInTheBuiltPrograms_data();
    void notInTheBuiltPrograms();
    void notInWhatErrorsShow_data();
    void notInWhatErrorsShow();
    void hiddenOnlyWhereItStandsAsThePassword_data();
    void hiddenOnlyWhereItStandsAsThePassword();
};

void SecretsTest::init()
{
    // The error log starts empty for each test, so what is searched is only what this test made
    // the program write.
    QFile::remove(ErrorDetails::logFilePath());
    consoleLines().clear();
    // The handler is installed per test and restored in cleanup, so console lines of one test
    // never mix with another's.
    testLogger = qInstallMessageHandler(noteConsoleLine);
}

void SecretsTest::cleanup()
{
    qInstallMessageHandler(testLogger);
}

void SecretsTest::notInTheBuiltPrograms_data()
{
    QTest::addColumn<QString>("path");
    // The build tree's root is taken as two directories above the test program's own; the program,
    // the launcher and the libraries are found from there by relative path.
    const QString build = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    QTest::newRow("program") << build + "/suite/budget/budgeting";
    QTest::newRow("launcher") << build + "/suite/Vendral";
    // Each layer of the module's code is a library of its own.
    for (const char *layer : {"base", "data", "platform", "session", "suite", "pickers", "editor", "masters", "mainwindow"})
        QTest::addRow("library %s", layer) << QStringLiteral("%1/src/%2/libbudget%2.a").arg(build, QLatin1StringView(layer));
}

void SecretsTest::notInTheBuiltPrograms()
{
    QFETCH(QString, path);
    QFile binary(path);
    // A missing file fails the row with its path instead of passing on empty content.
    QVERIFY2(binary.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray content = binary.readAll();
    for (const QString &secret : secrets()) {
        // A setting that could not be read would leave an empty secret and make the search say
        // nothing; the row fails instead.
        QVERIFY(!secret.isEmpty());
        for (const QByteArray &encoded : encodingsOf(secret))
            QVERIFY2(!content.contains(encoded), qPrintable(path));
    }
}

void SecretsTest::notInWhatErrorsShow_data()
{
    QTest::addColumn<QString>("error");
    // Each row's string selects one branch of notInWhatErrorsShow.
    QTest::newRow("log-on to a missing data source") << "connect";
    QTest::newRow("report engine's log-on") << "report";
    QTest::newRow("failing statement") << "statement";
}

void SecretsTest::notInWhatErrorsShow()
{
    QFETCH(QString, error);
    TestSession session;
    ScriptedPrompter prompter;
    TestDatabase db(false);
    // Starts the session with a command line whose last field is the access token, so the token is
    // held by the session while the error is raised.
    QVERIFY(SessionStart::fnValidUser(session, "1:0:0:1:04/12/2026:" + secrets().last()));
    if (error == "connect") {
        logOnToMissingDataSource(db);
        QVERIFY(!SessionStart::ConnectDatabase(session));
    } else if (error == "report") {
        // Connects first with the real settings and only then breaks them, so the failure comes
        // from the preview's own log-on.
        QVERIFY(SessionStart::ConnectDatabase(session));
        logOnToMissingDataSource(db);
        std::unique_ptr<ICommonDb> commonDb = createComponent<ICommonDb>(ProgId::CommonDb);
        // The common data component is handed the session's open connection before the preview
        // uses it.
        commonDb->setAdocon(&session.adoConnection());
        ReportPreview preview(session);
        // trap runs the preview under the named form and handler; this row needs it to report a
        // failure.
        QVERIFY(!trap("frmMaster", "cmdPreview_Click", [&] { preview.show(*commonDb, &HeadKind::budget(), "1", "Budget"); }));
    } else {
        QVERIFY(SessionStart::ConnectDatabase(session));
        // The statement names a table that does not exist, so the server refuses it and the error
        // goes through the same reporting path.
        QVERIFY(!trap("frmMaster", "cmdOK_Click",
                      [&session] { session.adoConnection().execute("update nosuchtable set x = 1"); }));
    }

    // At least one prompt must have been shown, or the search below would pass with nothing to
    // look at.
    QVERIFY(!prompter.prompts().isEmpty());
    // The four outlets are joined with newlines, so a secret found in any of them fails the row.
    const QString shown = prompter.texts().join(u'\n') + u'\n' + errorLog() + u'\n' + windowTexts() + u'\n'
        + consoleLines().join(u'\n');
    for (const QString &secret : secrets())
        QVERIFY2(!shown.contains(secret), qPrintable(error));
}

void SecretsTest::hiddenOnlyWhereItStandsAsThePassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The password equals the login name, so masking every occurrence would also hide the user
    // name in the message; nothing here is masked.
    QTest::newRow("the login's own name") << "admin" << "password authentication failed for user \"admin\""
                                          << "password authentication failed for user \"admin\"";
    // A one-letter password occurs in almost any message; it is left alone because it does not
    // stand as a password value.
    QTest::newRow("one letter") << "a" << "Access denied for user 'admin'@'localhost' (using password: YES)"
                                << "Access denied for user 'admin'@'localhost' (using password: YES)";
    // Only the PWD value is masked: the same letters in admindsnv2 and UID=admin stay.
    QTest::newRow("a connection string quoted back") << "admin" << "DSN=admindsnv2;UID=admin;PWD=admin;"
                                                     << "DSN=admindsnv2;UID=admin;PWD=****;";
    // A braced value runs to a single closing brace, a doubled one standing for one brace;
    // {p;w}}d} as a whole, braces included, becomes ****, and the semicolon inside does not cut it
    // short.
    QTest::newRow("quoted in braces") << "p;w}d" << "[driver] DSN=x;UID=admin;pwd={p;w}}d} refused"
                                      << "[driver] DSN=x;UID=admin;pwd=**** refused";
}

// A driver may quote its connection string back: the password is hidden there, and only there,
// so a message that shares its letters stays readable.
void SecretsTest::hiddenOnlyWhereItStandsAsThePassword()
{
    QFETCH(QString, password);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    // Both masked rows expect four stars, whatever the password's length.
    QCOMPARE(OdbcAttribute::withoutPassword(text, password), shown);
}

QTEST_MAIN(SecretsTest)
#include "tst_secrets.moc"
