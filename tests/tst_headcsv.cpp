/*
 * Tests `HeadExport`, which writes one company's heads as a CSV file or a workbook, and
 * `HeadImport`, which reads such a file into the session's company. The import stores all of a
 * file or nothing, with each refusal listed by line. It also tests `CsvFormulaGuard`, which marks
 * texts a spreadsheet would read as formulas. Files live in the temporary folder `m_files`.
 * `writeFile` always overwrites the same heads.csv, and `importFile` runs either the caller's
 * importer, whose problems and refusal can be read afterwards, or a local one. Database snapshots
 * taken before and after prove that a refused, cancelled or failed import writes nothing.
 */
#include "HeadsFixture.h"
#include "ModalScripts.h"
#include "WorkbookReader.h"
#include "base/AppError.h"
#include "data/Connection.h"
#include "data/CsvFormulaGuard.h"
#include "data/HeadKind.h"
#include "masters/HeadExport.h"
#include "masters/HeadFileFormat.h"
#include "masters/HeadImport.h"
#include "masters/frmMaster.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Lets `Kind` stand in test data columns and in `QFETCH`.
Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;

// The header row ends with CR LF.
const QByteArray columns = "Code,Head,Currency,Line kind,Account,Department\r\n";

// The title naming the kind, and the header naming the columns.
QByteArray header(HeadsFixture::Kind kind = HeadsFixture::Kind::Budget)
{
    return (kind == HeadsFixture::Kind::Budget ? "Budget heads\r\n" : "Target heads\r\n") + columns;
}

void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

// Texts that a spreadsheet would turn into a number, a date or a formula, or
// that begin with the guard itself, each with the field the CSV file holds.
const QList<QPair<QString, QString>> awkwardTexts{
    {"=1+1", "'=1+1"},
    {"=HYPERLINK(\"http://example.com\",\"x\")", "'=HYPERLINK(\"http://example.com\",\"x\")"},
    {"+44 20", "'+44 20"},
    {"-0012", "'-0012"},
    {"@x", "'@x"},
    {"00123", "00123"},
    {"1E5", "1E5"},
    {"1.50", "1.50"},
    {"12/03", "12/03"},
    {"'", "''"},
    {"'=x", "''=x"},
    {"''-1", "'''-1"},
    {"'plain", "''plain"},
    {"a=b", "a=b"},
    {"INT-ÜÅ", "INT-ÜÅ"},
    {"名前-Ωμέγα", "名前-Ωμέγα"},
};

// A CSV field as the file quotes it.
QString quoted(const QString &text)
{
    // Doubles every quote in the text and wraps the result in quotes: "a\"b" becomes "\"a\"\"b\"".
    return '"' + QString(text).replace('"', "\"\"") + '"';
}

// Rows as a spreadsheet saves them as CSV (UTF-8): every row as wide as the
// widest, a field quoted only where it must be, no byte-order mark.
QByteArray spreadsheetCsv(const QList<QStringList> &rows)
{
    // The widest row sets the width; `resize` pads shorter rows with empty fields, so every row
    // has the same number of commas.
    qsizetype width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, row.size());
    QByteArray content;
    for (QStringList row : rows) {
        row.resize(width);
        for (QString &field : row) {
            if (field.contains(',') || field.contains('"') || field.contains('\n'))
                field = quoted(field);
        }
        // Rows end with a bare LF, unlike the CR LF of the program's own export.
        content += row.join(',').toUtf8() + "\n";
    }
    return content;
}

// A file of heads, each with one line.
QByteArray manyHeads(int heads)
{
    QByteArray content = header();
    for (int head = 1; head <= heads; ++head)
        content += "C" + QByteArray::number(head) + ",H" + QByteArray::number(head) + ",Rupee,Account-wise,Sales,\n";
    return content;
}

// Company 2 gets the account and department names of company 1 under other
// ids, and both companies the settings that make their accounts pickable.
void mirrorLedgerInCompany2(TestDatabase &db)
{
    // The account "sales" is lower case in company 2; the round trip maps "Sales" to 301, so
    // account names match without regard to case.
    db.exec("insert into asettings (companyid) values (1), (2)");
    db.exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) values "
            "(2, 301, 'S', 'sales', 1, 1), (2, 302, 'R', 'Rent', 2, 2), (2, 304, 'W', 'Wages', 2, 3)");
    // Company 2's departments get ids 31 and 32; the round trip maps 11 to 31 and 12 to 32.
    db.exec("insert into adepartmentmaster (CompanyID, DepartmentID, DepartmentName, depcurrencyid) values "
            "(2, 31, 'Head Office', 3), (2, 32, 'Branch', 2)");
}

}

// The browser's Export and Import: a file of head definitions written from
// one company and read into another, and every refusal of a file that would
// store what a save refuses, with nothing written.
class HeadCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIntoAnotherCompany_data();
    void roundTripIntoAnotherCompany();
    void awkwardTextsComeBackExactly_data();
    void awkwardTextsComeBackExactly();
    void formulaGuard_data();
    void formulaGuard();
    void unwritableFileRaised_data();
    void unwritableFileRaised();
    void otherKindRefused_data();
    void otherKindRefused();
    void refusedFiles_data();
    void refusedFiles();
    void problemsListedAndCounted();
    void limitsRefused_data();
    void limitsRefused();
    void cancelWritesNothing();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void tenThousandLines_data();
    void tenThousandLines();
    void commandsOfTheBrowser();
    void progressInTheBrowser();

