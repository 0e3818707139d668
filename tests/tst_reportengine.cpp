/*
 * Drives the report engine end to end. Each test logs a ReportEngine on, opens one of the two
 * account report definitions, and fills its five positional parameters. It then either exports a
 * PDF, whose laid-out text pdftotext extracts and the line helpers match cell by cell, or opens
 * the modal preview window, which a ModalScripts handler keyed on the dialog's object name
 * inspects and drives before closing it. Order matters along this path: logOn before open, and
 * parameters before export or Preview. Failures are checked through the thrown AppError's number
 * and description.
 */
#include "LargeApplicationFont.h"
#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "base/AppError.h"
#include "data/Recordset.h"
#include "data/ReportParameterFields.h"
#include "data/ReportWindowOptions.h"
#include "session/AppSettings.h"
#include "suite/Report.h"
#include "suite/ReportEngine.h"

#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Both definitions are given relative to the source tree; openReport resolves them through
// TestDatabase::sourcePath.
const QString budgetReport = QStringLiteral("reports/rptbudgetaccount.rpt");
const QString targetReport = QStringLiteral("reports/rpttargetaccount.rpt");
// Computed once when the program starts, in the day/month/year form the page header is expected to
// print after "Printed on".
const QString printDate = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

// The text of a PDF as pdftotext lays it out, one page or all of them.
QString pdfText(const QString &pdf, int page = 0)
{
    // With -layout, pdftotext keeps each printed row on one text line with runs of blanks between
    // its cells, which is what lineOf matches against.
    QStringList arguments{QStringLiteral("-layout")};
    // A page of 0 means the whole document; a positive page sets both the first (-f) and last (-l)
    // page to it, so exactly one page is extracted.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // "-" as the output file makes pdftotext write to standard output, which is read back below.
    arguments << pdf << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // A timeout, a failed start or a nonzero exit ends the whole program through qFatal, not just
    // the current test, because without pdftotext no PDF check can run.
    if (!process.waitForFinished() || process.exitCode() != 0)
        qFatal("pdftotext failed on %s", qPrintable(pdf));
    // Read as UTF-8, so symbols such as € in the report come through intact.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Trims every line and drops the blank ones. After this, index 0 is the first printed text and
// indentation from the layout no longer matters.
QStringList nonEmptyLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    return lines;
}

// A line of the layout whose cells ('|' between them) stand in order with blanks between them.
QRegularExpression lineOf(const QString &cells)
{
    // Each cell is escaped, so '.', '(', '$' and even spaces inside a cell match literally. For
    // example, "No.|Account|Currency" becomes ^\s*No\.\s+Account\s+Currency\s*$.
    QStringList parts;
    for (const QString &cell : cells.split(u'|'))
        parts.append(QRegularExpression::escape(cell));
    // Anchored at both ends, so a line with an extra cell before or after the listed ones does not
    // match; a space inside a cell must match exactly, while the gap between cells may be any run
    // of whitespace.
    return QRegularExpression(QStringLiteral("^\\s*") + parts.join(QStringLiteral("\\s+")) + QStringLiteral("\\s*$"));
}

// The index of the first line at or after 'from' that holds the cells; -1 when none does.
qsizetype findLine(const QStringList &lines, const QString &cells, qsizetype from)
{
    // The pattern is built once per call and then tried on each line in turn.
    const QRegularExpression expected = lineOf(cells);
    // A 'from' at or past the end of the list returns -1 without looking at any line.
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (expected.match(lines.at(i)).hasMatch())
            return i;
    }
    return -1;
}

// Logs the engine on with the driver name and the data source, database, user and password from
// the application settings. Opening a report without a successful log-on throws, as failedLogOn
// checks.
void logOn(ReportEngine &engine)
{
    const AppSettings &settings = appSettings();
    engine.LogOnServer(QStringLiteral("pdsodbc.dll"), settings.dsn, settings.databaseName, settings.user,
                       settings.password);
}

// Logs on each time before opening, so callers only pass the engine and the definition's path
// relative to the source tree.
std::unique_ptr<Report> openReport(ReportEngine &engine, const QString &relativePath)
{
    logOn(engine);
    return engine.open(TestDatabase::sourcePath(relativePath));
}

// Parameters are addressed by position starting at 1. In order they are the login, the heading,
// the note, the head id and the company id; the company defaults to 1, the company most fixtures
// use.
void setParameters(Report &report, const QString &login, const QString &heading, const QString &note, int headId,
                   int companyId = 1)
{
    // Taken by reference so all five values land in the report's own parameter collection.
    ReportParameterFields &parameters = report.parameters();
    parameters.item(1).setValue(login);
    parameters.item(2).setValue(heading);
    parameters.item(3).setValue(note);
    // The head id selects which head the report's queries show; headIdMustBeAWholeNumber covers
    // what this parameter accepts.
    parameters.item(4).setValue(headId);
    parameters.item(5).setValue(companyId);
}

// The budget report of one head with the parameters the browser passes.
std::unique_ptr<Report> budgetHeadReport(ReportEngine &engine, int headId)
{
    std::unique_ptr<Report> report = openReport(engine, budgetReport);
    // An empty note and the heading the browser sends. The budget report does not print this
    // heading, as parametersReachTheHeader shows.
    setParameters(*report, "admin", "Target Allocation Report", "", headId);
    return report;
}

// The preview's export dialog, answered with the file; 'offered' learns the file name it offered.
void exportTo(ModalScripts &scripts, const QString &file, QString *offered = nullptr)
{
    // The handler copies the file name and the 'offered' pointer, so it stays valid after this
    // function returns, as long as the caller's string outlives the dialog.
    scripts.on("ReportExportDialog", [file, offered](QDialog *dialog) {
        if (offered)
            *offered = QFileInfo(static_cast<QFileDialog *>(dialog)->selectedFiles().value(0)).fileName();
        // The export dialog is cast to QFileDialog; the file chosen here is where the PDF is
        // written.
        static_cast<QFileDialog *>(dialog)->selectFile(file);
        // Accepting lets the export go ahead with the selected file.
        dialog->accept();
    });
}

// A budget head with many account-wise lines, so that its list runs over several pages.
void addLongHead(TestDatabase &db, int lines)
{
    // The head gets id 20 and code LNG-2026 in company 1; the long-list tests open it by that id
    // and look for that code.
    db.exec("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) values "
            "(1, 20, 'LNG-2026', 'Long Head 2026', 1)");
    QStringList rows;
    for (int line = 1; line <= lines; ++line)
        rows.append(QStringLiteral("(1, 20, %1, 1045, null)").arg(line));
    // All rows go in through a single multi-row insert.
    db.exec("insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, bacAccountID, bacDepartmentID) "
            "values " + rows.join(u','));
}

// A report small enough to break line by line.
const QStringList smallReport{
    "[report]",                                                                       // 1
    "title = Heads",                                                                  // 2
    "parameter = 1 | integer | Head id",                                              // 3
    "[page header]",                                                                  // 4
    "left = {title}",                                                                 // 5
    "[group]",                                                                        // 6
    "query = select BudgetID, BudgetCode from budgetmaster where BudgetID = ?",       // 7
    "bind = parameter 1",                                                             // 8
    "heading = {BudgetCode}",                                                         // 9
    "[list]",                                                                         // 10
    "caption = Lines",                                                                // 11
    "query = select bacDetailID from BudgetAccountsLink where bacBudgetID = ?",       // 12
    "bind = field BudgetID",                                                          // 13
    "column = No. | 10 | right | {bacDetailID}",                                      // 14
};

}

