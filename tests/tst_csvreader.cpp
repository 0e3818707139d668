/*
 * Exercises CsvReader by itself. reads compares the records from whole byte arrays, each shown as
 * its starting line and '|'-joined fields; refuses checks the error text and error line, and
 * checks that a failure leaves no records and no cancellation. Limits are three numbers, as the
 * error texts in refuses_data show: bytes per line, characters per field and records per file.
 * tellsProgressAndStops covers the progress callback, the quiet handling of small inputs, and
 * cancellation.
 */
#include "data/CsvReader.h"

#include <QtTest>

// Registered so that Limits can serve as a data column in refuses_data.
Q_DECLARE_METATYPE(CsvReader::Limits)

namespace {

// Generous limits, so that a case meets only the limit it is about.
constexpr CsvReader::Limits roomy{64 * 1024, 1000, 1000};

// Each record as "line:field|field|…".
QStringList recordsOf(const CsvReader &reader)
{
    QStringList records;
    for (const CsvReader::Record &record : reader.records())
        records.append(QString::number(record.line) + u':' + record.fields.join(u'|'));
    return records;
}

}

// The reader of the files of head definitions, on its own: what it makes of
// each way a CSV file may be written, and the words and line of each refusal.
class CsvReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void countsCharactersOfAField();
    void tellsProgressAndStops();
};

void CsvReaderTest::reads_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("records");

    // Rows that differ only in line endings, quoting or a leading mark must all give these same
    // three records.
    const QStringList abc{"1:a|b|c", "2:d|e|f", "3:g|h|i"};
    QTest::newRow("line feeds") << QByteArray("a,b,c\nd,e,f\ng,h,i\n") << abc;
    QTest::newRow("carriage returns and line feeds") << QByteArray("a,b,c\r\nd,e,f\r\ng,h,i\r\n") << abc;
    QTest::newRow("carriage returns alone") << QByteArray("a,b,c\rd,e,f\rg,h,i\r") << abc;
    QTest::newRow("no line break at the end") << QByteArray("a,b,c\nd,e,f\ng,h,i") << abc;
    QTest::newRow("every field quoted") << QByteArray("\"a\",\"b\",\"c\"\n\"d\",\"e\",\"f\"\n\"g\",\"h\",\"i\"\n") << abc;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "a,b,c\nd,e,f\ng,h,i\n") << abc;
    QTest::newRow("one field") << QByteArray("a") << QStringList{"1:a"};
    // Two commas make three empty fields, and a quoted empty field is empty as well.
    QTest::newRow("empty fields") << QByteArray(",,\n\"\",x,\n") << QStringList{"1:||", "2:|x|"};
    QTest::newRow("commas and doubled quotes inside quotes")
        << QByteArray("\"a,a\"\"\",b\n\"\"\"\"\"f,f\",g\n") << QStringList{"1:a,a\"|b", "2:\"\"f,f|g"};
    // A field over several lines keeps the numbers of the lines after it.
    QTest::newRow("line breaks inside quotes")
        << QByteArray("\"x\ny\",z\nnext,1\n\"p\r\n\r\nq\",r\nlast,2\n")
        << QStringList{"1:x\ny|z", "3:next|1", "4:p\r\n\r\nq|r", "7:last|2"};
    QTest::newRow("blank lines hold no record")
        << QByteArray("\na,b\n\n  \t\nc,d\n\r\n") << QStringList{"2:a|b", "5:c|d"};
    QTest::newRow("blanks inside a field stay") << QByteArray("\"  a \",b c\n") << QStringList{"1:  a |b c"};
    QTest::newRow("UTF-8") << QString("丘,並,之\nÜber,Ωμέγα,😀\n").toUtf8()
                           << QStringList{"1:丘|並|之", "2:Über|Ωμέγα|😀"};
    // Records need not share a field count.
    QTest::newRow("ragged records") << QByteArray("a\nb,c,d\ne,f\n") << QStringList{"1:a", "2:b|c|d", "3:e|f"};
}

void CsvReaderTest::reads()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, records);
    CsvReader reader(roomy);

    QVERIFY2(reader.read(csv), qPrintable(reader.error()));

    QCOMPARE(recordsOf(reader), records);
    QCOMPARE(reader.error(), QString());
    QVERIFY(!reader.cancelled());
}