private:
    QString writeFile(const QByteArray &content);
    QString exportFile(HeadsFixture &fixture, const QString &name);
    int importFile(HeadsFixture &fixture, const QByteArray &content, HeadImport *result = nullptr);

    // Each test's files stay in this folder until the test object is destroyed.
    QTemporaryDir m_files;
};

QString HeadCsvTest::writeFile(const QByteArray &content)
{
    const QString path = m_files.filePath(QStringLiteral("heads.csv"));
    QFile file(path);
    // A failed or short write stops the whole test run, since an import of a half-written file
    // would prove nothing.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

int HeadCsvTest::importFile(HeadsFixture &fixture, const QByteArray &content, HeadImport *result)
{
    HeadImport own(fixture.session(), fixture.headKind());
    // A caller that passes its own importer can read that importer's problems and refusal after
    // the run.
    HeadImport &importer = result ? *result : own;
    return importer.run(writeFile(content));
}

void HeadCsvTest::roundTripIntoAnotherCompany_data()
{
    addKinds();
}

// Quotes, commas, non-Latin text and a head without lines of its own
// company's making come back as they were, under company 2's ids.
void HeadCsvTest::roundTripIntoAnotherCompany()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    mirrorLedgerInCompany2(fixture.db());
    // The code and head hold quotes, a comma and non-Latin letters.
    fixture.addHead(1, "Q\"1, two", "Ünïcödé — 名前, \"quoted\"", 2);
    fixture.addLinks(1, {"1:101", "2:102:11", "3:104:12", "4:102:12"});
    fixture.addHead(2, "PLAIN", "Plain head", 3);
    fixture.addLinks(2, {"1:104"});
    fixture.addHead(5, "OTHER", "Already in company 2", 1, 2);
    const QString path = m_files.filePath(QStringLiteral("export.csv"));

    // Exports only company 1's heads, so the count is 2 and head 5 of company 2 stays out.
    QCOMPARE(HeadExport(fixture.session().adoConnection(), fixture.headKind(), 1).write(path), 2);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray exported = file.readAll();
    // The file starts with a UTF-8 byte-order mark, quotes every field, and ends each line with CR
    // LF. The title line also carries the note on the guard.
    QVERIFY(exported.startsWith("\xEF\xBB\xBF\"" + fixture.word().toUtf8() + " heads\",\"A ' stands before each text that "
                                "begins with = + - @ ' or a tab or line break\"\r\n"
                                "\"Code\",\"Head\",\"Currency\",\"Line kind\",\"Account\",\"Department\"\r\n"));
    QVERIFY(exported.contains(QStringLiteral("\"Q\"\"1, two\",\"Ünïcödé — 名前, \"\"quoted\"\"\",\"Dollar\","
                                             "\"Department-wise\",\"Rent\",\"Head Office\"\r\n")
                                  .toUtf8()));
    // 7 lines: the title, the header and one row for each of the five lines of the two heads.
    QCOMPARE(exported.count("\r\n"), 7);

    // The import writes into the session's company, so changing the company id sends the file to
    // company 2.
    fixture.session().gintCompanyId = 2;
    HeadImport importer(fixture.session(), fixture.headKind());
    QCOMPARE(importer.run(path), 2);

    QVERIFY2(importer.problems().isEmpty(), qPrintable(importer.problems().join('\n')));
    // Company 2 already has head 5, so the imported heads get the ids 6 and 7.
    QCOMPARE(fixture.head(6, 2), QString("Q\"1, two|Ünïcödé — 名前, \"quoted\"|2"));
    QCOMPARE(fixture.links(6, 2), (QStringList{"1:301:-", "2:302:31", "3:304:32", "4:302:32"}));
    QCOMPARE(fixture.head(7, 2), QString("PLAIN|Plain head|3"));
    QCOMPARE(fixture.links(7, 2), QStringList{"1:304:-"});
    // Only a target import leaves audit rows, one per imported head.
    QCOMPARE(fixture.db().count("select count(*) from atrailmark where companyid = 2 and editflag = 'N' "
                                "and caption = 'Target' and headcode in ('PLAIN', 'Q\"1, two')"),
             kind == Kind::Target ? 2 : 0);
    QCOMPARE(importer.success(2), "2 " + fixture.word().toLower() + " heads were imported.");
}

QString HeadCsvTest::exportFile(HeadsFixture &fixture, const QString &name)
{
    const QString path = m_files.filePath(name);
    // The count `write` returns is not needed here.
    HeadExport(fixture.session().adoConnection(), fixture.headKind(), 1).write(path);
    return path;
}

void HeadCsvTest::awkwardTextsComeBackExactly_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("route");
    // Two kinds times three routes give six data rows.
    for (const auto &[kind, word] : {std::pair{Kind::Budget, "budget"}, std::pair{Kind::Target, "target"}}) {
        for (const char *route : {"CSV file", "CSV file saved by a spreadsheet", "workbook saved as CSV"})
            QTest::addRow("%s, %s", word, route) << kind << QString(route);
    }
}