// Our report engine with the two account reports: what the PDF shows, how
// the parameters reach it, its preview window, and what bad input gets.
class ReportEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // Each _data function below fills the table of rows that the slot of the same name runs once
    // per row.
    void rendersHead_data();
    void rendersHead();
    void parametersReachTheHeader_data();
    void parametersReachTheHeader();
    void longListRunsOverPages();
    void missingFile();
    void malformedFile_data();
    void malformedFile();
    void failedLogOn_data();
    void failedLogOn();
    void headIdMustBeAWholeNumber_data();
    void headIdMustBeAWholeNumber();
    void parameterPositionsAndValues();
    void previewWindowOptions_data();
    void previewWindowOptions();
    void previewPagesZoomsPrintsAndExports();
    void previewRefreshRunsTheQueriesAgain();
    void previewByKeyboard();
    void previewCloseStaysInView_data();
    void previewCloseStaysInView();
    void previewExportFailureIsShown();
    void previewSpeaksEachPage();
    void previewFollowsLocaleAndDirection_data();
    void previewFollowsLocaleAndDirection();
    void previewCommandsFitALargeFont();
    void engineSessionOnlyReads_data();
    void engineSessionOnlyReads();
    void exportOffersHeadCode_data();
    void exportOffersHeadCode();

private:
    // One temporary directory for the whole test object. Files written under fixed names, such as
    // head.pdf, are overwritten by each later row or test.
    QTemporaryDir m_output;
};

void ReportEngineTest::rendersHead_data()
{
    // An empty fixture adds no rows; otherwise it is one statement run before the report is
    // opened. The company is passed as parameter 5.
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("headId");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("company");
    QTest::addColumn<QStringList>("lines");     // in order; cells split by '|'
    // Texts that must not occur anywhere in the extracted text.
    QTest::addColumn<QStringList>("absent");

    // Head 3 has both kinds of lines. The absent texts make sure neither another head's code, the
    // second company's name nor the no-head message leaks in.
    QTest::newRow("budget with both kinds of lines")
        << budgetReport << 3 << QString() << 1
        << QStringList{"Acme Traders", "Budget Code|WSH-2026", "Budget Head|Workshop Running Costs 2026",
                       "Currency|Rupee (Rs)", "Account-wise lines", "No.|Account|Currency",
                       "1|Repairs and Maintenance|Rs", "Department-wise lines", "No.|Account|Department|Currency",
                       "1|Workshop Consumables|Workshop|Rs", "2|Power and Fuel|Workshop|Rs",
                       "3|Power and Fuel|Stores|Rs", "4|Salaries and Wages|Workshop|Rs"}
        << QStringList{"MKT-2026", "Borealis", "There is no"};
    // Here the account-wise lines print in rupees while one department-wise line prints with $, so
    // each line shows its department's currency.
    QTest::newRow("budget line in its department's currency")
        << budgetReport << 1 << QString() << 1
        << QStringList{"Budget Code|MKT-2026", "1|Advertisement and Publicity|Rs", "2|Sales Promotion|Rs",
                       "1|Travelling Expenses|Sales|Rs", "2|Trade Fair Expenses|Export Desk|$"}
        << QStringList{"WSH-2026"};
    // Head 7 has no currency, which prints as "(none)", and has account-wise lines but no
    // department-wise ones.
    QTest::newRow("budget without currency or department-wise lines")
        << budgetReport << 7 << QString() << 1
        << QStringList{"Budget Code|MNT-2025", "Currency|(none)", "1|Repairs and Maintenance|Rs",
                       "Department-wise lines", "This head has no department-wise lines."}
        << QStringList{"This head has no account-wise lines."};
    // A head with currency 3, which the expected text shows as the euro. The absent "Rs" shows
    // that no line row printed.
    QTest::newRow("budget without lines")
        << budgetReport << 30
        << "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
           "values (1, 30, 'NEW-2027', 'Planned Head 2027', 3)"
        << 1
        << QStringList{"Budget Code|NEW-2027", "Currency|Euro (€)", "Account-wise lines",
                       "This head has no account-wise lines.", "Department-wise lines",
                       "This head has no department-wise lines."}
        << QStringList{"Rs"};
    // The fixture gives company 2 a head with the same BudgetID 3. Company 1's report must show
    // its own head and nothing of the other company's.
    QTest::newRow("a budget id two companies use")
        << budgetReport << 3
        << "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
           "values (2, 3, 'WSH-B', 'Borealis Workshop', 3)"
        << 1 << QStringList{"Acme Traders", "Budget Code|WSH-2026", "1|Repairs and Maintenance|Rs"}
        << QStringList{"Borealis", "WSH-B"};
    // Head 99 does not exist: only the message prints, with neither the company name nor any
    // section.
    QTest::newRow("no such budget") << budgetReport << 99 << QString() << 1
                                    << QStringList{"There is no budget head with the id 99."}
                                    << QStringList{"Acme Traders", "Account-wise lines"};
    // The target report. The absent "Budget" makes sure none of the budget report's wording
    // appears.
    QTest::newRow("target in its account's currency")
        << targetReport << 3 << QString() << 1
        << QStringList{"Acme Traders", "Target Code|TGT-EXP-2026", "Target Head|Export Sales 2026",
                       "Currency|US Dollar ($)", "Account-wise lines", "1|Export Sales|$", "Department-wise lines",
                       "1|Commission Received|Export Desk|Rs"}
        << QStringList{"TGT-DOM-Q1", "Budget"};
    // Company 2's head 101 prints under that company's name, in euros.
    QTest::newRow("target of the second company")
        << targetReport << 101 << QString() << 2
        << QStringList{"Borealis Supplies", "Target Code|TGT-WHL-2026", "Currency|Euro (€)", "1|Wholesale Sales|€",
                       "1|Delivery Charges Recovered|Sales|€"}
        << QStringList{"Acme Traders"};
    // A target head without lines prints both empty-list messages; nothing is listed as absent.
    QTest::newRow("target without lines")
        << targetReport << 31
        << "insert into targetmaster (CompanyID, TargetID, TargetCode, TargetHead, tarcurid) "
           "values (1, 31, 'TGT-NEW', 'Planned Target', 1)"
        << 1
        << QStringList{"Target Code|TGT-NEW", "This head has no account-wise lines.",
                       "This head has no department-wise lines."}
        << QStringList{};
}

// Fills the parameters, exports to head.pdf, then checks that every expected line is found in
// order and no absent text occurs.
void ReportEngineTest::rendersHead()
{
    QFETCH(QString, report);
    QFETCH(int, headId);
    QFETCH(QString, fixture);
    QFETCH(int, company);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    TestSession session;
    TestDatabase db;
    // The fixture runs before the report is opened and exported, so the report's queries can see
    // its row.
    if (!fixture.isEmpty())
        db.exec(fixture);
    ReportEngine engine;
    const std::unique_ptr<Report> opened = openReport(engine, report);
    setParameters(*opened, "admin", "Target Allocation Report", "", headId, company);

    const QString pdf = m_output.filePath(QStringLiteral("head.pdf"));
    opened->exportPdf(pdf);

    const QString text = pdfText(pdf);
    const QStringList printed = nonEmptyLines(text);
    // 'at' is where the next search starts. Each expected line must stand after the previous
    // match: if "Account-wise lines" is found at index 5, the next line is looked for from 6 on.
    qsizetype at = 0;
    for (const QString &line : lines) {
        const qsizetype found = findLine(printed, line, at);
        if (found < 0)
            QFAIL(qPrintable(QStringLiteral("'%1' not found in order in:\n%2").arg(line, text)));
        at = found + 1;
    }
    // A plain substring test over the whole text, not per line. An absent "Rs" fails on any
    // occurrence at all, even inside another word.
    for (const QString &missing : absent)
        QVERIFY2(!text.contains(missing), qPrintable(missing));
}

