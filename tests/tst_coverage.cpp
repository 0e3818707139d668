/*
 * Checks the coverage reports of budget and target heads: which of a company's income and expense
 * accounts no head of that kind links, and which are linked by more than one head. Every test runs
 * once per kind through addKinds and builds a HeadsFixture for it; three of the four add the heads
 * and links of addLinkedHeads. coverage reads the kind's report definition and fetches its content
 * with a login name and a company. printsThroughTheEngine renders the same report to PDF and reads
 * back its text, and commandPreviewsTheKindsReport clicks the browser's Coverage button with a
 * recording engine in place.
 */
#include "HeadsFixture.h"
#include "RecordingReportEngine.h"
#include "TestDatabase.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "session/AppSettings.h"
#include "suite/Report.h"
#include "suite/ReportContent.h"
#include "suite/ReportDefinitionReader.h"
#include "suite/ReportEngine.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Kind = HeadsFixture::Kind;

QString coverageReport(Kind kind)
{
    // The file name comes from the kind's HeadKind, looked up in the source tree's reports folder.
    const HeadKind &headKind = kind == Kind::Budget ? HeadKind::budget() : HeadKind::target();
    return TestDatabase::sourcePath(QStringLiteral("reports/") + headKind.coverageReportFile);
}

// Each row of a list as its fields' values joined by '|'.
QStringList rowsOf(const QList<ReportRow> &rows, const QStringList &fields)
{
    QStringList result;
    for (const ReportRow &row : rows) {
        QStringList values;
        for (const QString &field : fields)
            values.append(row.value(field.toLower()).toString());
        result.append(values.join(u'|'));
    }
    return result;
}

// What the coverage report of the kind finds for company 1, as our engine runs its queries.
ReportContent coverage(Connection &connection, Kind kind, int company = 1)
{
    const ReportDefinition definition = ReportDefinitionReader::read(coverageReport(kind));
    ReportParameterFields parameters = definition.parameterFields();
    // Items 1 and 2 take the login name and the company, in the same order the recording engine
    // declares its two parameters below.
    parameters.item(1).setValue(QStringLiteral("admin"));
    parameters.item(2).setValue(company);
    return ReportContent::fetch(definition, parameters, connection);
}

// Over the fixture's ledger (101 Sales and 105 Advertising income, 102 Rent and
// 104 Wages expense, 103 Bank neither): 101 is linked by two heads, 102 by one
// head with two departments, 103 by a third head; company 2 links 104 and 102
// under heads of its own.
void addLinkedHeads(HeadsFixture &fixture)
{
    // Advertising (105) has no link, so it is one of company 1's unlinked accounts; 104 here is
    // added for company 2.
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (1, 105, 'A1', 'Advertising', 1, 1), (2, 104, 'W2', 'Other wages', 2, 1)");
    fixture.addHead(1, "ADM", "Administration");
    // Each link reads as detail, account and, when present, department, so 102 is linked twice
    // under the same head.
    fixture.addLinks(1, {"1:101", "2:102:11", "3:102:12"});
    fixture.addHead(2, "OPS", "Operations");
    fixture.addLinks(2, {"1:101:11"});
    fixture.addHead(3, "BNK", "Bank charges");
    fixture.addLinks(3, {"1:103"});
    // The trailing 2 places these heads and links under company 2, so coverage for company 1 must
    // not count them.
    fixture.addHead(1, "OTH", "Other company's", 1, 2);
    fixture.addLinks(1, {"1:104", "2:102"}, 2);
    fixture.addHead(2, "OTH2", "Other company's second", 1, 2);
    fixture.addLinks(2, {"1:104:21", "2:102"}, 2);
}

void addKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("budget") << Kind::Budget;
    QTest::newRow("target") << Kind::Target;
}

}

// The browser's Coverage: which income and expense accounts the company's heads
// of the open kind leave out or share, found by the two report definitions and
// shown through our engine.
class CoverageTest : public QObject
{
    Q_OBJECT

private slots:
    void findsUnlinkedAndSharedAccounts_data() { addKinds(); }
    void findsUnlinkedAndSharedAccounts();
    void companyWithoutHeads_data() { addKinds(); }
    void companyWithoutHeads();
    void printsThroughTheEngine_data() { addKinds(); }
    void printsThroughTheEngine();
    void commandPreviewsTheKindsReport_data() { addKinds(); }
    void commandPreviewsTheKindsReport();
};