// Each awkward text as a code and as a head: the CSV file holds it guarded,
// the workbook as a text cell exactly, and the import stores it exactly,
// whether it reads the program's file or what a spreadsheet saved of it.
void HeadCsvTest::awkwardTextsComeBackExactly()
{
    QFETCH(Kind, kind);
    QFETCH(QString, route);
    HeadsFixture fixture(kind);
    mirrorLedgerInCompany2(fixture.db());
    // The rows the workbook is expected to hold: a title of a single cell, the header, then each
    // awkward text as code and head.
    QList<QStringList> sheet{{fixture.word() + " heads"},
                             {"Code", "Head", "Currency", "Line kind", "Account", "Department"}};
    for (int id = 1; id <= awkwardTexts.size(); ++id) {
        const QString text = awkwardTexts.at(id - 1).first;
        fixture.addHead(id, text, text);
        fixture.addLinks(id, {"1:101"});
        sheet.append({text, text, "Rupee", "Account-wise", "Sales", ""});
    }
    QString path;

    if (route.startsWith("CSV")) {
        path = exportFile(fixture, "awkward.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString exported = QString::fromUtf8(file.readAll());
        for (const auto &[text, field] : awkwardTexts) {
            const QString row = quoted(field) + ',' + quoted(field) + ",\"Rupee\",\"Account-wise\",\"Sales\",\"\"\r\n";
            QVERIFY2(exported.contains(row), qPrintable(row));
        }
        if (route.contains("spreadsheet")) {
            QList<QStringList> guarded = sheet;
            // Rebuilds the file as a spreadsheet saves it: the guard note in the title, each
            // head's row guarded as the program writes it, but fields quoted only where they must
            // be and lines ending in LF.
            guarded.first().append(HeadFileFormat::guardNote());
            for (qsizetype row = 2; row < guarded.size(); ++row)
                guarded[row] = CsvFormulaGuard::guarded(guarded.at(row));
            path = writeFile(spreadsheetCsv(guarded));
        }
    } else {
        path = exportFile(fixture, "awkward.xlsx");
        const WorkbookReader workbook(path);
        QVERIFY2(workbook.error().isEmpty(), qPrintable(workbook.error()));
        QCOMPARE(workbook.texts(), sheet);
        for (qsizetype row = 0; row < workbook.rows().size(); ++row) {
            // Every cell holding text must be a shared-string cell in text format, and bold only
            // in the two top rows.
            for (const WorkbookReader::Cell &cell : workbook.rows().at(row)) {
                QVERIFY2(cell.sharedText || cell.text.isEmpty(), qPrintable(cell.text));
                QVERIFY(cell.textFormat);
                QCOMPARE(cell.bold, row < 2);
            }
        }
        QCOMPARE(workbook.frozenRows(), 2);
        QCOMPARE(workbook.columnWidths().size(), 6);
        for (int column = 1; column <= 6; ++column) {
            qsizetype longest = 0;
            for (const QStringList &row : sheet)
                longest = std::max(longest, row.value(column - 1).size());
            // Each of the six columns must be at least as wide as its longest text and at most 3
            // wider.
            QVERIFY2(workbook.columnWidths().value(column) >= longest
                         && workbook.columnWidths().value(column) <= longest + 3,
                     qPrintable(QString::number(column)));
            QVERIFY(workbook.columnTextFormat().value(column));
        }
        // The workbook's texts go into the CSV unguarded and without the note, and the import must
        // still store them exactly.
        path = writeFile(spreadsheetCsv(workbook.texts()));
    }

    fixture.session().gintCompanyId = 2;
    HeadImport importer(fixture.session(), fixture.headKind());
    // Company 2 holds no heads, so the imported heads keep ids 1 to 16.
    QCOMPARE(importer.run(path), int(awkwardTexts.size()));

    for (int id = 1; id <= awkwardTexts.size(); ++id) {
        const QString text = awkwardTexts.at(id - 1).first;
        QCOMPARE(fixture.head(id, 2), text + '|' + text + "|1");
        QCOMPARE(fixture.links(id, 2), QStringList{"1:301:-"});
    }
}

void HeadCsvTest::formulaGuard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Cases beyond the awkward texts above: a tab or carriage return at the start is guarded too,
    // while a sign inside a text and the empty text are not.
    QTest::newRow("tab") << "\tx" << "'\tx";
    QTest::newRow("carriage return") << "\r1" << "'\r1";
    QTest::newRow("guard before a tab") << "'\tx" << "''\tx";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("sign inside") << "a-1" << "a-1";
}

// Beyond what a code may hold: every text comes back from its field.
void HeadCsvTest::formulaGuard()
{
    QFETCH(QString, text);
    QFETCH(QString, field);

    QCOMPARE(CsvFormulaGuard::guarded(text), field);
    // `unguarded` must undo `guarded` exactly for every case.
    QCOMPARE(CsvFormulaGuard::unguarded(field), text);
}

void HeadCsvTest::unwritableFileRaised_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("CSV file") << "heads.csv";
    QTest::newRow("workbook") << "heads.xlsx";
}

