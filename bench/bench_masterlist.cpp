// The master browser on large lists: filling, searching and sorting, against a
// floor measured in the same run (the list query read by the sqlite3 C API alone).

#include "ConsolePrompter.h"
#include "HeadsDatabase.h"
#include "data/Connection.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/Session.h"
#include "suite/SuiteComponents.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString listQuery =
    QStringLiteral("Select BudgetId,BudgetCode,BudgetHead from budgetmaster where CompanyID = 1 Order By BudgetId");

struct Figures
{
    int heads = 0;
    double floorMs = 0;
    double populateMs = 0;
    double firstKeyMs = 0;
    double nextKeyMs = 0;
    double sortMs = 0;
    double gridBytesPerHead = 0;
    double peakRssMb = 0;
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Heap bytes in use, small blocks and mapped ones alike.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

// (a) The floor: the same list query read into strings through the sqlite3 C API alone.
double floorRead(const QString &path, int heads)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *query = nullptr;
    sqlite3_prepare_v2(db, listQuery.toUtf8().constData(), -1, &query, nullptr);
    std::vector<std::string> cells;
    while (sqlite3_step(query) == SQLITE_ROW) {
        for (int c = 0; c < 3; ++c)
            cells.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(query, c)),
                               std::size_t(sqlite3_column_bytes(query, c)));
    }
    sqlite3_finalize(query);
    const double ms = msSince(timer);
    sqlite3_close(db);
    if (cells.size() != std::size_t(heads) * 3)
        throw std::runtime_error("the floor read the wrong number of rows");
    return ms;
}

// One key typed into the search box and the repaint that follows it.
double keystroke(frmMaster &browser, int key, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(browser.txtsearch, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(browser.txtsearch, &release);
    QCoreApplication::processEvents();
    return msSince(timer);
}

double typeCharacter(frmMaster &browser, QChar character)
{
    const int key = character.isDigit() ? Qt::Key_0 + character.digitValue() : Qt::Key_A + (character.toUpper().unicode() - 'A');
    return keystroke(browser, key, QString(character));
}

void choose(QComboBox *combo, const QString &entry)
{
    const int index = combo->findText(entry);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void require(bool condition, const char *what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// (b) … (f) on a browser filled from a database of the given size.
void measureBrowser(Session &session, const QString &path, Figures &figures)
{
    ConnectionTarget target;
    target.driver = ConnectionTarget::Driver::Sqlite;
    target.dataSource = path;
    session.adoConnection().open(target);

    frmMaster browser(session);
    const double heapBefore = heapInUse();
    std::vector<double> populateMs;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        browser.GridPopulate(listQuery, QStringLiteral("budgetmaster"), QString());
        populateMs.push_back(msSince(timer));
        if (run == 0)
            figures.gridBytesPerHead = (heapInUse() - heapBefore) / figures.heads;
    }
    figures.populateMs = median(populateMs);
    FlexGrid &grid = *browser.FlexMaster;
    require(grid.Rows() == figures.heads + 1, "the grid holds the wrong number of rows");
    require(grid.Row() == figures.heads && grid.TextMatrix(grid.Row(), 0) == QString::number(figures.heads),
            "the last head is not selected");
    browser.SecurityCheck(2201);
    browser.show();
    QCoreApplication::processEvents();

    // Search for the code of a head a third of the way down the list.
    const QString code = HeadsDatabase::codeOf(figures.heads / 3, figures.heads).toLower();
    choose(browser.cboSearch, QStringLiteral("Budget Code"));
    figures.firstKeyMs = typeCharacter(browser, code.front());
    std::vector<double> nextKeysMs;
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 1; i < code.size(); ++i)
            nextKeysMs.push_back(typeCharacter(browser, code[i]));
        require(grid.TextMatrix(grid.Row(), 1) == code.toUpper(), "the search did not select the head typed");
        for (qsizetype i = 1; i < code.size(); ++i)
            nextKeysMs.push_back(keystroke(browser, Qt::Key_Backspace, QString()));
    }
    figures.nextKeyMs = median(nextKeysMs);

    QElapsedTimer timer;
    timer.start();
    choose(browser.cboColNames, QStringLiteral("Budget Head"));
    QCoreApplication::processEvents();
    figures.sortMs = msSince(timer);
    require(grid.TextMatrix(1, 2).compare(grid.TextMatrix(grid.Rows() - 1, 2), Qt::CaseInsensitive) <= 0,
            "the list is not sorted by head");
    figures.peakRssMb = peakRssMb();
}

Figures measure(Session &session, int heads)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("heads.db"));
    {
        HeadsDatabase database(path, heads);
    }
    Figures figures;
    figures.heads = heads;
    figures.floorMs = floorRead(path, heads);
    measureBrowser(session, path, figures);
    return figures;
}

void printHeading()
{
    std::printf("%9s %10s %12s %8s %11s %11s %9s %12s %9s\n", "heads", "(a) floor", "(b) populate", "(b)/(a)",
                "(c) 1st key", "(d) key med", "(e) sort", "(f) B/head", "peak RSS");
    std::printf("%9s %10s %12s %8s %11s %11s %9s %12s %9s\n", "", "ms", "ms", "", "ms", "ms", "ms", "grid heap", "MB");
}

void printFigures(const Figures &f)
{
    std::printf("%9d %10.1f %12.1f %8.2f %11.2f %11.3f %9.2f %12.0f %9.0f\n", f.heads, f.floorMs, f.populateMs,
                f.populateMs / f.floorMs, f.firstKeyMs, f.nextKeyMs, f.sortMs, f.gridBytesPerHead, f.peakRssMb);
    std::fflush(stdout);
}

void printTargets(const Figures &f)
{
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("\nTargets at %d heads:\n", f.heads);
    std::printf("  (b) <= 3 x (a)        %.2f x   %s\n", f.populateMs / f.floorMs, verdict(f.populateMs <= 3 * f.floorMs));
    std::printf("  (d) < 1 ms            %.3f ms  %s\n", f.nextKeyMs, verdict(f.nextKeyMs < 1));
    std::printf("  (c) < 150 ms          %.2f ms  %s\n", f.firstKeyMs, verdict(f.firstKeyMs < 150));
    std::printf("  (e) < 150 ms          %.2f ms  %s\n", f.sortMs, verdict(f.sortMs < 150));
    std::printf("  (f) < 200 bytes/head  %.0f B    %s\n", f.gridBytesPerHead, verdict(f.gridBytesPerHead < 200));
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsolePrompter prompter;
    // The connection goes while the database drivers are still there: the session ends before the application.
    Session session;
    registerSuiteComponents(session);
    session.gintCompanyId = 1;
    session.glngUserId = 1;

    try {
        printHeading();
        Figures atTarget;
        for (const int heads : {10000, 100000, 1000000}) {
            const Figures figures = measure(session, heads);
            printFigures(figures);
            if (heads == 100000)
                atTarget = figures;
        }
        printTargets(atTarget);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return prompter.shown() == 0 ? 0 : 1;
}