void ReportEngineTest::parametersReachTheHeader_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("note");
    // The expected value is what remains of the header once the user and the date have been
    // removed.
    QTest::addColumn<QString>("left");   // the header's left-hand side as printed

    // The heading the browser passes names targets: the budget report leaves it out.
    QTest::newRow("budget, as the browser passes them")
        << budgetReport << "clerk" << "Target Allocation Report" << "" << "Budget Head Account List";
    // A non-empty note prints after the title; the budget report still leaves out the heading.
    QTest::newRow("budget with a note") << budgetReport << "admin" << "Budget Heads" << "Draft for the review of 12 May"
                                        << "Budget Head Account List Draft for the review of 12 May";
    // The target report prints the heading after its title; the empty note adds nothing.
    QTest::newRow("target, as the browser passes them")
        << targetReport << "clerk" << "Target Allocation Report" << ""
        << "Target Head Account List Target Allocation Report";
    // Single quotes and a question mark in the login, the heading and the note must print exactly
    // as given.
    QTest::newRow("target, quotes and a question mark")
        << targetReport << "o'brien" << "Heading with 'quotes'" << "Why? Because."
        << "Target Head Account List Heading with 'quotes' Why? Because.";
}

void ReportEngineTest::parametersReachTheHeader()
{
    QFETCH(QString, report);
    QFETCH(QString, login);
    QFETCH(QString, heading);
    QFETCH(QString, note);
    TestSession session;
    TestDatabase db;
    ReportEngine engine;
    const std::unique_ptr<Report> opened = openReport(engine, report);
    // Head 2 is used; its code is checked on the last line of the test.
    setParameters(*opened, login, heading, note, 2);
    const QString pdf = m_output.filePath(QStringLiteral("header.pdf"));
    opened->exportPdf(pdf);

    // The page header is everything above the head's section; its right-hand
    // side holds the user and the date, its left-hand side the title, the
    // heading and the note, and an empty note leaves nothing behind.
    const QStringList lines = nonEmptyLines(pdfText(pdf));
    // "Acme Traders" opens the head's section, so every line before it belongs to the page header.
    // Index 0 would mean there is no header at all, hence the strict > 0.
    const qsizetype section = lines.indexOf("Acme Traders");
    QVERIFY(section > 0);
    // Joining with spaces merges the left and right sides, which the layout puts on the same
    // lines, into one string.
    QString left = lines.mid(0, section).join(u' ');
    // Each right-hand text must be present and is cut out. For example, "Budget Head Account List
    // User: clerk Printed on <date>" leaves only "Budget Head Account List" plus blanks.
    for (const QString &right : {"User: " + login, "Printed on " + printDate}) {
        QVERIFY2(left.contains(right), qPrintable(left));
        left.remove(right);
    }
    // simplified() collapses the blanks left by the removals before the comparison with the 'left'
    // column.
    QTEST(left.simplified(), "left");
    // Head 2's code differs between the two reports; finding it shows that parameter 4 reached the
    // query.
    QVERIFY(findLine(lines, report == budgetReport ? "Budget Code|ADM-2026" : "Target Code|TGT-DOM-Q2", 0) > 0);
}

void ReportEngineTest::longListRunsOverPages()
{
    TestSession session;
    TestDatabase db;
    // 120 account-wise lines, which the test expects to need at least three pages.
    addLongHead(db, 120);
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 20);
    const QString pdf = m_output.filePath(QStringLiteral("long.pdf"));
    report->exportPdf(pdf);

    const QStringList all = nonEmptyLines(pdfText(pdf));
    // Every page ends with a "Page n of m" footer, so counting such lines in the whole document
    // counts its pages.
    const int pages = int(all.filter(QRegularExpression("Page \\d+ of \\d+$")).size());
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QList<int> numbers;
    // Each page is extracted on its own, so every check below is confined to that page.
    for (int page = 1; page <= pages; ++page) {
        const QStringList lines = nonEmptyLines(pdfText(pdf, page));
        // The first printed line of every page starts with the report's title.
        QVERIFY(lines.value(0).startsWith("Budget Head Account List"));
        // The last line of the page holds the title and "Page n of m" for this page, e.g. "Page 2
        // of 3".
        QVERIFY(lineOf(QStringLiteral("Budget Head Account List|Page %1 of %2").arg(page).arg(pages))
                    .match(lines.constLast()).hasMatch());
        // Every further page first names the head it continues, then has the
        // column captions above the rows of the list that runs on to it.
        const qsizetype continued = findLine(lines, "LNG-2026 - Long Head 2026 (continued)", 0);
        // The continuation line must appear on every page after the first and never on the first.
        QVERIFY2((continued >= 0) == (page > 1), qPrintable(lines.join(u'\n')));
        const qsizetype captions = findLine(lines, "No.|Account|Currency", 0);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A row of the long head: its number, the account and the currency, captured so the
            // numbering can be checked across pages.
            const QRegularExpressionMatch row = QRegularExpression("^(\\d+)\\s+Salaries and Wages\\s+Rs$").match(lines.at(i));
            if (row.hasMatch()) {
                // On the first page 'continued' is -1, so this reduces to "captions stand above
                // the row". On later pages the order is continuation line, then captions, then
                // rows.
                QVERIFY2(continued < captions && captions < i, qPrintable(lines.join(u'\n')));
                // Numbers are collected across all pages in the order printed.
                numbers.append(row.captured(1).toInt());
            }
        }
        // The continuation line follows directly after the page header, whose last line holds the
        // date or the user.
        if (continued >= 0)
            QVERIFY(lines.at(continued - 1).startsWith("Printed on") || lines.at(continued - 1).contains("User:"));
    }
    // Each of the 120 lines must appear exactly once, in order, so no row is lost or repeated at a
    // page break.
    QList<int> expected;
    for (int line = 1; line <= 120; ++line)
        expected.append(line);
    QCOMPARE(numbers, expected);
    // After the long list, the empty department-wise list still gets its message.
    QVERIFY(findLine(all, "This head has no department-wise lines.", 0) > 0);
}

void ReportEngineTest::missingFile()
{
    TestSession session;
    TestDatabase db;
    ReportEngine engine;
    logOn(engine);
    // A path below a folder that does not exist inside the temporary directory.
    const QString path = m_output.filePath(QStringLiteral("nowhere/rptbudgetaccount.rpt"));
    try {
        // OpenReport must throw for a missing file rather than return.
        engine.OpenReport(path);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::FileNotFound);
        // The description names the path in native separators, so the user can see which file is
        // missing.
        QVERIFY2(error.description().contains(QDir::toNativeSeparators(path)), qPrintable(error.description()));
    }
}