// A file that cannot be written is reported with its name; none is left half written.
void HeadCsvTest::unwritableFileRaised()
{
    QFETCH(QString, name);
    HeadsFixture fixture;
    fixture.addHead(1, "A", "Alpha");
    // The folder does not exist, so the file cannot be opened for writing.
    const QString path = m_files.filePath("no such folder/" + name);

    try {
        HeadExport(fixture.session().adoConnection(), fixture.headKind(), 1).write(path);
        // Reached only if `write` returned without throwing.
        QFAIL("the export did not fail");
    } catch (const AppError &error) {
        QVERIFY2(error.description().startsWith("The file \"" + path + "\" could not be written: "),
                 qPrintable(error.description()));
    }
    // The failed export must leave no file behind.
    QVERIFY(!QFile::exists(path));
}

void HeadCsvTest::otherKindRefused_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("file");
    for (const auto &[kind, word] : {std::pair{Kind::Budget, "budget"}, std::pair{Kind::Target, "target"}}) {
        QTest::addRow("%s heads, CSV file", word) << kind << "heads.csv";
        QTest::addRow("%s heads, workbook saved as CSV", word) << kind << "heads.xlsx";
    }
}

// The heads of one kind exported and imported into the list of the other:
// refused, naming both kinds, and nothing written.
void HeadCsvTest::otherKindRefused()
{
    QFETCH(Kind, kind);
    QFETCH(QString, file);
    HeadsFixture fixture(kind);
    fixture.db().exec("insert into asettings (companyid) values (1)");
    fixture.addHead(1, "A", "Alpha");
    fixture.addLinks(1, {"1:101"});
    QString path = exportFile(fixture, file);
    // The import reads only CSV, so a workbook is first turned into the CSV a spreadsheet would
    // save.
    if (HeadExport::isWorkbook(path))
        path = writeFile(spreadsheetCsv(WorkbookReader(path).texts()));
    const HeadKind &other = kind == Kind::Budget ? HeadKind::target() : HeadKind::budget();
    const QStringList before = fixture.snapshot();
    HeadImport importer(fixture.session(), other);

    QCOMPARE(importer.run(path), 0);

    const QString own = fixture.word().toLower();
    QCOMPARE(importer.problems(), QStringList{"line 1: the file holds " + own + " heads, not " + other.word.toLower()
                                              + " heads: import it in the list of " + own + " heads"});
    QCOMPARE(fixture.snapshot(), before);
}

