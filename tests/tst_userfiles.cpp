/*
 * Checks files the program writes for its user. The error log and the remembered-search settings
 * are written once to find the path, removed, optionally replaced by a file and folder open to
 * everyone, then written again; afterwards only the owner may read and write the file and enter
 * the folder. The export test plants a symbolic link, named as the export target, that points at
 * another file. Each of the PDF, CSV and workbook exports must then throw an AppError naming the
 * path and "symbolic link", leaving both the target and the link as they were.
 */
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/HeadKind.h"
#include "masters/HeadExport.h"
#include "masters/SearchColumnStore.h"
#include "session/AppSettings.h"
#include "suite/ErrorDetails.h"
#include "suite/Report.h"
#include "suite/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// What the program writes for its user: its own files are the user's alone, and an export
// never writes through a link that someone else planted.
class UserFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void ownFilesAreTheUsersAlone_data();
    void ownFilesAreTheUsersAlone();
    void exportRefusesAPlantedLink_data();
    void exportRefusesAPlantedLink();
};

namespace {

// The User bits are included because QFileInfo reports them for the current user, who is the
// file's owner here.
constexpr QFileDevice::Permissions privateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser;
constexpr QFileDevice::Permissions privateFolder = privateFile | QFileDevice::ExeOwner | QFileDevice::ExeUser;

// Writes the file the way the program does, and gives its path.
QString writeErrorLog(TestSession &session)
{
    // The path comes from the static logFilePath, read after ErrorTrack has written.
    ErrorDetails details(session);
    QString window = QStringLiteral("frmMaster"), user = QStringLiteral("admin"), routine = QStringLiteral("test"),
            source = QStringLiteral("test"), description = QStringLiteral("a fault"), flag;
    qint32 number = 5;
    details.ErrorTrack(window, user, routine, number, source, description, flag, false);
    return ErrorDetails::logFilePath();
}

QString writeRememberedSearch(TestSession &)
{
    // Returns the user-scope INI file that QSettings uses for this organisation and application
    // name.
    SearchColumnStore(1, 1, QStringLiteral("budgetmaster")).remember(QStringLiteral("Budget Code"));
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane"), QStringLiteral("budgeting"))
        .fileName();
}

}

void UserFilesTest::ownFilesAreTheUsersAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("thereBefore");   // there already, open to everyone
    QTest::newRow("error log, new") << "error log" << false;
    QTest::newRow("error log, open to all") << "error log" << true;
    QTest::newRow("remembered search, new") << "remembered search" << false;
    QTest::newRow("remembered search, open to all") << "remembered search" << true;
}

void UserFilesTest::ownFilesAreTheUsersAlone()
{
    QFETCH(QString, file);
    QFETCH(bool, thereBefore);
    TestSession session;
    ScriptedPrompter prompter;
    // Both writers take a TestSession and return a path, so the row's name picks one of them.
    const auto write = file == "error log" ? writeErrorLog : writeRememberedSearch;
    // The first write only gives the path and its folder; the file is removed so the second write
    // either makes it fresh or finds the planted open one.
    const QString path = write(session);
    QFile::remove(path);
    if (thereBefore) {
        // Owner and current user can read and write; group and others can read.
        const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::ReadOther | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QFile before(path);
        QVERIFY(before.open(QIODevice::WriteOnly));
        before.close();
        QVERIFY(before.setPermissions(open));
        // The folder is opened to group and others too, with execute so that they can enter it.
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), open | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                                                  | QFileDevice::ExeOther | QFileDevice::ExeUser));
    }

    // This write must narrow both the file and its folder, whether it made the file or found it.
    write(session);

    // Exact equality, so any extra bit for group or others fails the test.
    QCOMPARE(QFileInfo(path).permissions(), privateFile);
    QCOMPARE(QFileInfo(QFileInfo(path).path()).permissions(), privateFolder);
}

void UserFilesTest::exportRefusesAPlantedLink_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("report as PDF") << "pdf";
    QTest::newRow("heads as CSV") << "csv";
    QTest::newRow("heads as a workbook") << "xlsx";
}

void UserFilesTest::exportRefusesAPlantedLink()
{
    QFETCH(QString, kind);
    TestSession session;
    TestDatabase db;
    QTemporaryDir dir;
    // The file the link points at, inside a temporary folder that is removed after the test.
    const QString victim = dir.filePath(QStringLiteral("accounts.txt"));
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QString planted = dir.filePath(QStringLiteral("heads.") + kind);
    // The link takes the name an export would write to.
    QVERIFY(QFile::link(victim, planted));

    try {
        if (kind == "pdf") {
            const AppSettings &settings = appSettings();
            ReportEngine engine;
            engine.LogOnServer(QStringLiteral("pdsodbc.dll"), settings.dsn, settings.databaseName, settings.user,
                               settings.password);
            const std::unique_ptr<Report> report =
                engine.open(TestDatabase::sourcePath(QStringLiteral("reports/rptbudgetcoverage.rpt")));
            report->parameters().item(1).setValue(QStringLiteral("admin"));
            report->parameters().item(2).setValue(1);
            report->exportPdf(planted);
        } else {
            // The CSV and workbook rows both go through HeadExport::write and differ only in the
            // path's suffix.
            HeadExport(db.connection(), HeadKind::budget(), 1).write(planted);
        }
        QFAIL("the export wrote through the link");
    } catch (const AppError &error) {
        // The path is compared in native form, which on Windows uses backslashes.
        QVERIFY2(error.description().contains(QDir::toNativeSeparators(planted)), qPrintable(error.description()));
        QVERIFY2(error.description().contains("symbolic link"), qPrintable(error.description()));
    }
    QFile file(victim);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The linked file still holds its first content, so nothing was written through the link.
    QCOMPARE(file.readAll(), QByteArray("the user's own file"));
    // The link itself is still a link, so the export did not replace it either.
    QVERIFY(QFileInfo(planted).isSymLink());
}

QTEST_MAIN(UserFilesTest)
#include "tst_userfiles.moc"
