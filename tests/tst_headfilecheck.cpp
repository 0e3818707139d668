/*
 * Drives HeadFileCheck over rows shaped as a CSV reader hands them, then compares the heads it
 * keeps and the problem texts it gives with expected lists. Each test first gives the fixture's
 * company a settings row and one head. It then builds a HeadCatalogue from what
 * HeadFileCheck::codesAndHeads finds in the same records, and only then makes the check over that
 * catalogue and calls check once. headsOf flattens each ImportedHead into one string, so a whole
 * result compares in a single QCOMPARE. The data rows cover good lines, name matching, field
 * counts, unknown names, repeats, length and character limits, and the order in which problems are
 * told.
 */
#include "HeadsFixture.h"
#include "TestDatabase.h"
#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "masters/HeadCatalogue.h"
#include "masters/HeadFileCheck.h"

#include <QtTest>

// Lets the fixture's kind enum serve as a QTest data column in kindsWords_data.
Q_DECLARE_METATYPE(HeadsFixture::Kind)

namespace {

using Kind = HeadsFixture::Kind;

// The rows after the header, each "code,head,currency,line kind,account,department"
// split at its commas, numbered from line 3 as in a file.
QList<CsvReader::Record> rowsOf(const QStringList &rows)
{
    QList<CsvReader::Record> records;
    int line = 3;
    for (const QString &row : rows)
        records.append({line++, row.split(u',')});
    return records;
}

// The fixture's company with the settings row the account names are read with, and its head ADM.
void prepareCompany(HeadsFixture &fixture)
{
    // Company 1 is the company every catalogue and check below is built for.
    fixture.db().exec("insert into asettings (companyid) values (1)");
    // ADM exists before any catalogue is built, so a file's ADM or adm meets it as a code that
    // already exists.
    fixture.addHead(1, "ADM", "Administration");
}

// Each head as "line:code|head|currency|account-wise accounts|department-wise account/department pairs".
QStringList headsOf(const HeadFileCheck &check)
{
    QStringList heads;
    for (const ImportedHead &head : check.heads()) {
        QStringList accountwise;
        // QString::number prints an id held as a double without a fraction, so account 101 reads
        // "101", as the expected strings write it.
        for (const double account : head.lines.accountwise)
            accountwise.append(QString::number(account));
        QStringList departmentwise;
        for (const HeadLines::DepartmentLine &line : head.lines.departmentwise)
            departmentwise.append(QString::number(line.accountId) + u'/' + QString::number(line.departmentId));
        // Empty lists still keep their separators, so a head without lines ends in "||", as
        // 3:MKT|Marketing|1|| shows.
        heads.append(QString::number(head.line) + u':'
                     + QStringList{head.code, head.head, QString::number(head.currencyId), accountwise.join(u' '),
                                   departmentwise.join(u' ')}
                           .join(u'|'));
    }
    return heads;
}

}

// The check of a file of head definitions on its own, over the fixture's
// ledger (income 101 Sales, expense 102 Rent and 104 Wages, 103 Bank an asset;
// departments 11 Head Office and 12 Branch; currencies Rupee, Dollar and Euro)
// and its head ADM "Administration": the heads it reads, and each problem in
// the words a user is shown.
class HeadFileCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void kindsWords_data();
    void kindsWords();
    // Checks the cap on the number of heads in one file.
    void stopsBeyondTheMostHeads();
    // Checks that the catalogue's sense of two equal texts matches the server's.
    void twinsAsTheServerCompares();
};