void HeadCsvTest::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("empty file") << QByteArray() << QStringList{"the file is empty"};
    // Lines holding only blanks count as an empty file.
    QTest::newRow("blank lines only") << QByteArray("\r\n  \n") << QStringList{"the file is empty"};
    QTest::newRow("header only") << header() << QStringList{"the file holds no heads"};
    QTest::newRow("another CSV file")
        << QByteArray("Name,Amount\nSales,12\n")
        << QStringList{"line 1: the file does not begin with \"Budget heads\": this is no file of budget heads"};
    QTest::newRow("other columns") << QByteArray("Budget heads\nName,Amount\nSales,12\n")
                                   << QStringList{"line 2: the header is not Code,Head,Currency,Line kind,Account,Department"};
    QTest::newRow("target heads") << header(Kind::Target) + "A,Alpha,Rupee,Account-wise,Sales,\n"
                                  << QStringList{"line 1: the file holds target heads, not budget heads: import it in "
                                                 "the list of target heads"};
    QTest::newRow("no kind: exported by an earlier version")
        << columns + "A,Alpha,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 1: the file does not say whether it holds budget or target heads (a file exported by an "
                       "earlier version): if it holds budget heads, put a line \"Budget heads\" above its first line "
                       "and import it again"};
    QTest::newRow("a title with more") << "\r\nBudget heads,of 2024,,\r\n" + columns + "A,Alpha,Rupee,Account-wise,Sales,\n"
                                       << QStringList{"line 2: after \"Budget heads\" the line holds more than the "
                                                      "note the program writes there"};
    QTest::newRow("separated by semicolons")
        << QByteArray("Budget heads;;;;;\r\nCode;Head;Currency;Line kind;Account;Department\r\n")
        << QStringList{"line 1: the fields are separated by semicolons, not commas: save the file as CSV with commas "
                       "between the fields"};
    QTest::newRow("separated by semicolons, quoted")
        << QByteArray("\"Budget heads\"\r\n\"Code\";\"Head\";\"Currency\";\"Line kind\";\"Account\";\"Department\"\r\n")
        << QStringList{"line 2: the fields are separated by semicolons, not commas: save the file as CSV with commas "
                       "between the fields"};
    QTest::newRow("separated by tabs")
        << QByteArray("Budget heads\t\t\t\t\t\nCode\tHead\tCurrency\tLine kind\tAccount\tDepartment\n")
        << QStringList{"line 1: the fields are separated by tabs, not commas: save the file as CSV with commas between "
                       "the fields"};
    QTest::newRow("a workbook") << QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10)
                                << QStringList{"line 1: this is a workbook, not a CSV file: save it as CSV (UTF-8)"};
    // 28 bytes are the 14 two-byte characters of "Budget heads\r\n".
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"Budget heads\r\n"), 28)
                            << QStringList{"line 1: the file is in UTF-16, not UTF-8: save it as CSV (UTF-8)"};
    // 54 bytes are the 27 characters of the text; the UTF-16 problem is reported before any tabs.
    QTest::newRow("UTF-16, separated by tabs")
        << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(u"Budget heads\t\t\r\nCode\tHead\r\n"), 54)
        << QStringList{"line 1: the file is in UTF-16, not UTF-8: save it as CSV (UTF-8)"};
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                 << QStringList{"line 3: this is not a CSV file: the file is not text"};
    QTest::newRow("quote inside a field") << header() + "A,Bad \"quote,Rupee,Account-wise,Sales,\n"
                                          << QStringList{"line 3: this is not a CSV file: a quote stands where none "
                                                         "may, or a quoted field is not closed"};
    QTest::newRow("quoted field not closed") << header() + "A,\"Open,Rupee,Account-wise,Sales,\n"
                                             << QStringList{"line 3: this is not a CSV file: a quoted field is not closed"};
    QTest::newRow("not UTF-8") << header() + "A,Caf\xe9,Rupee,Account-wise,Sales,\n"
                               << QStringList{"line 3: the text is in another character set than UTF-8: save it as "
                                              "CSV (UTF-8)"};
    QTest::newRow("fields missing") << header() + "A,Head,Rupee\n" << QStringList{"line 3: 6 fields expected, 3 found"};
    QTest::newRow("names that do not resolve")
        << header() + "A,Alpha,Yen,Account-wise,Nonesuch,\nA,Alpha,Yen,Account-wise,Bank,\n"
                    "A,Alpha,Yen,Account-wise,Export sales,\nA,Alpha,Yen,Department-wise,Sales,Harbour\n"
                    "A,Alpha,Yen,Account-wise,Rent,\n"
        << QStringList{"line 3: no currency of this company is named \"Yen\"",
                       "line 3: no income or expense account of this company is named \"Nonesuch\"",
                       "line 4: no income or expense account of this company is named \"Bank\"",
                       "line 5: no income or expense account of this company is named \"Export sales\"",
                       "line 6: no department of this company is named \"Harbour\""};
    // The code "a" clashes with "A" two rows earlier, whatever case it is in and although another
    // code stands between them.
    QTest::newRow("code twice in the file")
        << header() + "A,Alpha,Rupee,Account-wise,Sales,\nB,Beta,Rupee,Account-wise,Sales,\na,Gamma,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 5: Budget code \"a\" is also on line 3"};
    QTest::newRow("head twice in the file")
        << header() + "A,Alpha,Rupee,Account-wise,Sales,\nB,ALPHA,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 4: Budget head \"ALPHA\" is also on line 3"};
    QTest::newRow("code and head the company has")
        << header() + "old,Fresh,Rupee,Account-wise,Sales,\nNEW,old head,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 3: Budget code already existed: \"old\"", "line 4: Budget head already existed: \"old head\""};
    // An account stands only once per head under each department: Sales under Branch clashes with
    // the account-wise Sales, while Rent under Branch and under Head Office can stand together.
    QTest::newRow("an account twice")
        << header() + "A,Alpha,Rupee,Account-wise,Sales,\nA,Alpha,Rupee,Account-wise,sales,\n"
                    "A,Alpha,Rupee,Department-wise,Sales,Branch\nA,Alpha,Rupee,Department-wise,Rent,Branch\n"
                    "A,Alpha,Rupee,Department-wise,Rent,branch\nA,Alpha,Rupee,Department-wise,Rent,Head Office\n"
        << QStringList{"line 4: the account is already on line 3", "line 5: the account is already on line 3",
                       "line 7: the account is already on line 6"};
    // Every row after the first row of a code must repeat its head and currency; each difference
    // is its own problem.
    QTest::newRow("a head's rows disagree")
        << header() + "A,Alpha,Rupee,Account-wise,Sales,\nA,Alpha2,Dollar,Account-wise,Rent,\n"
        << QStringList{"line 4: the head differs from line 3, where this code begins",
                       "line 4: the currency differs from line 3, where this code begins"};
    QTest::newRow("line kinds")
        << header() + "A,Alpha,Rupee,Plain,Sales,\nA,Alpha,Rupee,,Sales,\nA,Alpha,Rupee,Account-wise,Rent,Branch\n"
                    "A,Alpha,Rupee,Department-wise,Wages,\nA,Alpha,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 3: the line kind is \"Plain\", not \"Account-wise\" or \"Department-wise\"",
                       "line 4: an account or department without a line kind",
                       "line 5: an account-wise line names no department", "line 6: the department is empty"};
    // Head B is sound, but nothing is imported while head A has problems.
    QTest::newRow("a head whose every line has a problem")
        << header() + "A,Alpha,Rupee,Account-wise,Nonesuch,\nA,Alpha,Rupee,Department-wise,Sales,\n"
                      "B,Beta,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 3: no income or expense account of this company is named \"Nonesuch\"",
                       "line 4: the department is empty"};
    QTest::newRow("a head without lines")
        << header() + "A,Alpha,Rupee,,,\nB,Beta,Rupee,Account-wise,Sales,\n"
        << QStringList{"line 3: Budget code \"A\" has no account lines"};
    // The blanks before "Rupee" are not a problem; the 51-character code is refused against a
    // limit of 50.
    QTest::newRow("empty and overlong texts")
        << header() + ",Alpha,Rupee,Account-wise,Sales,\nB,,Rupee,Account-wise,Sales,\n"
                    + QByteArray(51, 'C') + ",Gamma," + QByteArray(3, ' ') + "Rupee,Account-wise,Sales,\n"
        << QStringList{"line 3: the budget code is empty", "line 4: the budget head is empty",
                       "line 5: Budget code is longer than 50 characters"};
    // The quoted line break is the save's to refuse; the lines after it keep their numbers.
    QTest::newRow("line break in a head")
        << header() + "A,\"Two\r\nlines\",Rupee,Account-wise,Sales,\r\nB,Beta,Rupee,Account-wise,Nonesuch,\r\n"
                    "B,Beta,Rupee,Account-wise,Rent,\r\n"
        << QStringList{"line 3: Budget head may not contain a tab, a line break or another control character",
                       "line 5: no income or expense account of this company is named \"Nonesuch\""};
    // A name is quoted in a problem only up to its first 60 characters, followed by "…".
    QTest::newRow("a long name is quoted in part")
        << header() + "A,Alpha,Rupee,Account-wise," + QByteArray(200, 'N') + ",\n"
        << QStringList{"line 3: no income or expense account of this company is named \"" + QString(60, 'N') + "…\""};
}