void ReportEngineTest::malformedFile_data()
{
    QTest::addColumn<int>("line");           // the line replaced, from 1
    QTest::addColumn<QString>("replacement");   // '\n' makes several lines
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("reportedLine");   // 0: the file as a whole
    QTest::addColumn<QString>("problem");

    const int format = ErrorNumber::BadFileFormat;
    QTest::newRow("key before any block") << 1 << "title = Heads" << format << 1 << "stands before the first [block]";
    QTest::newRow("unknown block") << 4 << "[page heading]" << format << 4 << "unknown block [page heading]";
    QTest::newRow("block twice") << 10 << "[group]" << format << 10 << "[group] stands twice";
    QTest::newRow("no key and value") << 2 << "title Heads" << format << 2 << "expected 'key = value'";
    QTest::newRow("unknown key") << 9 << "headline = {BudgetCode}" << format << 9 << "unknown key 'headline'";
    QTest::newRow("key twice") << 11 << "caption = Lines\ncaption = More" << format << 12 << "'caption' is given twice";
    QTest::newRow("indented line after a blank line") << 9 << "heading = {BudgetCode}\n\n  more" << format << 11
                                                      << "continues nothing";
    // With the title removed, the error concerns the file as a whole and names no line.
    QTest::newRow("no title") << 2 << "" << format << 0 << "no [report] block with a title";
    QTest::newRow("parameter out of order") << 3 << "parameter = 2 | integer | Head id" << format << 3
                                            << "parameter '2' where parameter 1 was expected";
    QTest::newRow("unknown parameter type") << 3 << "parameter = 1 | number | Head id" << format << 3
                                            << "'number' is neither text nor integer";
    QTest::newRow("column width not a number") << 14 << "column = No. | wide | right | {bacDetailID}" << format << 14
                                               << "width 'wide'";
    QTest::newRow("unknown alignment") << 14 << "column = No. | 10 | middle | {bacDetailID}" << format << 14
                                       << "alignment 'middle'";
    // The column must give a value as its fourth cell; "must read" is the start of the message
    // that says what a column must look like.
    QTest::newRow("column without value") << 14 << "column = No. | 10 | right" << format << 14 << "must read";
    QTest::newRow("list without column") << 14 << "" << format << 10 << "this [list] has no column";
    // Only select statements are allowed in a query.
    QTest::newRow("not a select") << 7 << "query = delete from budgetmaster where BudgetID = ?" << format << 7
                                  << "must be a select statement";
    // One statement that only reads: the check looks past quotes and comments, and a write the
    // check missed would still fail in the engine's read-only session.
    QTest::newRow("a second statement") << 7
        << "query = select BudgetID from budgetmaster where BudgetID = ?; update auserrights set functionrights = 'NEDPU'"
        << format << 7 << "must be one statement";
    // The semicolon inside the comment is ignored, but the one after '?' still starts a second
    // statement.
    QTest::newRow("a second statement after a comment") << 7
        << "query = select BudgetID from budgetmaster /* ; */ where BudgetID = ?; delete from budgetmaster -- ;"
        << format << 7 << "must be one statement";
    // The quote escaped by a backslash ends inside the literal, so the semicolon after '?' stands
    // outside any quotes and must be found.
    QTest::newRow("a second statement behind an escaped quote") << 7
        << "query = select BudgetID, '\\'' from budgetmaster where BudgetID = ?; delete from budgetmaster -- '"
        << format << 7 << "must be one statement";
    // However the trailing backslash is read, the row expects the second statement to be found
    // rather than hidden inside a quoted run.
    QTest::newRow("a second statement behind a backslash") << 7
        << "query = select BudgetID, 'a\\' from budgetmaster where BudgetID = ?; delete from budgetmaster -- '"
        << format << 7 << "must be one statement";
    // "select ... into" would create a table, so it is refused even though it starts with select.
    QTest::newRow("select into a new table") << 7 << "query = select * into stolen from budgetmaster where BudgetID = ?"
                                             << format << 7 << "must not select into";
    // The query has one '?' but two bound values, and the counts must agree.
    QTest::newRow("more values than placeholders") << 8 << "bind = parameter 1, parameter 1" << format << 8
                                                   << "the query has 1 '?' but 'bind' names 2 values";
    QTest::newRow("quoted question mark is text") << 7
                                                  << "query = select BudgetID, '?' as BudgetCode from budgetmaster"
                                                  << format << 8 << "the query has 0 '?' but 'bind' names 1 values";
    // Only parameter 1 is declared, so binding parameter 2 is refused.
    QTest::newRow("undeclared parameter") << 8 << "bind = parameter 2" << format << 8 << "parameter 2 is not declared";
    // A binding must read either "parameter n" or "field name".
    QTest::newRow("binding of no known form") << 13 << "bind = BudgetID" << format << 13
                                              << "neither 'parameter n' nor 'field name'";
    // The group binds parameters only; binding a field belongs to the [list] under it.
    QTest::newRow("group binding a field") << 8 << "bind = field BudgetID" << format << 8 << "binds parameters only";
    // Page values in braces must be closed.
    QTest::newRow("unclosed brace") << 5 << "left = {title" << format << 5 << "'{' without '}'";
    // The message quotes the braced name as written when it names neither a known page value nor a
    // field.
    QTest::newRow("unknown page value") << 5 << "left = {titel}" << format << 5 << "{titel} names neither";
    // Names in braces are quoted in lower case in the message, so {BudgetCod} is reported as
    // {budgetcod}.
    QTest::newRow("unknown field in heading") << 9 << "heading = {BudgetCod}" << format << 9 << "{budgetcod} names neither";
    QTest::newRow("unknown field in column") << 14 << "column = No. | 10 | right | {bacDetail}" << format << 14
                                             << "{bacdetail} names neither";
    // A list may bind only fields that its group's query selects.
    QTest::newRow("binding an unknown group field") << 13 << "bind = field BudgetCodeX" << format << 13
                                                    << "'field budgetcodex' names no field of the [group] query";
    QTest::newRow("semicolon and into inside quotes are text") << 7
        << "query = select BudgetID, 'a; into' as BudgetCode, \"x;\" from budgetmaster"
        << format << 8 << "the query has 0 '?' but 'bind' names 1 values";
    QTest::newRow("query the database rejects")
        << 12 << "query = select nosuchcolumn from BudgetAccountsLink where bacBudgetID = ?" << ErrorNumber::StatementFailed
        << 12 << "the query failed";
}

// Writes the altered definition, then opens, fills and exports it inside one try, because some
// errors come from opening and others, such as a failing query, only from running the report.
void ReportEngineTest::malformedFile()
{
    QFETCH(int, line);
    QFETCH(QString, replacement);
    QFETCH(int, number);
    QFETCH(int, reportedLine);
    QFETCH(QString, problem);
    TestSession session;
    TestDatabase db;
    QStringList lines = smallReport;
    // 'line' counts from 1, hence the -1 for the list index.
    lines[line - 1] = replacement;
    const QString path = m_output.filePath(QStringLiteral("broken.rpt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Joining with '\n' makes any '\n' inside a replacement into separate lines of the file.
        file.write(lines.join(u'\n').toUtf8());
    }
    ReportEngine engine;
    logOn(engine);
    try {
        const std::unique_ptr<Report> report = engine.open(path);
        // The small report's single parameter is an integer head id; head 3 is given.
        report->parameters().item(1).setValue(3);
        report->exportPdf(m_output.filePath(QStringLiteral("broken.pdf")));
        QFAIL("no error");
    } catch (const AppError &error) {
        // The description must start with the native path followed by ", line N: " or, for
        // reportedLine 0, just ": ".
        const QString where = QDir::toNativeSeparators(path)
            + (reportedLine > 0 ? QStringLiteral(", line %1: ").arg(reportedLine) : QStringLiteral(": "));
        QVERIFY2(error.description().startsWith(where), qPrintable(error.description()));
        QVERIFY2(error.description().contains(problem), qPrintable(error.description()));
        QCOMPARE(error.number(), number);
    }
}

void ReportEngineTest::failedLogOn_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("database");
    // Rows marked serverOnly describe a failure that only a database server can produce and are
    // skipped on SQLite.
    QTest::addColumn<bool>("serverOnly");
    QTest::addColumn<QString>("problem");

    // A driver name the engine does not know is refused before any connection is attempted.
    QTest::newRow("unknown driver") << "pdssql.dll" << "admindsnv2" << "adminv2" << false << "no database driver 'pdssql.dll'";
    QTest::newRow("missing data source") << "pdsodbc.dll" << "nosuchdsn" << "adminv2" << false << "could not log on";
    QTest::newRow("wrong password") << "pdsodbc.dll" << "admindsnv2" << "adminv2" << true << "could not log on";
    QTest::newRow("unknown database") << "pdsodbc.dll" << "admindsnv2" << "nosuchdb" << true << "could not log on";
}