// Each row gives the file's data rows, the heads the check keeps as headsOf renders them, and
// every problem in the order it is told.
void HeadFileCheckTest::checks_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("heads");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("account-wise and department-wise lines")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales,", "MKT,Marketing,Rupee,Department-wise,Rent,Branch",
                       "MKT,Marketing,Rupee,Department-wise,Rent,Head Office",
                       "OPS,Operations,Dollar,account-wise,Wages,"}
        << QStringList{"3:MKT|Marketing|1|101|102/12 102/11", "6:OPS|Operations|2|104|"} << QStringList{};
    // Fields are trimmed before matching, so " MKT " and "mkt" are one head, and the head keeps
    // the first row's trimmed text.
    QTest::newRow("names without regard to case and blanks")
        << QStringList{" MKT , Marketing , rupee ,Account-wise, SALES ,", "mkt,Marketing,rupee,Department-wise,rent,branch"}
        << QStringList{"3:MKT|Marketing|1|101|102/12"} << QStringList{};
    // A head whose line fields are all empty is still kept, with empty lists, and reported once at
    // its line; such a row is no line problem. Euro is currency 3.
    QTest::newRow("a head without lines")
        << QStringList{"MKT,Marketing,Rupee,,,", "OPS,Operations,Euro,Account-wise,Wages,"}
        << QStringList{"3:MKT|Marketing|1||", "4:OPS|Operations|3|104|"}
        << QStringList{"line 3: Budget code \"MKT\" has no account lines"};
    // A row with the wrong field count gives no head, and only the count is reported for that
    // line.
    QTest::newRow("fields missing or too many")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales", "OPS,Operations,Euro,Account-wise,Wages,,"}
        << QStringList{} << QStringList{"line 3: 6 fields expected, 5 found", "line 4: 6 fields expected, 7 found"};
    // An empty currency leaves id 0, yet the head is still kept; each empty field is reported
    // once, in field order.
    QTest::newRow("empty code, head and currency")
        << QStringList{",,,Account-wise,Sales,"} << QStringList{"3:||0|101|"}
        << QStringList{"line 3: the budget code is empty", "line 3: the budget head is empty",
                       "line 3: the currency is empty"};
    QTest::newRow("names the company does not have")
        << QStringList{"MKT,Marketing,Yen,Account-wise,Bank,", "MKT,Marketing,Yen,Department-wise,Sales,Harbour",
                       "MKT,Marketing,Yen,Department-wise,Export sales,Branch"}
        << QStringList{"3:MKT|Marketing|0||"}
        << QStringList{"line 3: no currency of this company is named \"Yen\"",
                       "line 3: no income or expense account of this company is named \"Bank\"",
                       "line 4: no department of this company is named \"Harbour\"",
                       "line 5: no income or expense account of this company is named \"Export sales\""};
    QTest::newRow("line fields wrong")
        << QStringList{"MKT,Marketing,Rupee,,Sales,", "MKT,Marketing,Rupee,Monthly,Sales,",
                       "MKT,Marketing,Rupee,Account-wise,Sales,Branch", "MKT,Marketing,Rupee,Account-wise,,",
                       "MKT,Marketing,Rupee,Department-wise,Rent,"}
        << QStringList{"3:MKT|Marketing|1||"}
        << QStringList{"line 3: an account or department without a line kind",
                       "line 4: the line kind is \"Monthly\", not \"Account-wise\" or \"Department-wise\"",
                       "line 5: an account-wise line names no department",
                       "line 6: the income or expense account is empty", "line 7: the department is empty"};
    // An account may stand on only one line of a head, whatever the line kind or case.
    // Department-wise Sales and account-wise Rent are refused as repeats, and each repeat points
    // at the first line with that account.
    QTest::newRow("an account twice")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales,", "MKT,Marketing,Rupee,Account-wise,sales,",
                       "MKT,Marketing,Rupee,Department-wise,Sales,Branch",
                       "MKT,Marketing,Rupee,Department-wise,Rent,Branch",
                       "MKT,Marketing,Rupee,Department-wise,Rent,Branch",
                       "MKT,Marketing,Rupee,Account-wise,Rent,"}
        << QStringList{"3:MKT|Marketing|1|101|102/12"}
        << QStringList{"line 4: the account is already on line 3", "line 5: the account is already on line 3",
                       "line 7: the account is already on line 6", "line 8: the account is already on line 6"};
    // Repeats are looked for within one head only; two heads may share an account, and both keep
    // it.
    QTest::newRow("the same account on two heads") << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales,",
                                                                  "OPS,Operations,Rupee,Account-wise,Sales,"}
                                                   << QStringList{"3:MKT|Marketing|1|101|", "4:OPS|Operations|1|101|"}
                                                   << QStringList{};
    QTest::newRow("a head's rows that differ")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales,", "MKT,Marketing plan,Dollar,Account-wise,Rent,"}
        << QStringList{"3:MKT|Marketing|1|101 102|"}
        << QStringList{"line 4: the head differs from line 3, where this code begins",
                       "line 4: the currency differs from line 3, where this code begins"};
    // Rows of one code apart are two heads: the second is refused.
    QTest::newRow("a code or head twice in the file")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Sales,", "OPS,Operations,Rupee,Account-wise,Rent,",
                       "mkt,Sales drive,Rupee,Account-wise,Wages,", "FIN,OPERATIONS,Rupee,Account-wise,Wages,"}
        << QStringList{"3:MKT|Marketing|1|101|", "4:OPS|Operations|1|102|", "5:mkt|Sales drive|1|104|",
                       "6:FIN|OPERATIONS|1|104|"}
        << QStringList{"line 5: Budget code \"mkt\" is also on line 3", "line 6: Budget head \"OPERATIONS\" is also on line 4"};
    // A name inside another name is not that name.
    QTest::newRow("the company's codes and heads")
        << QStringList{"adm,Admin,Rupee,Account-wise,Sales,", "ADMX,administration,Rupee,Account-wise,Sales,"}
        << QStringList{"3:adm|Admin|1|101|", "4:ADMX|administration|1|101|"}
        << QStringList{"line 3: Budget code already existed: \"adm\"",
                       "line 4: Budget head already existed: \"administration\""};
    // A code or head that is too long is still kept, with its length problem. An unknown account
    // name over 60 characters is quoted as its first 60 and an ellipsis.
    QTest::newRow("a code and head too long, quoted in part")
        << QStringList{QString(51, u'C') + ",Marketing,Rupee,Account-wise,Sales,",
                       "OPS," + QString(101, u'H') + ",Rupee,Account-wise,Sales,",
                       "FIN,Finance,Rupee,Account-wise," + QString(61, u'x') + ","}
        << QStringList{"3:" + QString(51, u'C') + "|Marketing|1|101|", "4:OPS|" + QString(101, u'H') + "|1|101|",
                       "5:FIN|Finance|1||"}
        << QStringList{"line 3: Budget code is longer than 50 characters",
                       "line 4: Budget head is longer than 100 characters",
                       "line 5: no income or expense account of this company is named \"" + QString(60, u'x') + "…\""};
    // U+2028 counts as a line break though it is no ASCII control, and the head keeps the text as
    // read.
    QTest::newRow("a line break in a head")
        << QStringList{QString("MKT,Market\u2028ing,Rupee,Account-wise,Sales,")} << QStringList{QString("3:MKT|Market\u2028ing|1|101|")}
        << QStringList{"line 3: Budget head may not contain a tab, a line break or another control character"};
    // A head without lines is found at its end, and told at its first line, before the lines after it.
    QTest::newRow("problems in the order of the lines")
        << QStringList{"MKT,Marketing,Rupee,Account-wise,Bank,", "OPS,Operations,Rupee,,,", "OPS,Operations,Dollar,,,"}
        << QStringList{"3:MKT|Marketing|1||", "4:OPS|Operations|1||"}
        << QStringList{"line 3: no income or expense account of this company is named \"Bank\"",
                       "line 4: Budget code \"OPS\" has no account lines",
                       "line 5: the currency differs from line 4, where this code begins"};
}