void HeadCsvTest::refusedFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, problems);
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    fixture.addHead(1, "OLD", "Old head");
    fixture.addLinks(1, {"1:101"});
    const QStringList before = fixture.snapshot();
    HeadImport importer(fixture.session(), fixture.headKind());

    // The fixture's importer is passed in, so its problems can be read below.
    QCOMPARE(importFile(fixture, content, &importer), 0);

    QCOMPARE(importer.problems(), problems);
    QCOMPARE(fixture.snapshot(), before);
    // With a single problem, the refusal quotes it in full after "Nothing was imported: ".
    if (problems.size() == 1)
        QCOMPARE(importer.refusal(), "Nothing was imported: " + problems.constFirst() + ".");
}

void HeadCsvTest::problemsListedAndCounted()
{
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    QByteArray content = header();
    // 25 heads, each with the unknown currency Yen, give 25 problems, one per head.
    for (int head = 1; head <= 25; ++head)
        content += "C" + QByteArray::number(head) + ",Head " + QByteArray::number(head) + ",Yen,Account-wise,Sales,\n";
    HeadImport importer(fixture.session(), fixture.headKind());

    QCOMPARE(importFile(fixture, content, &importer), 0);

    const QStringList message = importer.refusal().split('\n');
    QCOMPARE(message.constFirst(), QString("Nothing was imported: the file has 25 problems."));
    // The count line, a second line, then the listed problems and a final line. With 5 left to
    // that last line, 20 of the 25 are listed, at indexes 2 to 21.
    QCOMPARE(message.size(), 2 + HeadImport::ProblemsListed + 1);
    QCOMPARE(message.at(2), QString("line 3: no currency of this company is named \"Yen\""));
    QVERIFY(message.at(21).startsWith("line 22: "));
    QCOMPARE(message.constLast(), QString("… and 5 more."));
}

void HeadCsvTest::limitsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("problem");

    const QByteArray row = "A,Alpha,Rupee,Account-wise,Sales,\n";
    // A legal file as far as the limit, then space that reads as nothing but is no text.
    QTest::newRow("200 MB") << header() + row << qint64(200) * 1024 * 1024
                            << "the file is larger than 64 MiB, more than a file of heads ever holds";
    QTest::newRow("a 20 MB account name")
        << header() + row + "A,Alpha,Rupee,Account-wise," + QByteArray(20 * 1024 * 1024, 'N') + ",\n" + row
        << qint64(0) << "line 4: the line is longer than 65,536 bytes, more than a file of this kind ever holds";
    // 30,000 times "ab\n" gives 90,000 bytes in one quoted field, so the byte limit holds across
    // the line breaks inside quotes.
    QTest::newRow("a quoted field over many lines")
        << header() + "A,\"" + QByteArray(30000, 'x').replace("x", "ab\n") + "\",Rupee,Account-wise,Sales,\n"
        << qint64(0) << "line 3: the line is longer than 65,536 bytes, more than a file of this kind ever holds";
    // 1,001 characters make 2,002 bytes in UTF-8: the field limit counts characters.
    QTest::newRow("a 1001-character head")
        << header() + row + "B," + QString(1001, u'Ω').toUtf8() + ",Rupee,Account-wise,Sales,\n" << qint64(0)
        << "line 4: a field is longer than 1,000 characters, more than a file of this kind ever holds";
    QTest::newRow("a 1001-character account, no line break after it")
        << header() + row + "B,Beta,Rupee,Account-wise," + QByteArray(1001, 'N') << qint64(0)
        << "line 4: a field is longer than 1,000 characters, more than a file of this kind ever holds";
    QTest::newRow("a million lines") << header() + row.repeated(1000000) << qint64(0)
                                     << "line 1000001: the file has more than 1,000,000 lines, more than a file of "
                                        "this kind ever holds";
    QTest::newRow("100,001 heads") << manyHeads(100001) << qint64(0)
                                   << "line 100003: the file holds more than 100,000 heads, more than a company ever has";
}