void ReportEngineTest::failedLogOn()
{
    QFETCH(QString, driver);
    QFETCH(QString, dataSource);
    QFETCH(QString, database);
    QFETCH(bool, serverOnly);
    QFETCH(QString, problem);
    // TestDatabase::onOdbc() tells the two back ends apart.
    if (serverOnly && !TestDatabase::onOdbc())
        QSKIP("SQLite has no log-on to refuse");
    TestSession session;
    TestDatabase db;
    // A distinctive wrong password, so the checks below can look for its text in the error.
    const QString password = QStringLiteral("Wrong-Secret-Pa55");
    // On SQLite the engine opens the settings' file, whatever the data source says.
    if (dataSource == QLatin1String("nosuchdsn"))
        db.writeSettings(QStringLiteral("database/path"), m_output.filePath(QStringLiteral("nosuch.db")));
    const QString goodPassword = appSettings().password;
    // Only the "wrong password" row sends the wrong password. The other rows pass the good one, so
    // the driver, data source or database is the only fault.
    const bool wrongPassword = QTest::currentDataTag() == QLatin1String("wrong password");
    ReportEngine engine;
    try {
        engine.LogOnServer(driver, dataSource, database, QStringLiteral("admin"), wrongPassword ? password : goodPassword);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::ConnectionFailed);
        QVERIFY2(error.description().contains(problem), qPrintable(error.description()));
        // Neither password may appear in the description.
        QVERIFY(!error.description().contains(password));
        // The check is skipped when the good password is empty, since every string contains the
        // empty string.
        QVERIFY(goodPassword.isEmpty() || !error.description().contains(goodPassword));
    }
    // After the failed log-on, opening a report must still throw.
    QVERIFY_THROWS_EXCEPTION(AppError, engine.OpenReport(TestDatabase::sourcePath(budgetReport)));
}

void ReportEngineTest::headIdMustBeAWholeNumber_data()
{
    // Every accepted value must end up stored as the integer 7.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("integer") << QVariant(7) << true;
    // Digits with blanks around them are accepted, so the text is trimmed before it is converted.
    QTest::newRow("digits") << QVariant(" 7 ") << true;
    // A double with no fraction is accepted as a whole number.
    QTest::newRow("whole double") << QVariant(7.0) << true;
    QTest::newRow("letters") << QVariant("abc") << false;
    QTest::newRow("empty") << QVariant("") << false;
    // "7.5" is refused: it has a fraction.
    QTest::newRow("fraction") << QVariant("7.5") << false;
    // 3000000000 exceeds 2147483647, the largest 32-bit int, so it is refused as not fitting.
    QTest::newRow("too large") << QVariant(qint64(3000000000)) << false;
    // A null QVariant is refused like an empty string.
    QTest::newRow("null") << QVariant() << false;
}

void ReportEngineTest::headIdMustBeAWholeNumber()
{
    QFETCH(QVariant, value);
    QFETCH(bool, accepted);
    TestSession session;
    TestDatabase db;
    ReportEngine engine;
    const std::unique_ptr<Report> report = openReport(engine, budgetReport);
    // Position 4 is the head id, named "Head id" in the error message.
    ReportParameter &headId = report->parameters().item(4);
    try {
        headId.setValue(value);
        QVERIFY(accepted);
        // Every accepted form is stored as a plain int 7, not as the text or the double that was
        // passed.
        QCOMPARE(headId.value(), QVariant(7));
    } catch (const AppError &error) {
        QVERIFY2(!accepted, qPrintable(error.description()));
        QCOMPARE(error.number(), ErrorNumber::TypeMismatch);
        QVERIFY2(error.description().contains("parameter 4 (Head id) of rptbudgetaccount.rpt must be a whole number"),
                 qPrintable(error.description()));
        // A refused value leaves the parameter with no value at all, not with a partial
        // conversion.
        QVERIFY(!headId.hasValue());
    }
}

void ReportEngineTest::parameterPositionsAndValues()
{
    TestSession session;
    TestDatabase db;
    ReportEngine engine;
    const std::unique_ptr<Report> report = openReport(engine, targetReport);
    // The target report declares five parameters, so valid positions run from 1 to 5.
    QCOMPARE(report->parameters().count(), 5);
    // 0 and 6 lie just below and just above that range.
    for (int position : {0, 6}) {
        try {
            report->parameters().item(position);
            QFAIL("no error");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), ErrorNumber::SubscriptOutOfRange);
            QVERIFY(error.description().contains("rpttargetaccount.rpt has 5 parameters"));
        }
    }
    // Parameter 3, the note, is left unset.
    report->parameters().item(1).setValue("admin");
    report->parameters().item(2).setValue("Heading");
    report->parameters().item(4).setValue(1);
    report->parameters().item(5).setValue(1);
    try {
        // Export must refuse to run, naming the unset parameter by position, by name and by the
        // report's file.
        report->exportPdf(m_output.filePath(QStringLiteral("unset.pdf")));
        QFAIL("no error");
    } catch (const AppError &error) {
        QVERIFY2(error.description().contains("Parameter 3 (Note) of rpttargetaccount.rpt has no value"),
                 qPrintable(error.description()));
    }
}

void ReportEngineTest::previewWindowOptions_data()
{
    // 'refresh' sets the refresh option alone; 'others' sets the remaining six options together.
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("others");
    QTest::addColumn<QStringList>("commands");

    // The object names of all the commands, in the order the QCOMPARE below expects findChildren
    // to return them.
    const QStringList all{"firstPage", "previousPage", "nextPage", "lastPage", "fitWidth", "fitPage", "zoomIn",
                          "zoomOut", "singlePage", "facingPages", "allPages", "print", "exportPdf", "refresh", "close"};
    QStringList withoutRefresh = all;
    withoutRefresh.removeAll("refresh");
    QTest::newRow("all on") << true << true << all;
    // The browser turns refresh off and everything else on.
    QTest::newRow("as the browser sets them") << false << true << withoutRefresh;
    QTest::newRow("only refresh") << true << false << QStringList{"refresh"};
    QTest::newRow("all off") << false << false << QStringList{};
}

// Sets the window options, opens the preview, records what it shows and rejects it.
void ReportEngineTest::previewWindowOptions()
{
    QFETCH(bool, refresh);
    QFETCH(bool, others);
    QFETCH(QStringList, commands);
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 3);
    ReportWindowOptions &options = report->windowOptions();
    // Seven flags in the order of ReportWindowOptions' members; the sixth is refresh, and the rest
    // all take 'others'.
    options = {others, others, others, others, others, refresh, others};

    QStringList shown;
    QPoint position;
    QSize size;
    QString title;
    bool pageNumberShown = false;
    // The handler runs while the modal window is open; rejecting it lets Preview return.
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        title = window->windowTitle();
        position = window->pos();
        size = window->size();
        // Only actions with an object name count as commands, so unnamed internal actions are
        // ignored.
        for (const QAction *action : window->findChildren<QAction *>()) {
            if (!action->objectName().isEmpty())
                shown.append(action->objectName());
        }
        // The page number box must exist exactly when the other options are on.
        pageNumberShown = window->findChild<QSpinBox *>("pageNumber") != nullptr;
        window->reject();
    });
    // The title, then the position and the size, as the three comparisons below check.
    report->Preview("Budget Master", 0, 0, 800, 600);

    // Exactly one modal dialog, the preview itself, was shown.
    QCOMPARE(scripts.shown(), QStringList{"ReportPreviewWindow"});
    QCOMPARE(title, QString("Budget Master"));
    QCOMPARE(position, QPoint(0, 0));
    QCOMPARE(size, QSize(800, 600));
    QCOMPARE(shown, commands);
    QCOMPARE(pageNumberShown, others);
}