void CsvReaderTest::refuses_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<CsvReader::Limits>("limits");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("line");

    // 16 bytes a line, 5 characters a field, 2 records.
    const CsvReader::Limits small{16, 5, 2};
    const QString notUtf8 = "the text is in another character set than UTF-8: save it as CSV (UTF-8)";
    const QString quoteMisplaced = "this is not a CSV file: a quote stands where none may, or a quoted field is not closed";

    QTest::newRow("UTF-16, little-endian") << QByteArray("\xFF\xFE" "a\0,\0b\0", 8) << roomy
                                           << "the file is in UTF-16, not UTF-8: save it as CSV (UTF-8)" << 1;
    QTest::newRow("UTF-16, big-endian") << QByteArray("\xFE\xFF\0a\0,\0b", 8) << roomy
                                        << "the file is in UTF-16, not UTF-8: save it as CSV (UTF-8)" << 1;
    // The error line is the line holding the zero byte, 3, whether lines end in line feeds or in
    // carriage returns.
    QTest::newRow("a zero byte") << QByteArray("a,b\nc,d\ne\0f\n", 12) << roomy
                                 << "this is not a CSV file: the file is not text" << 3;
    QTest::newRow("a zero byte, lines ended by carriage returns")
        << QByteArray("a,b\rc,d\re\0f\r", 12) << roomy << "this is not a CSV file: the file is not text" << 3;
    QTest::newRow("a quote inside a field") << QByteArray("a,b\nc\"d,e\n") << roomy << quoteMisplaced << 2;
    QTest::newRow("text after a closing quote") << QByteArray("\"a\"b,c\n") << roomy << quoteMisplaced << 1;
    QTest::newRow("a quoted field left open")
        << QByteArray("a,b\n\"c,d\ne,f\n") << roomy << "this is not a CSV file: a quoted field is not closed" << 2;
    QTest::newRow("Latin-1") << QByteArray("a,b\ncaf\xE9,c\n") << roomy << notUtf8 << 2;
    QTest::newRow("a character cut off at the field's end") << QByteArray("ab\xC3,c\n") << roomy << notUtf8 << 1;
    QTest::newRow("an encoded surrogate") << QByteArray("a,\xED\xA0\x80\n") << roomy << notUtf8 << 1;
    QTest::newRow("a line too long")
        << QByteArray("a\n0123456789abcdefg\n") << small
        << "the line is longer than 16 bytes, more than a file of this kind ever holds" << 2;
    QTest::newRow("a record over lines too long")
        << QByteArray("a\n\"0123\n4567\n89ab\n\",c\n") << small
        << "the line is longer than 16 bytes, more than a file of this kind ever holds" << 2;
    QTest::newRow("thousands grouped in a limit")
        << QByteArray(2001, 'x') << CsvReader::Limits{2000, 5000, 2}
        << "the line is longer than 2,000 bytes, more than a file of this kind ever holds" << 1;
    QTest::newRow("a field too long")
        << QByteArray("a,b\nabc,abcdef\n") << small
        << "a field is longer than 5 characters, more than a file of this kind ever holds" << 2;
    QTest::newRow("a field of characters beyond 16 bits too long")
        << QString("😀😀😀😀😀😀\n").toUtf8() << CsvReader::Limits{64, 5, 2}
        << "a field is longer than 5 characters, more than a file of this kind ever holds" << 1;
    QTest::newRow("too many records, blank lines not counted")
        << QByteArray("a\n\nb\n\nc\n") << small
        << "the file has more than 2 lines, more than a file of this kind ever holds" << 5;
}

void CsvReaderTest::refuses()
{
    QFETCH(QByteArray, csv);
    QFETCH(CsvReader::Limits, limits);
    QFETCH(QString, error);
    QFETCH(int, line);
    CsvReader reader(limits);

    QVERIFY(!reader.read(csv));

    QCOMPARE(reader.error(), error);
    QCOMPARE(reader.errorLine(), line);
    // A refusal keeps no partial records.
    QVERIFY(reader.records().isEmpty());
    QVERIFY(!reader.cancelled());
}

// A character beyond 16 bits is one character, not two.
void CsvReaderTest::countsCharactersOfAField()
{
    CsvReader reader(CsvReader::Limits{64, 5, 2});

    // Five such characters exactly meet the field limit of 5 and pass, while six are refused in
    // refuses_data.
    QVERIFY2(reader.read(QString("😀😀😀😀😀,é\n").toUtf8()), qPrintable(reader.error()));

    QCOMPARE(recordsOf(reader), QStringList{"1:😀😀😀😀😀|é"});
}

void CsvReaderTest::tellsProgressAndStops()
{
    QByteArray csv;
    // Each repeat adds a 19-byte line until the data is at least three progress steps long.
    while (csv.size() < 3 * CsvReader::ProgressStep)
        csv += "code,head,currency\n";
    CsvReader reader(CsvReader::Limits{64 * 1024, 1000, 100000});

    QList<qsizetype> told;
    QVERIFY(reader.read(csv, [&told](qsizetype done) {
        told.append(done);
        return true;
    }));
    QCOMPARE(reader.records().size(), csv.size() / 19);
    // About every step, and the end.
    QCOMPARE(told.constLast(), csv.size());
    // One call about every step, the last at the full size; successive gaps lie between one line
    // and one step plus one line.
    QCOMPARE(told.size(), 3);
    for (qsizetype i = 1; i < told.size(); ++i)
        QVERIFY(told[i] - told[i - 1] >= 19 && told[i] - told[i - 1] <= CsvReader::ProgressStep + 19);

    // Small files are read at once, untold.
    QVERIFY(reader.read("a,b\n", [](qsizetype) { return false; }));
    QCOMPARE(reader.records().size(), 1);

    // The callback returns false once two steps are read, which fails the read, sets cancelled()
    // and keeps no records.
    QVERIFY(!reader.read(csv, [](qsizetype done) { return done < 2 * CsvReader::ProgressStep; }));
    QVERIFY(reader.cancelled());
    QCOMPARE(reader.error(), QString("the reading was cancelled"));
    QVERIFY(reader.records().isEmpty());
}

QTEST_GUILESS_MAIN(CsvReaderTest)
#include "tst_csvreader.moc"
