/*
 * Checks TextConversion::inNumberFormat against a table of inputs and expected outputs while the
 * default locale is German. Every expected result groups with commas and uses a decimal point, so
 * any formatting that follows the default locale shows up as a mismatch. Text that does not read
 * wholly as a finite number must come back unchanged.
 */
#include "base/TextConversion.h"

#include <QtTest>

// The number format of the module's screens on its own: what each kind of
// value looks like, whatever the desktop's language.
class TextConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inNumberFormat_data();
    void inNumberFormat();
};

// A desktop whose language groups and separates decimals otherwise.
void TextConversionTest::initTestCase()
{
    // German groups with points and separates decimals with a comma, the reverse of the expected
    // texts. It is set once in initTestCase, so every row runs under it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TextConversionTest::inNumberFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // The rows show the format: at least two decimals, up to eight kept, rounding at the eighth,
    // and groups of three digits in the whole part.
    QTest::newRow("zero") << "0" << "0.00";
    QTest::newRow("negative zero") << "-0" << "0.00";
    QTest::newRow("below a thousand") << "999" << "999.00";
    QTest::newRow("a thousand") << "1000" << "1,000.00";
    QTest::newRow("just below a thousand") << "999.99" << "999.99";
    QTest::newRow("a thousand and a half") << "1000.5" << "1,000.50";
    QTest::newRow("negative below a thousand") << "-999" << "-999.00";
    QTest::newRow("negative thousand") << "-1000" << "-1,000.00";
    QTest::newRow("below a million") << "999999" << "999,999.00";
    QTest::newRow("a million") << "1000000" << "1,000,000.00";
    QTest::newRow("a half") << "0.5" << "0.50";
    QTest::newRow("a negative half") << "-0.5" << "-0.50";
    QTest::newRow("no whole part") << ".25" << "0.25";
    QTest::newRow("zero with decimals") << "0.00" << "0.00";
    QTest::newRow("eight decimals kept") << "1.12345678" << "1.12345678";
    QTest::newRow("millions with one decimal") << "1234567.5" << "1,234,567.50";
    QTest::newRow("negative thousands") << "-1020" << "-1,020.00";
    QTest::newRow("negative") << "-42" << "-42.00";
    QTest::newRow("decimals beyond two kept") << "12.3456" << "12.3456";
    QTest::newRow("eight decimals at most, rounded") << "0.123456789" << "0.12345679";
    // Rounding at the eighth decimal carries into the whole part: 999999.999999999 becomes
    // 1000000, which is shown with two decimals and a new group.
    QTest::newRow("rounded up into the whole part") << "999999.999999999" << "1,000,000.00";
    // The sign stays even though the value rounds to zero, unlike the "-0" row, which shows
    // "0.00".
    QTest::newRow("a negative too small to show") << "-0.000000001" << "-0.00";
    QTest::newRow("exponent") << "1.5e6" << "1,500,000.00";
    QTest::newRow("blanks and a plus sign") << " +7 " << "7.00";
    // The expected last digits are those of the nearest double, 123456789012345680, so the text is
    // read through a double.
    QTest::newRow("beyond a double's exact digits") << "123456789012345678" << "123,456,789,012,345,680.00";
    QTest::newRow("not a number") << "A-7" << "A-7";
    QTest::newRow("grouped already") << "1,000" << "1,000";
    QTest::newRow("two points") << "1.2.3" << "1.2.3";
    QTest::newRow("a sign alone") << "-" << "-";
    QTest::newRow("a number then text") << "12abc" << "12abc";
    QTest::newRow("empty") << "" << "";
    // A value that overflows a double is treated like text that is not a number and returned
    // unchanged.
    QTest::newRow("too large for a double") << "1e999" << "1e999";
}

void TextConversionTest::inNumberFormat()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QCOMPARE(TextConversion::inNumberFormat(text), shown);
}

QTEST_GUILESS_MAIN(TextConversionTest)
#include "tst_textconversion.moc"
