/*
 * Checks the browser's report preview against a recording report engine and a test database. Each
 * test builds a session, the database and the common data component, sets the user and company,
 * then calls show with a head kind, the selected row's head id as text and a caption. Most tests
 * then read the engine's log: engines made, log-ons, reports opened, parameter values and window
 * options. One test drives the real engine window through modal scripts, and one routes failures
 * through trap to a scripted prompter. initTestCase must copy the report files beside the program
 * before any test runs.
 */
#include "ModalScripts.h"
#include "RecordingReportEngine.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/ProgIds.h"
#include "data/Trap.h"
#include "masters/ReportPreview.h"
#include "base/ComponentRegistry.h"
#include "session/AppSettings.h"

#include "data/HeadKind.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QProcess>
#include <QtTest>

namespace {

// The module's connection and the browser's common data component on the test's database.
std::unique_ptr<ICommonDb> browserCommonDb(Session &session)
{
    // The connection is opened first, and the component is given a pointer to the session's
    // connection, so the session must outlive the returned component.
    session.adoConnection().open(appSettings().connectionTarget());
    std::unique_ptr<ICommonDb> commonDb = createComponent<ICommonDb>(ProgId::CommonDb);
    commonDb->setAdocon(&session.adoConnection());
    return commonDb;
}

// For example, "rptbudgetaccount.rpt" becomes the reports folder beside the executable plus that
// name, the same path the engine's log is compared with.
QString reportPath(const QString &file)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports/") + file);
}

// The parameters of the account reports of both kinds.
const RecordedParameters accountReportParameters{{QStringLiteral("Login name"), ReportParameter::Type::Text},
                                                 {QStringLiteral("Report heading"), ReportParameter::Type::Text},
                                                 {QStringLiteral("Note"), ReportParameter::Type::Text},
                                                 {QStringLiteral("Head id"), ReportParameter::Type::Integer},
                                                 {QStringLiteral("Company id"), ReportParameter::Type::Integer}};

// A preview from the browser on the test's database, the engine recorded.
struct RecordedPreview
{
    // Members are built in this order and destroyed in reverse, so the database and engine exist
    // before commonDb opens the connection, and the session outlives commonDb.
    TestSession session;
    TestDatabase db;
    RecordedEngine engine{accountReportParameters};
    std::unique_ptr<ICommonDb> commonDb = browserCommonDb(session);
    ReportPreview preview{session};
};

// Passed as the caption to every show call; the tests expect it back as the preview window's
// title.
const QString caption = QStringLiteral("Budget Master");

}

// The browser's Preview: what it asks of the report engine, which report it
// chooses, and the preview it gets from our engine.
class ReportPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void previewsReportOfMode_data();
    void previewsReportOfMode();
    void laterPreviewKeepsEarlierReport();
    void noEarlierReportIsAnError();
    void headIdOfRow_data();
    void headIdOfRow();
    void showsHeadInEngineWindow();
    void failuresReachTheTrap_data();
    void failuresReachTheTrap();
};

void ReportPreviewTest::initTestCase()
{
    // The reports stand beside the program, as the build lays them out.
    const QDir source(TestDatabase::sourcePath(QStringLiteral("reports")));
    // The folder is created before copying, and any earlier copy is removed because QFile::copy
    // does not overwrite an existing file.
    QDir(QCoreApplication::applicationDirPath()).mkpath(QStringLiteral("reports"));
    for (const QString &file : source.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
        QFile::remove(reportPath(file));
        QVERIFY(QFile::copy(source.filePath(file), reportPath(file)));
    }
}

void ReportPreviewTest::cleanupTestCase()
{
    // Removes the whole folder, including any copy left behind by a failed test.
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/reports")).removeRecursively();
}

void ReportPreviewTest::previewsReportOfMode_data()
{
    QTest::addColumn<QString>("masterTable");
    QTest::addColumn<qint32>("userId");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("login");

    // Each row gives the master table, the user, the report file expected to open and the login
    // expected as the first parameter.
    QTest::newRow("budget heads") << "budgetmaster" << 1 << "rptbudgetaccount.rpt" << "admin";
    QTest::newRow("target heads") << "targetmaster" << 2 << "rpttargetaccount.rpt" << "clerk";
    // Blanks around the table name are expected not to change which report is chosen.
    QTest::newRow("mode with blanks") << "  targetmaster " << 1 << "rpttargetaccount.rpt" << "admin";
    // User 99 has no row in the test database, so the login parameter is expected to be empty.
    QTest::newRow("user without a row") << "budgetmaster" << 99 << "rptbudgetaccount.rpt" << "";
}