// The catalogue is given the codes and heads found in these same records, and the check is made
// over that catalogue. heads and problems are read only after the single call to check.
void HeadFileCheckTest::checks()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, problems);
    HeadsFixture fixture(Kind::Budget);
    prepareCompany(fixture);
    const QList<CsvReader::Record> records = rowsOf(rows);
    const HeadCatalogue catalogue(fixture.db().connection(), HeadKind::budget(), 1,
                                  HeadFileCheck::codesAndHeads(records));
    HeadFileCheck check(HeadKind::budget(), catalogue);

    check.check(records);

    QCOMPARE(headsOf(check), heads);
    QCOMPARE(check.problems(), problems);
}

void HeadFileCheckTest::kindsWords_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("budget") << Kind::Budget
                            << QStringList{"line 3: Budget code already existed: \"ADM\"",
                                           "line 3: Budget head already existed: \"Administration\"",
                                           "line 4: the budget code is empty", "line 4: the budget head is empty",
                                           "line 5: Budget code \"ADM\" is also on line 3",
                                           "line 5: Budget head \"Administration\" is also on line 3"};
    QTest::newRow("target") << Kind::Target
                            << QStringList{"line 3: Target code already existed: \"ADM\"",
                                           "line 3: Target head already existed: \"Administration\"",
                                           "line 4: the target code is empty", "line 4: the target head is empty",
                                           "line 5: Target code \"ADM\" is also on line 3",
                                           "line 5: Target head \"Administration\" is also on line 3"};
}

// Each kind is checked against its own heads, in its own words.
void HeadFileCheckTest::kindsWords()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, problems);
    HeadsFixture fixture(kind);
    prepareCompany(fixture);
    const QList<CsvReader::Record> records = rowsOf({"ADM,Administration,Rupee,Account-wise,Sales,",
                                                     ",,Rupee,Account-wise,Sales,",
                                                     "ADM,Administration,Rupee,Account-wise,Rent,"});
    // headKind() is the kind the fixture was made for, so the catalogue and the check use that
    // kind's heads.
    const HeadCatalogue catalogue(fixture.db().connection(), fixture.headKind(), 1,
                                  HeadFileCheck::codesAndHeads(records));
    HeadFileCheck check(fixture.headKind(), catalogue);

    check.check(records);

    QCOMPARE(check.problems(), problems);
}