void ReportEngineTest::previewPagesZoomsPrintsAndExports()
{
    TestSession session;
    TestDatabase db;
    addLongHead(db, 120);
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 20);
    const QString exported = m_output.filePath(QStringLiteral("exported.pdf"));

    QList<int> pagesSeen;
    int pageCount = 0;
    QString pageNumberText;
    bool zoomedIn = false;
    QString offered;
    QString status;
    // Rejecting the print dialog means nothing is actually printed.
    scripts.on("ReportPrintDialog", [](QDialog *dialog) { dialog->reject(); });
    exportTo(scripts, exported, &offered);
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        auto *preview = window->findChild<QPrintPreviewWidget *>("preview");
        // Triggers a command by its action's object name, as a click on its button would.
        const auto press = [window](const char *name) { window->findChild<QAction *>(name)->trigger(); };
        pageCount = preview->pageCount();
        pageNumberText = window->findChild<QSpinBox *>("pageNumber")->text();
        // Starting on page 1: next goes to 2, last to N, previous to N-1 and first back to 1,
        // which is the list expected below.
        for (const char *command : {"nextPage", "lastPage", "previousPage", "firstPage"}) {
            press(command);
            pagesSeen.append(preview->currentPage());
        }
        // The zoom factor before zooming in, to compare against after.
        const qreal before = preview->zoomFactor();
        press("zoomIn");
        zoomedIn = preview->zoomFactor() > before;
        // Print opens the print dialog, which the handler above rejects.
        press("print");
        press("exportPdf");
        // The label's text is read straight after the export, while the window is still open.
        status = window->findChild<QLabel *>("exportStatus")->text();
        press("close");
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    // The order in which the modal dialogs appeared.
    QCOMPARE(scripts.shown(), (QStringList{"ReportPreviewWindow", "ReportPrintDialog", "ReportExportDialog"}));
    QVERIFY(pageCount >= 3);
    // The page box shows "1 of N" when the window opens.
    QCOMPARE(pageNumberText, QStringLiteral("1 of %1").arg(pageCount));
    QCOMPARE(pagesSeen, (QList<int>{2, pageCount, pageCount - 1, 1}));
    QVERIFY(zoomedIn);
    // The export dialog proposed the head's code as the file name.
    QCOMPARE(offered, QString("LNG-2026.pdf"));
    QCOMPARE(status, QStringLiteral("Exported to %1").arg(QDir::toNativeSeparators(exported)));
    const QStringList lines = nonEmptyLines(pdfText(exported));
    QVERIFY(findLine(lines, "Budget Code|LNG-2026", 0) > 0);
    // The exported file holds the whole report, so the last page's footer reads "Page N of N".
    QVERIFY(findLine(lines, QStringLiteral("Budget Head Account List|Page %1 of %1").arg(pageCount), 0) > 0);
}

void ReportEngineTest::previewRefreshRunsTheQueriesAgain()
{
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 4);
    const QString exported = m_output.filePath(QStringLiteral("refreshed.pdf"));

    exportTo(scripts, exported);
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        // Head 4 gains a new account line after the report has been shown. Only re-running the
        // queries on refresh can bring it into the export.
        db.exec("insert into BudgetAccountsLink (bacCompanyID, bacBudgetID, bacDetailID, bacAccountID, bacDepartmentID) "
                "values (1, 4, 3, 1050, null)");
        window->findChild<QAction *>("refresh")->trigger();
        window->findChild<QAction *>("exportPdf")->trigger();
        window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    const QStringList lines = nonEmptyLines(pdfText(exported));
    // The new line, detail 3 for account 1050, must appear in the PDF exported after the refresh.
    QVERIFY(findLine(lines, "3|Telephone and Internet|Rs", 0) > 0);
}

// Every command of the preview by its standard key, named in its tool tip; the
// page box shows the page each key moved to.
void ReportEngineTest::previewByKeyboard()
{
    TestSession session;
    TestDatabase db;
    addLongHead(db, 120);
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 20);
    const QString exported = m_output.filePath(QStringLiteral("by-keyboard.pdf"));

    int pageCount = 0;
    QList<QList<int>> pagesSeen;   // the page shown and the page in the box, after each key
    QStringList toolTips;
    bool zoomedIn = false;
    bool zoomedOut = false;
    // Starts true and is ANDed with each command button's result, so a single button without tab
    // focus makes it false.
    bool buttonsTakeTab = true;
    bool closed = false;
    scripts.on("ReportPrintDialog", [](QDialog *dialog) { dialog->reject(); });
    exportTo(scripts, exported);
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        // Key clicks go to the focused widget, so the window must be active first.
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto *preview = window->findChild<QPrintPreviewWidget *>("preview");
        auto *pageNumber = window->findChild<QSpinBox *>("pageNumber");
        pageCount = preview->pageCount();
        const auto key = [window](QKeySequence::StandardKey standard) {
            // A dialog that closed hands the activation back to the window.
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            // The first key combination of the platform's standard sequence is pressed on the
            // focused widget, or on the window when nothing has focus.
            const QKeyCombination combination = QKeySequence(standard)[0];
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, combination.key(),
                            combination.keyboardModifiers());
        };
        // The same moves as the buttons in previewPagesZoomsPrintsAndExports, expected to reach
        // pages 2, N, N-1 and 1, with the page box showing the same page each time.
        for (QKeySequence::StandardKey move : {QKeySequence::MoveToNextPage, QKeySequence::MoveToEndOfDocument,
                                               QKeySequence::MoveToPreviousPage, QKeySequence::MoveToStartOfDocument}) {
            key(move);
            pagesSeen.append({preview->currentPage(), pageNumber->value()});
        }
        for (const char *name : {"firstPage", "nextPage", "zoomIn", "print", "exportPdf", "close"})
            toolTips.append(window->findChild<QAction *>(name)->toolTip());
        // Only buttons whose default action has an object name are command buttons.
        for (QToolButton *button : window->findChildren<QToolButton *>()) {
            if (!button->defaultAction() || button->defaultAction()->objectName().isEmpty())
                continue;
            // The TabFocus bit is enough; StrongFocus also includes it.
            buttonsTakeTab = buttonsTakeTab && (button->focusPolicy() & Qt::TabFocus);
        }
        qreal before = preview->zoomFactor();
        key(QKeySequence::ZoomIn);
        zoomedIn = preview->zoomFactor() > before;
        before = preview->zoomFactor();
        key(QKeySequence::ZoomOut);
        zoomedOut = preview->zoomFactor() < before;
        // Print opens the print dialog, which is rejected, and Save opens the export dialog,
        // answered with the file.
        key(QKeySequence::Print);
        key(QKeySequence::Save);
        // Escape must close the window. If it does not, the window is rejected so that Preview
        // returns and 'closed' reports the failure.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
        closed = !window->isVisible();
        if (!closed)
            window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    QCOMPARE(scripts.shown().join(','), QString("ReportPreviewWindow,ReportPrintDialog,ReportExportDialog"));
    QVERIFY(pageCount >= 3);
    QCOMPARE(pagesSeen, (QList<QList<int>>{{2, 2}, {pageCount, pageCount}, {pageCount - 1, pageCount - 1}, {1, 1}}));
    QVERIFY(zoomedIn);
    QVERIFY(zoomedOut);
    QVERIFY(closed);
    QVERIFY(buttonsTakeTab);
    // NativeText gives the key names as the platform writes them, which is how the tool tips must
    // show them.
    const auto named = [](QKeySequence::StandardKey key) {
        return QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QCOMPARE(toolTips, (QStringList{"First page (" + named(QKeySequence::MoveToStartOfDocument) + ")",
                                    "Next page (" + named(QKeySequence::MoveToNextPage) + ")",
                                    "Zoom in (" + named(QKeySequence::ZoomIn) + ")",
                                    "Print (" + named(QKeySequence::Print) + ")",
                                    "Export PDF (" + named(QKeySequence::Save) + ")", "Close (Esc)"}));
    // The export reached by the Save key wrote a file that is not empty.
    QVERIFY(QFileInfo(exported).size() > 0);
}