void CoverageTest::findsUnlinkedAndSharedAccounts()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addLinkedHeads(fixture);

    const ReportContent content = coverage(fixture.session().adoConnection(), kind);

    QCOMPARE(content.groups.size(), 1);
    const ReportContent::Group &company = content.groups.first();
    QCOMPARE(company.row.value("company").toString(), QString("Acme Traders"));
    // ADM, OPS and BNK; the two heads of company 2 are not counted.
    QCOMPARE(company.row.value("headcount").toInt(), 3);
    // Sorted by name; the bank account is neither income nor expense.
    QCOMPARE(rowsOf(company.lists[0], {"accountdesc", "accounttype", "Symbol"}),
             (QStringList{"Advertising|Income|Rs", "Wages|Expense|EUR"}));
    // Rent's two departments are one head; only Sales is linked by two.
    const QString code = kind == Kind::Budget ? "BudgetCode" : "TargetCode";
    const QString head = kind == Kind::Budget ? "BudgetHead" : "TargetHead";
    QCOMPARE(rowsOf(company.lists[1], {"accountdesc", "heads", code, head}),
             (QStringList{"Sales|2|ADM|Administration", "Sales|2|OPS|Operations"}));
    // Company 1 has 4 income or expense accounts (101, 102, 104, 105), of which 2 are unlinked
    // (104, 105) and 1 is shared (101); 103 is counted in none of these.
    QCOMPARE(rowsOf(company.lists[2], {"accounts", "unlinked", "shared"}), QStringList{"4|2|1"});
}

void CoverageTest::companyWithoutHeads()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addLinkedHeads(fixture);
    fixture.db().exec("insert into acompanymaster (companyid, name) values (3, 'Cobalt Works')");
    fixture.db().exec("insert into aaccountmaster (CompanyID, AccountID, accountcode, accountdesc, groupid, currencyid) "
                      "values (3, 301, 'Z1', 'Zinc sales', 1, 1), (3, 302, 'F1', 'Freight', 2, 2)");

    // Company 3 has no heads, so both of its accounts are unlinked and none is shared, giving
    // 2|2|0.
    const ReportContent content = coverage(fixture.session().adoConnection(), kind, 3);

    QCOMPARE(content.groups.size(), 1);
    QCOMPARE(content.groups[0].row.value("headcount").toInt(), 0);
    // Freight comes before Zinc sales even though it was inserted second.
    QCOMPARE(rowsOf(content.groups[0].lists[0], {"accountdesc"}), (QStringList{"Freight", "Zinc sales"}));
    QCOMPARE(content.groups[0].lists[1].size(), 0);
    QCOMPARE(rowsOf(content.groups[0].lists[2], {"accounts", "unlinked", "shared"}), QStringList{"2|2|0"});
}

void CoverageTest::printsThroughTheEngine()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    addLinkedHeads(fixture);
    ReportEngine engine;
    const AppSettings &settings = appSettings();
    // Logs on with the data source, database and credentials held in appSettings.
    engine.LogOnServer(QStringLiteral("pdsodbc.dll"), settings.dsn, settings.databaseName, settings.user,
                       settings.password);
    const std::unique_ptr<Report> report = engine.open(coverageReport(kind));
    report->parameters().item(1).setValue(QStringLiteral("admin"));
    report->parameters().item(2).setValue(1);
    QTemporaryDir output;
    const QString pdf = output.filePath(QStringLiteral("coverage.pdf"));

    report->exportPdf(pdf);

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    // simplified() folds the layout's runs of spaces and line breaks into single spaces, so each
    // expected phrase can be matched as one run of words.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    const QString word = kind == Kind::Budget ? "budget" : "target";
    // Unlinked accounts print with a running number, as in '1 Advertising Income Rs'; the summary
    // line ends with 4 2 1, as findsUnlinkedAndSharedAccounts finds.
    for (const QString &expected :
         {fixture.word() + " Head Coverage", QString("User: admin"), QString("Acme Traders"),
          "Income and expense accounts that no " + word + " head links", QString("1 Advertising Income Rs"),
          QString("2 Wages Expense EUR"), QString("Sales 2 ADM Administration"), QString("Sales 2 OPS Operations"),
          "Linked by more than one " + word + " head 4 2 1"})
        QVERIFY2(printed.contains(expected), qPrintable(expected + " not in: " + printed));
}

void CoverageTest::commandPreviewsTheKindsReport()
{
    QFETCH(Kind, kind);
    HeadsFixture fixture(kind);
    // Declares the report's two parameters and logs each report opened and each preview shown.
    RecordedEngine engine({{QStringLiteral("Login name"), ReportParameter::Type::Text},
                           {QStringLiteral("Company id"), ReportParameter::Type::Integer}});

    // No head is listed: the check is of the kind, not of a head.
    QVERIFY(fixture.browser().cmdCoverage->isEnabled());
    fixture.browser().cmdCoverage->click();

    QCOMPARE(engine.log.opened.size(), 1);
    QCOMPARE(QFileInfo(engine.log.opened.constFirst()).fileName(),
             kind == Kind::Budget ? QString("rptbudgetcoverage.rpt") : QString("rpttargetcoverage.rpt"));
    QCOMPARE(engine.log.previews.size(), 1);
    const EngineLog::Preview &shown = engine.log.previews.constFirst();
    // The preview gets the login name and company 1 in parameter order, and its title is 'Budget
    // Master' for both kinds.
    QCOMPARE(shown.values, (QVariantList{QString("admin"), 1}));
    QCOMPARE(shown.title, QString("Budget Master"));
    QCOMPARE(shown.geometry, QRect(0, 0, 800, 600));
    QVERIFY(shown.options.printButton && shown.options.exportButton && shown.options.refreshButton);
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

QTEST_MAIN(CoverageTest)
#include "tst_coverage.moc"