void HeadFileCheckTest::stopsBeyondTheMostHeads()
{
    HeadsFixture fixture(Kind::Budget);
    prepareCompany(fixture);
    QStringList rows;
    for (int head = 1; head <= HeadFileCheck::MaxHeads + 2; ++head)
        rows.append(QStringLiteral("C%1,Head %1,Rupee,Account-wise,Sales,").arg(head));
    const QList<CsvReader::Record> records = rowsOf(rows);
    const HeadCatalogue catalogue(fixture.db().connection(), HeadKind::budget(), 1,
                                  HeadFileCheck::codesAndHeads(records));
    HeadFileCheck check(HeadKind::budget(), catalogue);

    check.check(records);

    QCOMPARE(check.heads().size(), HeadFileCheck::MaxHeads);
    QCOMPARE(check.problems(),
             QStringList{"line 100003: the file holds more than 100,000 heads, more than a company ever has"});
}

// Two of the file's codes, or heads, are one text to the catalogue exactly
// where the server's own comparison with the column finds them equal, on the
// engine's schema; each of them stored in a company of its own says what the
// server finds.
void HeadFileCheckTest::twinsAsTheServerCompares()
{
    HeadsFixture fixture(Kind::Budget);
    prepareCompany(fixture);
    // Pairs that differ in case, accent, length, or ß against ss, whose equality rests on the
    // server's collation. The test asserts only that the catalogue agrees with the server, never a
    // fixed answer per pair.
    const QStringList texts{"cafe", "CAFE", "Cafe", QString("CAF\u00c9"), QString("caf\u00e9"), "caf", "CAFES",
                            QString("\u00c1DM"), "adm", "STRASSE", QString("STRA\u00dfE"), "STRASE"};
    QList<CsvReader::Record> records;
    for (qsizetype index = 0; index < texts.size(); ++index) {
        // Each text goes to a company of its own, numbered from 10, so a count in company first +
        // 10 can match only that one stored text.
        fixture.addHead(1, texts.at(index), texts.at(index), 1, int(index) + 10);
        // These records exist only to feed codesAndHeads, so the catalogue knows every text; their
        // line numbers play no part here.
        records.append({int(index) + 3, {texts.at(index), texts.at(index), "Rupee", "Account-wise", "Sales", ""}});
    }
    const HeadCatalogue catalogue(fixture.db().connection(), HeadKind::budget(), 1,
                                  HeadFileCheck::codesAndHeads(records));
    int twins = 0;
    for (qsizetype first = 0; first < texts.size(); ++first) {
        for (qsizetype second = 0; second < texts.size(); ++second) {
            // The query counts rows in the first text's company whose column equals the second
            // text by the server's own comparison. A count of exactly one means the server takes
            // the two texts as one.
            const auto serverEqual = [&](const QString &column) {
                return Recordset(fixture.db().connection(),
                                 "select count(*) from budgetmaster where CompanyID = ? and " + column + " = ?",
                                 {int(first) + 10, texts.at(second)})
                           .field(0)
                           .toInt()
                    == 1;
            };
            const bool equal = serverEqual("BudgetCode");
            const QString pair = texts.at(first) + " and " + texts.at(second);
            // For every ordered pair, a text with itself included, the catalogue's twin values
            // must be equal exactly when the server finds the texts equal.
            QVERIFY2((catalogue.codeTwin(texts.at(first)) == catalogue.codeTwin(texts.at(second))) == equal,
                     qPrintable(pair));
            QVERIFY2((catalogue.headTwin(texts.at(first)) == catalogue.headTwin(texts.at(second)))
                         == serverEqual("BudgetHead"),
                     qPrintable(pair));
            // Ordered pairs are counted, so three texts that are all one give six.
            twins += first != second && equal ? 1 : 0;
        }
    }
    // Each engine's schema takes "cafe", "CAFE" and "Cafe" for one, at least.
    QVERIFY(twins >= 6);
    // The company's head ADM is had by the texts that are one with it.
    QCOMPARE(catalogue.hasCode("adm"), true);
    // Whether ÁDM is one with the company's ADM rests on the collation, so the expected answer is
    // read from the server as well.
    QCOMPARE(catalogue.hasCode(QString("\u00c1DM")),
             Recordset(fixture.db().connection(), "select count(*) from budgetmaster where CompanyID = 1 and BudgetCode = ?",
                       {QString("\u00c1DM")})
                     .field(0)
                     .toInt()
                 == 1);
}

QTEST_MAIN(HeadFileCheckTest)
#include "tst_headfilecheck.moc"