void ReportEngineTest::previewCloseStaysInView_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("as opened") << QSize(800, 600);
    // Small enough that the toolbar can no longer show every command.
    QTest::newRow("narrow") << QSize(420, 300);
}

// Close stands in the window at any width, not behind the toolbar's overflow.
void ReportEngineTest::previewCloseStaysInView()
{
    QFETCH(QSize, size);
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 3);

    bool inView = false;
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        // Resized after opening; activating the layout applies the new geometry before anything is
        // measured.
        window->resize(size);
        window->layout()->activate();
        auto *close = window->findChild<QPushButton *>("closeButton");
        // The button must exist, be visible and have its whole rectangle, mapped into window
        // coordinates, inside the window.
        inView = close && close->isVisible()
            && window->rect().contains(QRect(close->mapTo(window, QPoint(0, 0)), close->size()));
        // Clicking Close shuts the window, so Preview returns.
        close->click();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);
    QVERIFY(inView);
}

void ReportEngineTest::engineSessionOnlyReads_data()
{
    QTest::addColumn<QString>("statement");
    // Each row is one writing statement of a different kind; none of them may change the database.
    QTest::newRow("update") << "update auserrights set functionrights = 'NEDPU' where userid = 2";
    QTest::newRow("insert") << "insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) values (1, 99, 'X', 'X')";
    QTest::newRow("delete") << "delete from budgetmaster";
    QTest::newRow("create table") << "create table stolen (id integer)";
}

// The engine's session refuses a write on every engine, whatever got past the definition's checks.
void ReportEngineTest::engineSessionOnlyReads()
{
    QFETCH(QString, statement);
    TestSession session;
    TestDatabase db;
    // Counts taken before the attempt, so any change can be detected afterwards.
    const int heads = db.count("select count(*) from budgetmaster");
    const int fullRights = db.count("select count(*) from auserrights where functionrights = 'NEDPU'");
    // A copy of the test database's connection target with only the read-only flag changed.
    ConnectionTarget target = db.target();
    target.readOnly = true;
    Connection reader;
    reader.open(target);
    // Reading still works through the read-only connection and sees the same heads.
    QCOMPARE(Recordset(reader, QStringLiteral("select count(*) from budgetmaster")).field(0).toInt(), heads);
    try {
        // Every kind of write must throw StatementFailed.
        reader.execute(statement);
        QFAIL("the read-only session wrote");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::StatementFailed);
    }
    // Both tables are unchanged afterwards, so no part of a write went through.
    QCOMPARE(db.count("select count(*) from budgetmaster"), heads);
    QCOMPARE(db.count("select count(*) from auserrights where functionrights = 'NEDPU'"), fullRights);
}

void ReportEngineTest::previewExportFailureIsShown()
{
    TestSession session;
    TestDatabase db;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 4);
    // A file where a folder should be: nobody can write below it.
    const QString blocker = m_output.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The parent of this path is a file, so writing the PDF must fail.
    const QString target = blocker + QStringLiteral("/head.pdf");

    // stayedOpen starts false and statusShown true, so both checks fail if the handler never ran.
    bool stayedOpen = false;
    bool statusShown = true;
    exportTo(scripts, target);
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        window->findChild<QAction *>("exportPdf")->trigger();
        // Read straight after the failed export: the window must still be open.
        stayedOpen = window->isVisible();
        // isHidden is used because it reflects the label's own state; the success label must stay
        // hidden after a failure.
        statusShown = !window->findChild<QLabel *>("exportStatus")->isHidden();
        window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    QVERIFY(stayedOpen);
    QVERIFY(!statusShown);
    // Exactly one prompt was raised, through the ScriptedPrompter.
    QCOMPARE(prompter.prompts().size(), 1);
    const Prompt &prompt = prompter.prompts().constFirst();
    // The message names the target path in native separators.
    QVERIFY2(prompt.text.startsWith(QStringLiteral("The PDF file %1 cannot be written").arg(QDir::toNativeSeparators(target))),
             qPrintable(prompt.text));
    // The prompt takes the window's title and the critical icon.
    QCOMPARE(prompt.title, QString("Budget Master"));
    QCOMPARE(prompt.icon, MsgIcon::Critical);
}

// The head's code names the file, kept to the folder the user picks; a head
// that is not there leaves the report's title.
void ReportEngineTest::exportOffersHeadCode_data()
{
    QTest::addColumn<int>("headId");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("offered");
    QTest::newRow("plain code") << 30 << "MKT-2027" << "MKT-2027.pdf";
    // Folder and drive characters must not survive into the file name. "../A/B:C*2027" is expected
    // to become "-A-B-C-2027.pdf".
    QTest::newRow("folder and drive characters") << 31 << "../A/B:C*2027" << "-A-B-C-2027.pdf";
    // Head 99 does not exist, so the report's title names the file instead.
    QTest::newRow("no such head") << 99 << "" << "Budget Head Account List.pdf";
}

void ReportEngineTest::exportOffersHeadCode()
{
    QFETCH(int, headId);
    QFETCH(QString, code);
    QFETCH(QString, offered);
    TestSession session;
    TestDatabase db;
    // An empty code means no head is inserted.
    if (!code.isEmpty())
        db.exec(QStringLiteral("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead, budcurid) "
                               "values (1, %1, '%2', 'Head %1', 1)").arg(headId).arg(code));
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, headId);

    QString name;
    // The file is named after the data tag, so each row writes its own file.
    exportTo(scripts, m_output.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".pdf"), &name);
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        window->findChild<QAction *>("exportPdf")->trigger();
        window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    QCOMPARE(name, offered);
}