void ReportPreviewTest::previewsReportOfMode()
{
    QFETCH(QString, masterTable);
    QFETCH(qint32, userId);
    QFETCH(QString, file);
    QFETCH(QString, login);
    RecordedPreview fixture;
    auto &[session, db, engine, commonDb, preview] = fixture;
    session.glngUserId = userId;
    // The company id is expected back as the fifth parameter value.
    session.gintCompanyId = 2;

    preview.show(*commonDb, HeadKind::forMasterTable(masterTable), "3", caption);

    const AppSettings &settings = appSettings();
    QCOMPARE(engine.log.enginesCreated, 1);
    QCOMPARE(engine.log.logOns, (QList<QStringList>{{"pdsodbc.dll", settings.dsn, settings.databaseName, settings.user}}));
    QVERIFY(engine.log.passwords == QStringList{settings.password});
    QCOMPARE(engine.log.opened, QStringList{reportPath(file)});
    QCOMPARE(engine.log.previews.size(), 1);
    const EngineLog::Preview &shown = engine.log.previews.constFirst();
    // The expected values are the login, the heading, an empty note, the head id 3 and company 2;
    // both report kinds expect the same heading.
    QCOMPARE(shown.values, (QVariantList{login, "Target Allocation Report", "", 3, 2}));
    // QVariant equality can hold across numeric types, so the head id's type is checked on its
    // own.
    QCOMPARE(shown.values.at(3).typeId(), QMetaType::Int);
    const ReportWindowOptions &options = shown.options;
    QVERIFY(options.navigationControls && options.zoomControl && options.pageLayoutButtons && options.printButton
            && options.exportButton && options.closeButton);
    // Of the window options, the refresh button is the only one expected to be off.
    QVERIFY(!options.refreshButton);
    QCOMPARE(shown.title, caption);
    QCOMPARE(shown.geometry, QRect(0, 0, 800, 600));
}

void ReportPreviewTest::laterPreviewKeepsEarlierReport()
{
    RecordedPreview fixture;
    auto &[session, db, engine, commonDb, preview] = fixture;
    session.glngUserId = 1;

    preview.show(*commonDb, &HeadKind::budget(), "3", caption);
    preview.show(*commonDb, &HeadKind::budget(), "4", caption);
    // The objects of the first preview went when the second replaced them.
    QCOMPARE(engine.log.enginesAlive, 1);
    QCOMPARE(engine.log.reportsAlive, 1);
    // This table gives no kind of head, so the preview falls back on the report of the previous
    // preview.
    preview.show(*commonDb, HeadKind::forMasterTable("aaccountmaster"), "5", caption);

    // Every show makes an engine and logs on, but the third opens no report: only two opens are
    // logged, and its preview reuses the budget report with head id 5.
    QCOMPARE(engine.log.enginesCreated, 3);
    QCOMPARE(engine.log.logOns.size(), 3);
    QCOMPARE(engine.log.opened, QStringList(2, reportPath("rptbudgetaccount.rpt")));
    QCOMPARE(engine.log.previews.size(), 3);
    QCOMPARE(engine.log.previews.at(2).report, reportPath("rptbudgetaccount.rpt"));
    QCOMPARE(engine.log.previews.at(2).values.at(3), QVariant(5));
}

void ReportPreviewTest::noEarlierReportIsAnError()
{
    RecordedPreview fixture;
    auto &[session, db, engine, commonDb, preview] = fixture;

    // With no earlier report to fall back on, show must throw; QFAIL catches the case where it
    // returns normally.
    try {
        preview.show(*commonDb, HeadKind::forMasterTable("aaccountmaster"), "3", caption);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::ObjectNotSet);
        QVERIFY2(error.description().contains("the list holds no kind of head"), qPrintable(error.description()));
    }
    // The failure comes after the log-on and before any report is opened or previewed.
    QCOMPARE(engine.log.logOns.size(), 1);
    QVERIFY(engine.log.opened.isEmpty());
    QVERIFY(engine.log.previews.isEmpty());
}

void ReportPreviewTest::headIdOfRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("headId");
    QTest::addColumn<int>("error");

    // Rows cover the head id text parsing: blanks are trimmed, and non-numbers and values outside
    // 32 bits raise different errors.
    QTest::newRow("digits") << "7" << 7 << 0;
    QTest::newRow("blanks around") << " 7 " << 7 << 0;
    // Halves round to even: 6.5 gives 6, not 7.
    QTest::newRow("half rounds to even") << "6.5" << 6 << 0;
    QTest::newRow("letters") << "abc" << 0 << int(ErrorNumber::TypeMismatch);
    QTest::newRow("digits and letters") << "7a" << 0 << int(ErrorNumber::TypeMismatch);
    QTest::newRow("empty") << "" << 0 << int(ErrorNumber::TypeMismatch);
    QTest::newRow("beyond 32 bits") << "3000000000" << 0 << int(ErrorNumber::Overflow);
}