// A file beyond a limit no real file reaches is refused where the reading
// reaches it, with a message of a few lines, and nothing is written.
void HeadCsvTest::limitsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, problem);
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    const QStringList before = fixture.snapshot();
    const QString path = writeFile(content);
    // `QFile::resize` pads the file out to 200 MB.
    if (size > 0)
        QVERIFY(QFile::resize(path, size));
    HeadImport importer(fixture.session(), fixture.headKind());

    QCOMPARE(importer.run(path), 0);

    // The limit is the last problem reported, since the reading stops there.
    QCOMPARE(importer.problems().value(importer.problems().size() - 1), problem);
    // However large the file, the refusal stays under 3,000 characters.
    QVERIFY2(importer.refusal().size() < 3000, qPrintable(QString::number(importer.refusal().size())));
    QCOMPARE(fixture.snapshot(), before);
}

// Told how far the reading has come, the caller may stop a long file; nothing is written.
void HeadCsvTest::cancelWritesNothing()
{
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    const QStringList before = fixture.snapshot();
    const QByteArray content = manyHeads(20000);
    QList<qint64> told;
    qint64 totalTold = 0;
    HeadImport importer(fixture.session(), fixture.headKind());
    importer.setProgress([&](qint64 done, qint64 total) {
        told.append(done);
        totalTold = total;
        // Returns false on the third report, which stops the reading.
        return told.size() < 3;
    });

    QCOMPARE(importFile(fixture, content, &importer), 0);

    // The total reported is the file's size in bytes, and each report's position lies strictly
    // between 0 and that total.
    QCOMPARE(totalTold, content.size());
    QCOMPARE(told.size(), 3);
    QVERIFY(0 < told.at(0) && told.at(0) < told.at(1) && told.at(1) < told.at(2) && told.at(2) < totalTold);
    QCOMPARE(importer.refusal(), QString("Nothing was imported: the import was cancelled."));
    QCOMPARE(fixture.snapshot(), before);
}

void HeadCsvTest::failedWriteLeavesNothing_data()
{
    addKinds();
}

// A link the database refuses undoes the heads written before it, and their audit.
void HeadCsvTest::failedWriteLeavesNothing()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    fixture.db().exec("insert into asettings (companyid) values (1)");
    // The database refuses links to account 104, so head A, written first, must be undone when
    // head B's Wages line fails.
    fixture.refuseAccount(104);
    const QStringList before = fixture.snapshot();

    QVERIFY_THROWS_EXCEPTION(AppError, importFile(fixture, header(kind) + "A,Alpha,Rupee,Account-wise,Sales,\n"
                                                                "B,Beta,Rupee,Account-wise,Wages,\n"));

    QCOMPARE(fixture.snapshot(), before);
    // No transaction may be left open after the failure.
    QVERIFY(!fixture.session().adoConnection().inTransaction());
}

void HeadCsvTest::tenThousandLines_data()
{
    addKinds();
}

// 2,000 heads of five lines each: the statements sent grow with the heads
// the audit trail records, never with the lines.
void HeadCsvTest::tenThousandLines()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    fixture.db().exec("insert into asettings (companyid) values (1)");
    QByteArray content = header(kind);
    for (int head = 1; head <= 2000; ++head) {
        const QByteArray row = "C" + QByteArray::number(head) + ",Head " + QByteArray::number(head) + ",Rupee,";
        // Each head has Sales account-wise, plus Rent and Wages each under Head Office and Branch:
        // five lines, 10,000 in all.
        content += row + "Account-wise,Sales,\n" + row + "Department-wise,Rent,Head Office\n" + row
            + "Department-wise,Rent,Branch\n" + row + "Department-wise,Wages,Head Office\n" + row
            + "Department-wise,Wages,Branch\n";
    }
    const int statementsBefore = fixture.session().adoConnection().statementsRun();

    QCOMPARE(importFile(fixture, content), 2000);

    const int statements = fixture.session().adoConnection().statementsRun() - statementsBefore;
    const int audited = kind == Kind::Target ? 2000 : 0;
    // The allowance is fewer than 50 statements beyond one per audited head.
    QVERIFY2(statements - audited < 50, qPrintable(QString::number(statements)));
    QCOMPARE(fixture.db().count("select count(*) from " + fixture.masterTable()), 2000);
    QCOMPARE(fixture.db().count("select count(*) from " + fixture.linkTable()), 10000);
    QCOMPARE(fixture.db().count("select count(*) from atrailmark"), audited);
    // Department 11 is Head Office and 12 is Branch, in the order the rows give them.
    QCOMPARE(fixture.links(2000), (QStringList{"1:101:-", "2:102:11", "3:102:12", "4:104:11", "5:104:12"}));
}

