// The master browser on large lists: filling, searching and sorting, against a
// floor measured in the same run (the list query read by the sqlite3 C API alone).

#include "ConsolePrompter.h"
#include "HeadsDatabase.h"
#include "Measuring.h"
#include "data/Connection.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/TextCollation.h"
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
#include <time.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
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
    double firstKeyCpuMs = 0;
    double nextKeyMs = 0;
    double sortMs = 0;
    double sortCpuMs = 0;
    double gridBytesPerHead = 0;
    double peakRssMb = 0;
};

// Processor time of this thread: on a shared machine it shows what a step
// costs apart from the time spent waiting for a processor.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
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

// (a) The floor: the same list query read into strings through the sqlite3 C API
// alone. The median of three reads, as the fill's: the first read of a new file
// costs more than the ones after it.
double floorRead(const QString &path, int heads)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<double> readMs;
    for (int run = 0; run < 3; ++run) {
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
        readMs.push_back(msSince(timer));
        require(cells.size() == std::size_t(heads) * 3, "the floor read the wrong number of rows");
    }
    sqlite3_close(db);
    return median(readMs);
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
    const double heapBeforeSearch = heapInUse();
    const double keyCpuStart = threadCpuMs();
    figures.firstKeyMs = typeCharacter(browser, code.front());
    figures.firstKeyCpuMs = threadCpuMs() - keyCpuStart;
    // What the grid holds for the heads once searched: its cells, and the search index the first key built.
    figures.gridBytesPerHead += (heapInUse() - heapBeforeSearch) / figures.heads;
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
    const double sortCpuStart = threadCpuMs();
    timer.start();
    choose(browser.cboColNames, QStringLiteral("Budget Head"));
    QCoreApplication::processEvents();
    figures.sortMs = msSince(timer);
    figures.sortCpuMs = threadCpuMs() - sortCpuStart;
    const TextCollation &collation = TextCollation::current();
    for (const int row : {1, grid.Rows() / 3, grid.Rows() / 2})
        require(collation.compare(grid.TextMatrix(row, 2), grid.TextMatrix(row + 1, 2)) <= 0, "the list is not sorted by head");
    require(collation.compare(grid.TextMatrix(1, 2), grid.TextMatrix(grid.Rows() - 1, 2)) <= 0,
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
    std::printf("%9s %10s %12s %8s %11s %9s %11s %9s %9s %12s %9s\n", "heads", "(a) floor", "(b) populate", "(b)/(a)",
                "(c) 1st key", "(c) cpu", "(d) key med", "(e) sort", "(e) cpu", "(f) B/head", "peak RSS");
    std::printf("%9s %10s %12s %8s %11s %9s %11s %9s %9s %12s %9s\n", "", "ms", "ms", "", "ms", "ms", "ms", "ms", "ms",
                "grid+index", "MB");
}

void printFigures(const Figures &f)
{
    std::printf("%9d %10.1f %12.1f %8.2f %11.2f %9.2f %11.3f %9.2f %9.2f %12.0f %9.0f\n", f.heads, f.floorMs,
                f.populateMs, f.populateMs / f.floorMs, f.firstKeyMs, f.firstKeyCpuMs, f.nextKeyMs, f.sortMs, f.sortCpuMs,
                f.gridBytesPerHead, f.peakRssMb);
    std::fflush(stdout);
}

void printTarget(const char *what, double value, const char *unit, bool met)
{
    std::printf("  %-34s %10.2f %-6s %s\n", what, value, unit, met ? "met" : "NOT met");
}

void printTargets(const Figures &at100k, const Figures &at1m)
{
    std::printf("\nTargets at %d heads:\n", at100k.heads);
    printTarget("(b) <= 3 x (a)", at100k.populateMs / at100k.floorMs, "x", at100k.populateMs <= 3 * at100k.floorMs);
    printTarget("(d) < 1 ms", at100k.nextKeyMs, "ms", at100k.nextKeyMs < 1);
    printTarget("(c) < 150 ms", at100k.firstKeyMs, "ms", at100k.firstKeyMs < 150);
    printTarget("(e) < 150 ms", at100k.sortMs, "ms", at100k.sortMs < 150);
    printTarget("(f) <= 120 bytes/head", at100k.gridBytesPerHead, "B", at100k.gridBytesPerHead <= 120);
    std::printf("Targets at %d heads:\n", at1m.heads);
    printTarget("(b) <= 1.4 x (a)", at1m.populateMs / at1m.floorMs, "x", at1m.populateMs <= 1.4 * at1m.floorMs);
    printTarget("(c) <= 250 ms", at1m.firstKeyMs, "ms", at1m.firstKeyMs <= 250);
    printTarget("(e) <= 250 ms", at1m.sortMs, "ms", at1m.sortMs <= 250);
    printTarget("(f) <= 120 bytes/head", at1m.gridBytesPerHead, "B", at1m.gridBytesPerHead <= 120);
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The heads are sorted as a French user sees them, whatever the machine's locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ConsolePrompter prompter;
    // The connection goes while the database drivers are still there: the session ends before the application.
    Session session;
    registerSuiteComponents(session);
    session.gintCompanyId = 1;
    session.glngUserId = 1;

    try {
        printHeading();
        Figures at100k;
        Figures at1m;
        for (const int heads : {10000, 100000, 1000000}) {
            const Figures figures = measure(session, heads);
            printFigures(figures);
            if (heads == 100000)
                at100k = figures;
            if (heads == 1000000)
                at1m = figures;
        }
        printTargets(at100k, at1m);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    return prompter.shown() == 0 ? 0 : 1;
}