void ReportPreviewTest::headIdOfRow()
{
    QFETCH(QString, text);
    QFETCH(int, headId);
    QFETCH(int, error);
    RecordedPreview fixture;
    auto &[session, db, engine, commonDb, preview] = fixture;

    try {
        preview.show(*commonDb, &HeadKind::target(), text, caption);
        // Placed inside the try, so a row that expects an error fails if show returns normally.
        QCOMPARE(error, 0);
        QCOMPARE(engine.log.previews.constFirst().values.at(3), QVariant(headId));
    } catch (const AppError &raised) {
        QCOMPARE(raised.number(), error);
        // The head id is read after the log-on and before a report is opened.
        QCOMPARE(engine.log.logOns.size(), 1);
        QVERIFY(engine.log.opened.isEmpty());
    }
}

void ReportPreviewTest::showsHeadInEngineWindow()
{
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    session.glngUserId = 2;
    session.gintCompanyId = 1;
    const std::unique_ptr<ICommonDb> commonDb = browserCommonDb(session);
    QTemporaryDir output;
    const QString exported = output.filePath(QStringLiteral("preview.pdf"));

    QString title;
    QRect frame;
    // Starts true, so the check below fails if the window script never runs.
    bool canRefresh = true;
    scripts.on("ReportExportDialog", [&](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(exported);
        dialog->accept();
    });
    // The export action opens the export dialog while this script is still running, which is why
    // the window is recorded before the dialog.
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        title = window->windowTitle();
        frame = QRect(window->pos(), window->size());
        canRefresh = window->findChild<QAction *>("refresh") != nullptr;
        // The PDF is exported before closing, so its file exists when show returns.
        window->findChild<QAction *>("exportPdf")->trigger();
        window->findChild<QAction *>("close")->trigger();
    });
    ReportPreview preview(session);
    preview.show(*commonDb, &HeadKind::target(), "3", caption);

    QCOMPARE(scripts.shown(), (QStringList{"ReportPreviewWindow", "ReportExportDialog"}));
    QCOMPARE(title, caption);
    QCOMPARE(frame, QRect(0, 0, 800, 600));
    QVERIFY(!canRefresh);
    QProcess pdftotext;
    // Needs pdftotext on the PATH; "-" writes the text to standard output.
    pdftotext.start("pdftotext", {"-layout", exported, "-"});
    QVERIFY(pdftotext.waitForFinished());
    // simplified collapses the layout's runs of spaces and newlines, so each phrase is matched
    // word by word.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    // User 2's login is clerk; the other phrases are the target head's data in the test database.
    for (const char *expected : {"Target Head Account List", "User: clerk", "Target Allocation Report", "TGT-EXP-2026",
                                 "Export Sales 2026", "Commission Received Export Desk Rs"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
}

void ReportPreviewTest::failuresReachTheTrap_data()
{
    QTest::addColumn<QString>("headId");
    QTest::addColumn<bool>("withoutReports");
    QTest::addColumn<QString>("message");

    // The missing-file message is expected to name the report path with the platform's separators.
    QTest::newRow("missing report file") << "3" << true << QDir::toNativeSeparators(reportPath("rptbudgetaccount.rpt"));
    QTest::newRow("head id not a number") << "x" << false << "the head id 'x' of the selected row is not a number";
}

void ReportPreviewTest::failuresReachTheTrap()
{
    QFETCH(QString, headId);
    QFETCH(bool, withoutReports);
    QFETCH(QString, message);
    TestSession session;
    TestDatabase db;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    session.glngUserId = 1;
    const std::unique_ptr<ICommonDb> commonDb = browserCommonDb(session);
    const QString kept = reportPath("kept.rpt");
    if (withoutReports)
        QVERIFY(QFile::rename(reportPath("rptbudgetaccount.rpt"), kept));

    ReportPreview preview(session);
    // trap returns false when the call raised, and shows the failure through the prompter.
    const bool completed = trap("frmMaster", "cmdPreview_Click",
                                [&] { preview.show(*commonDb, &HeadKind::budget(), headId, caption); });
    // The file is restored before any check, because a failing QVERIFY returns at once and would
    // leave it missing.
    if (withoutReports)
        QVERIFY(QFile::rename(kept, reportPath("rptbudgetaccount.rpt")));

    QVERIFY(!completed);
    // No window was shown, so each failure comes before the preview window opens.
    QVERIFY(scripts.shown().isEmpty());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY2(prompter.prompts().constFirst().text.contains(message), qPrintable(prompter.prompts().constFirst().text));
}

QTEST_MAIN(ReportPreviewTest)
#include "tst_reportpreview.moc"