// The commands follow the rights, ask for the file, and the list shows what was imported.
void HeadCsvTest::commandsOfTheBrowser()
{
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    fixture.addHead(1, "OLD", "Old head");
    fixture.addLinks(1, {"1:101"});
    fixture.listHeads();
    frmMaster &browser = fixture.browser();
    QCOMPARE(browser.cmdExport->text(), QString("E&xport…"));
    QCOMPARE(browser.cmdImport->text(), QString("&Import…"));
    QVERIFY(browser.cmdExport->isEnabled());
    QVERIFY(browser.cmdImport->isEnabled());

    const QString exported = m_files.filePath(QStringLiteral("browser.csv"));
    ModalScripts scripts;
    scripts.on("HeadExportDialog", [&](QDialog *dialog) {
        // The dialog is found by the name "HeadExportDialog"; choosing the file and accepting
        // stands for the user's answer.
        static_cast<QFileDialog *>(dialog)->selectFile(exported);
        dialog->accept();
    });
    browser.cmdExport->click();
    QCOMPARE(fixture.prompter().texts(), QStringList{"1 budget head was written to " + exported});

    // The workbook's file type, as the user picks it, names a file without an ending as a workbook.
    fixture.prompter().clear();
    QStringList fileTypes;
    scripts.on("HeadExportDialog", [&](QDialog *dialog) {
        auto *files = static_cast<QFileDialog *>(dialog);
        fileTypes = files->nameFilters();
        // Down in the file type list picks the second type, the workbook.
        QTest::keyClick(files->findChild<QComboBox *>("fileTypeCombo"), Qt::Key_Down);
        // The name has no ending, so the chosen file type adds ".xlsx".
        files->selectFile(m_files.filePath(QStringLiteral("browser")));
        dialog->accept();
    });
    browser.cmdExport->click();
    QCOMPARE(fileTypes, (QStringList{"CSV files (*.csv)", "Excel workbooks (*.xlsx)"}));
    const QString workbook = m_files.filePath(QStringLiteral("browser.xlsx"));
    QCOMPARE(fixture.prompter().texts(), QStringList{"1 budget head was written to " + workbook});
    // Row 2 of the workbook, the first after the title and header, holds the head.
    QCOMPARE(WorkbookReader(workbook).texts().value(2), (QStringList{"OLD", "Old head", "Rupee", "Account-wise", "Sales", ""}));

    fixture.db().exec("delete from BudgetAccountsLink");
    fixture.db().exec("delete from budgetmaster");
    fixture.prompter().clear();
    // A rejected file dialog ends the import with no message at all.
    scripts.on("HeadImportDialog", [&](QDialog *dialog) { dialog->reject(); });
    browser.cmdImport->click();
    QVERIFY(fixture.prompter().texts().isEmpty());
    scripts.on("HeadImportDialog", [&](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(exported);
        dialog->accept();
    });
    browser.cmdImport->click();
    QCOMPARE(fixture.prompter().texts(), QStringList{"1 budget head was imported."});
    QCOMPARE(fixture.listedIds(), QStringList{"1"});
    QCOMPARE(fixture.links(1), QStringList{"1:101:-"});
    // Every dialog shown had a script.
    QVERIFY(scripts.unscripted().isEmpty());

    fixture.session().glngUserId = 5;
    fixture.db().exec("insert into auserrights (companyid, userid, modulecode, interfaceid, FunctionRights) "
                      "values (1, 5, 'bgt', 2201, 'E')");
    // A rights row of 'E' for interface 2201 leaves both commands disabled.
    browser.SecurityCheck(2201);
    QVERIFY(!browser.cmdExport->isEnabled());
    QVERIFY(!browser.cmdImport->isEnabled());
}

// A long file shows how far the reading has come; Cancel there writes nothing
// and says so, and the file imports when it is let run.
void HeadCsvTest::progressInTheBrowser()
{
    HeadsFixture fixture;
    fixture.db().exec("insert into asettings (companyid) values (1)");
    fixture.listHeads();
    const QStringList before = fixture.snapshot();
    const QString path = writeFile(manyHeads(20000));
    ModalScripts scripts;
    const auto chooseFile = [&](QDialog *dialog) {
        static_cast<QFileDialog *>(dialog)->selectFile(path);
        dialog->accept();
    };
    scripts.on("HeadImportDialog", chooseFile);
    // Clicking the progress dialog's button cancels the reading.
    scripts.on("HeadImportProgress", [](QDialog *dialog) { dialog->findChild<QPushButton *>()->click(); });

    fixture.browser().cmdImport->click();

    QCOMPARE(fixture.prompter().texts(), QStringList{"Nothing was imported: the import was cancelled."});
    QCOMPARE(fixture.snapshot(), before);

    fixture.prompter().clear();
    scripts.on("HeadImportDialog", chooseFile);
    // An empty script leaves the progress dialog alone, so the import runs to its end.
    scripts.on("HeadImportProgress", [](QDialog *) {});
    fixture.browser().cmdImport->click();

    QCOMPARE(fixture.prompter().texts(), QStringList{"20000 budget heads were imported."});
    QCOMPARE(fixture.db().count("select count(*) from " + fixture.masterTable()), 20000);
    QVERIFY(scripts.unscripted().isEmpty());
}

QTEST_MAIN(HeadCsvTest)
#include "tst_headcsv.moc"