// A screen reader hears the page shown by its number and reads its lines as a
// reader takes them (cells of a row side by side, a tab between them); both
// follow the page moved to. The page box is named.
void ReportEngineTest::previewSpeaksEachPage()
{
    TestSession session;
    TestDatabase db;
    addLongHead(db, 120);
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 20);

    // What a screen reader gets for one page: its accessible name and its text split into lines.
    struct Heard
    {
        QString name;
        QStringList lines;
    };
    QList<Heard> heard;
    int pageCount = 0;
    QAccessible::Role role = QAccessible::NoRole;
    QString boxName;
    bool viewHasFocus = false;
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        auto *preview = window->findChild<QPrintPreviewWidget *>("preview");
        pageCount = preview->pageCount();
        QWidget *view = window->findChild<QWidget *>("pageView");
        QVERIFY(view);
        // The page view must hold the focus as soon as the window opens.
        viewHasFocus = window->focusWidget() == view;
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(view);
        // The view must expose a text interface, which the listener reads.
        QVERIFY(page && page->textInterface());
        role = page->role();
        // Each call records the page's name and its entire text.
        const auto listen = [&heard, page] {
            const QAccessibleTextInterface *text = page->textInterface();
            heard.append({page->text(QAccessible::Name), text->text(0, text->characterCount()).split(u'\n')});
        };
        // Pages 1, 2 and N are heard in turn.
        listen();
        window->findChild<QAction *>("nextPage")->trigger();
        listen();
        window->findChild<QAction *>("lastPage")->trigger();
        listen();
        // The page box's accessible name.
        boxName = QAccessible::queryAccessibleInterface(window->findChild<QSpinBox *>("pageNumber"))
                      ->text(QAccessible::Name);
        window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    QVERIFY(pageCount >= 3);
    QCOMPARE(heard.size(), 3);
    QCOMPARE(role, QAccessible::Document);
    QVERIFY(viewHasFocus);
    QCOMPARE(boxName, QString("Page"));
    // %1 is left in place for the page number, filled in per page below. With 5 pages, for
    // example, page 2's last line must read "Budget Head Account List\tPage 2 of 5".
    const QString footer = QStringLiteral("Budget Head Account List\tPage %1 of ") + QString::number(pageCount);
    QList<int> rowNumbers;   // the first and last row of each page heard
    for (qsizetype i = 0; i < heard.size(); ++i) {
        // Maps each capture to its page: the first to 1, the second to 2, the third to the last
        // page.
        const int number = i == 0 ? 1 : i == 1 ? 2 : pageCount;
        const QStringList &lines = heard.at(i).lines;
        QCOMPARE(heard.at(i).name, QStringLiteral("Page %1 of %2").arg(number).arg(pageCount));
        // The title and the user stand on one line with a tab between them, as they sit side by
        // side in print.
        QCOMPARE(lines.value(0), QString("Budget Head Account List\tUser: admin"));
        QCOMPARE(lines.value(1), "Printed on " + printDate);
        QCOMPARE(lines.constLast(), footer.arg(number));
        const QStringList rows = lines.filter(QRegularExpression("^\\d+\tSalaries and Wages\tRs$"));
        // The first two pages must have rows; the last page may only hold the end of the report.
        if (i < 2) {
            QVERIFY2(!rows.isEmpty(), qPrintable(lines.join(u'\n')));
            // The part before the first tab is the row number; the first and last row of each page
            // are kept.
            rowNumbers << rows.constFirst().section(u'\t', 0, 0).toInt() << rows.constLast().section(u'\t', 0, 0).toInt();
        }
        // The head's fields and the column captions come before the rows, in the order printed.
        const qsizetype captions = lines.indexOf("No.\tAccount\tCurrency");
        if (i == 0) {
            const qsizetype code = lines.indexOf("Budget Code\tLNG-2026");
            // On the first page the head's code comes after the two header lines and before the
            // column captions.
            QVERIFY2(code > 1 && code < captions, qPrintable(lines.join(u'\n')));
        } else {
            // Later pages name the head they continue after the header instead.
            QVERIFY2(lines.indexOf("LNG-2026 - Long Head 2026 (continued)") > 1, qPrintable(lines.join(u'\n')));
        }
        if (!rows.isEmpty())
            QVERIFY(captions >= 0 && captions < lines.indexOf(rows.constFirst()));
    }
    // rowNumbers holds page 1's first and last row, then page 2's. Page 1 must start at row 1, and
    // page 2's first row must follow page 1's last.
    QCOMPARE(rowNumbers.value(0), 1);
    QCOMPARE(rowNumbers.value(2), rowNumbers.value(1) + 1);
    // The last page ends the report with the empty department-wise message.
    QVERIFY(heard.constLast().lines.contains("This head has no department-wise lines."));
}

void ReportEngineTest::previewFollowsLocaleAndDirection_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("pageBox");
    QTest::addColumn<QString>("pageName");
    QTest::newRow("English, left to right") << QLocale(QLocale::English, QLocale::UnitedStates) << "1 of 1"
                                            << "Page 1 of 1";
    // Both numbers are written in the locale's own digits, while the words stay as they are.
    QTest::newRow("Arabic, right to left") << QLocale(QLocale::Arabic, QLocale::Egypt)
                                           << QString::fromUtf8("\u0661 of \u0661")
                                           << QString::fromUtf8("Page \u0661 of \u0661");
}

// Both numbers of the page box, and of the page's name, are written the
// locale's way; under a right-to-left layout each page arrow is the mirror
// image of its left-to-right one, pointing the way it moves.
void ReportEngineTest::previewFollowsLocaleAndDirection()
{
    QFETCH(QLocale, locale);
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 3);
    // The default locale and layout direction are saved to be restored after both showings.
    const QLocale defaultLocale;
    const Qt::LayoutDirection defaultDirection = QGuiApplication::layoutDirection();

    const QStringList arrows{"firstPage", "previousPage", "nextPage", "lastPage"};
    QString pageBox;
    QString pageName;
    QList<QIcon> icons;
    // Each showing of the window takes its script.
    const auto preview = [&] {
        // The captured values come from the most recent showing.
        scripts.on("ReportPreviewWindow", [&](QDialog *window) {
            pageBox = window->findChild<QSpinBox *>("pageNumber")->text();
            pageName = QAccessible::queryAccessibleInterface(window->findChild<QWidget *>("pageView"))
                           ->text(QAccessible::Name);
            // Cleared so that the list holds only this showing's icons.
            icons.clear();
            for (const QString &arrow : arrows)
                icons.append(window->findChild<QAction *>(arrow)->icon());
            window->reject();
        });
        report->Preview("Budget Master", 0, 0, 800, 600);
    };
    // The first showing, in US English left to right, records the reference icons.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    preview();
    const QList<QIcon> leftToRight = icons;
    // The second showing uses the row's locale and its text direction.
    QLocale::setDefault(locale);
    QGuiApplication::setLayoutDirection(locale.textDirection());
    preview();
    // Restored so the tests that follow run under the usual locale and direction.
    QLocale::setDefault(defaultLocale);
    QGuiApplication::setLayoutDirection(defaultDirection);

    QCOMPARE(scripts.shown(), (QStringList{"ReportPreviewWindow", "ReportPreviewWindow"}));
    // These values come from the second showing, the one under the row's locale.
    QTEST(pageBox, "pageBox");
    QTEST(pageName, "pageName");
    QCOMPARE(icons.size(), arrows.size());
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        QVERIFY(!icons.at(i).availableSizes().isEmpty());
        // Both icons are drawn at the first size the new icon offers, so the images are the same
        // size.
        const QSize size = icons.at(i).availableSizes().constFirst();
        const QImage drawn = leftToRight.at(i).pixmap(size).toImage();
        // For a right-to-left locale the icon must be the horizontal mirror of its left-to-right
        // one; otherwise it must be unchanged.
        const QImage expected = locale.textDirection() == Qt::RightToLeft ? drawn.mirrored(true, false) : drawn;
        QVERIFY2(icons.at(i).pixmap(size).toImage() == expected, qPrintable(arrows.at(i)));
        // The arrow must not be symmetric, or mirroring it would prove nothing.
        QVERIFY(drawn != drawn.mirrored(true, false));
    }
}

// With a 16 pt font every command of the preview, and Close, stands in the window.
void ReportEngineTest::previewCommandsFitALargeFont()
{
    TestSession session;
    TestDatabase db;
    ModalScripts scripts;
    ReportEngine engine;
    const std::unique_ptr<Report> report = budgetHeadReport(engine, 3);
    // The larger font stays in place for as long as this object lives, which covers the Preview
    // call below.
    const LargeApplicationFont large(16);

    QStringList outside;
    int commands = 0;
    scripts.on("ReportPreviewWindow", [&](QDialog *window) {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Pending events are processed so that the layout for the larger font has run before
        // anything is measured.
        QCoreApplication::processEvents();
        const auto inView = [window](const QWidget *widget) {
            return widget->isVisible()
                && window->rect().contains(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
        };
        // Only buttons bound to a named command action count; each one must lie wholly inside the
        // window.
        for (const QToolButton *button : window->findChildren<QToolButton *>()) {
            if (!button->defaultAction() || button->defaultAction()->objectName().isEmpty())
                continue;
            ++commands;
            if (!inView(button))
                outside.append(button->defaultAction()->objectName());
        }
        if (!inView(window->findChild<QSpinBox *>("pageNumber")))
            outside.append("pageNumber");
        if (!inView(window->findChild<QPushButton *>("closeButton")))
            outside.append("closeButton");
        window->reject();
    });
    report->Preview("Budget Master", 0, 0, 800, 600);

    // 14 command buttons: one fewer than the fifteen named actions in previewWindowOptions_data,
    // since Close is checked separately through closeButton.
    QCOMPARE(commands, 14);
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared, each one once per row of its _data table.
QTEST_MAIN(ReportEngineTest)
#include "tst_reportengine.moc"
