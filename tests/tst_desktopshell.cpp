/*
 * Tests DesktopShell against small shell scripts that take the place of xdg-mime, xdg-open and a
 * program. Each script records its arguments in a ".args" file beside it. init narrows PATH to the
 * temporary tools folder plus /bin, and cleanup restores PATH and deletes the scripts, so every
 * test and data row starts with no recorded arguments. openDocument checks the returned number and
 * whether the opener ran, for each combination of document and registered program. startProgram
 * checks that arguments are passed through and that starting a file that cannot be run throws
 * AppError 53.
 */
#include "base/AppError.h"
#include "platform/DesktopShell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes a shell script that stands in for a desktop tool and notes its arguments.
void writeTool(const QDir &folder, const QString &name, const QString &body)
{
    QFile script(folder.filePath(name));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script overwrites "<name>.args" with its arguments on each run and then runs the body.
    // For example, a body of "exit 0" for xdg-open gives a script that records the document path
    // and succeeds.
    script.write(("#!/bin/sh\necho \"$@\" > \"" + folder.filePath(name + ".args") + "\"\n" + body + "\n").toUtf8());
    script.close();
    // Without the owner execute bit, the tool could not be started through PATH.
    QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
}

QString argumentsOf(const QDir &folder, const QString &name)
{
    QFile args(folder.filePath(name + ".args"));
    // Returns an empty string when the tool never ran; the negative checks compare against that.
    // trimmed drops the newline that echo adds.
    return args.open(QIODevice::ReadOnly) ? QString::fromUtf8(args.readAll()).trimmed() : QString();
}

}

// What the desktop's shell answers for a document, as the help items read it:
// above 32 opened, 2 not found, 31 no program registered for it.
class DesktopShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openDocument_data();
    void openDocument();
    void startProgram();

private:
    QTemporaryDir m_dir;
    QDir m_tools;
    QByteArray m_path;
};

void DesktopShellTest::init()
{
    // Only the tools a test writes are on the path, never the machine's own.
    m_tools = QDir(m_dir.path());
    m_tools.mkpath("tools");
    m_tools.cd("tools");
    // Kept so that cleanup can put the caller's PATH back.
    m_path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_tools.path()) + ":/bin");
}

void DesktopShellTest::cleanup()
{
    qputenv("PATH", m_path);
    // Deleting the tools also deletes their ".args" files. Otherwise a later row could read
    // arguments left by an earlier run.
    m_tools.removeRecursively();
}

void DesktopShellTest::openDocument_data()
{
    QTest::addColumn<bool>("documentThere");
    QTest::addColumn<QString>("registeredProgram");   // what xdg-mime answers; "fails" when it fails
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("openerStarted");

    QTest::newRow("registered program") << true << "pdfreader.desktop" << 42 << true;
    QTest::newRow("no program registered") << true << "" << 31 << false;
    QTest::newRow("query fails") << true << "fails" << 31 << false;
    QTest::newRow("document missing") << false << "pdfreader.desktop" << 2 << false;
}

void DesktopShellTest::openDocument()
{
    QFETCH(bool, documentThere);
    QFETCH(QString, registeredProgram);
    QFETCH(bool, openerStarted);
    const QString document = QDir(m_dir.path()).filePath("VENDRAL USER MANUAL.pdf");
    // The temporary folder lives as long as the test object, so a document written by an earlier
    // row must be removed before the "document missing" row.
    QFile::remove(document);
    if (documentThere) {
        QFile pdf(document);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n%%EOF\n");
    }
    // "fails" gives an xdg-mime that prints nothing and exits with 4. An empty program name gives
    // an xdg-mime that prints an empty line and succeeds.
    writeTool(m_tools, "xdg-mime", registeredProgram == "fails" ? "exit 4" : "echo " + registeredProgram);
    writeTool(m_tools, "xdg-open", "exit 0");

    DesktopShell shell;
    QTEST(shell.openDocument(document), "result");

    if (openerStarted) {
        // QTRY_COMPARE keeps polling until the arguments appear or it times out, so the check
        // holds even if the opener is not waited for.
        QTRY_COMPARE(argumentsOf(m_tools, "xdg-open"), document);
        QCOMPARE(argumentsOf(m_tools, "xdg-mime"), QString("query default application/pdf"));
    } else {
        // Gives a late-starting opener 100 ms to write its arguments, so the absence check is
        // meaningful.
        QTest::qWait(100);
        QCOMPARE(argumentsOf(m_tools, "xdg-open"), QString());
    }
}

void DesktopShellTest::startProgram()
{
    writeTool(m_tools, "sysinfo", "exit 0");
    DesktopShell shell;

    shell.startProgram(m_tools.filePath("sysinfo"), {"--all"});
    QTRY_COMPARE(argumentsOf(m_tools, "sysinfo"), QString("--all"));

    int number = 0;
    try {
        // The ".args" file was written by the script's redirection, not by writeTool, so it lacks
        // the execute bit that writeTool adds.
        shell.startProgram(m_tools.filePath("sysinfo.args"));
    } catch (const AppError &error) {
        number = error.number();
    }
    // number stays 0 when nothing is thrown, so a missing error also fails here.
    QCOMPARE(number, 53);
}

QTEST_MAIN(DesktopShellTest)
#include "tst_desktopshell.moc"
