#include "platform/FlexGridRowOrder.h"
#include "platform/FlexGridRowStore.h"
#include "platform/FlexGridSearchIndex.h"
#include "platform/TextCollation.h"

#include <QCollator>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

// A store of one row per line, its cells split at tabs.
void fill(FlexGridRowStore &store, const QStringList &lines)
{
    for (const QString &line : lines) {
        const QStringList cells = line.split(u'\t');
        FlexGridRowStore::Cells views;
        for (const QString &cell : cells)
            views.append(TextView(cell));
        store.append(views);
    }
}

QList<int> orderOf(const FlexGridRowStore &store, const QString &locale, int firstCol, int lastCol, bool descending)
{
    FlexGridRowOrder rowOrder(store, 0, store.size(), TextCollation::forLocale(QLocale(locale)));
    const FlexGridRowOrder::Order order = rowOrder.sorted(firstCol, lastCol, descending);
    return QList<int>(order.begin(), order.end());
}

// Texts that begin alike, in runs long enough to be keyed again after their
// first eight letters: the start they share shrinks as the rows are read (by
// more than eight letters at once, then by fewer), and some end where others go on.
QStringList sharedStarts()
{
    QStringList texts;
    for (int i = 0; i < 30; ++i)
        texts << QStringLiteral("Expense head 1234567890 X%1").arg(29 - i);
    for (int i = 0; i < 20; ++i)
        texts << QStringLiteral("Expense head 1234 \u00C9%1").arg(i % 7);
    for (int i = 0; i < 20; ++i)
        texts << QStringLiteral("expense head 12 y%1").arg(i % 5) << QStringLiteral("Expense head 1");
    return texts;
}

}

// The row order and the search index of the grid, on a row store directly:
// the order the grid's sort gives its rows, and the rows a typed start finds.
class RowOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsInOrder_data();
    void rowsInOrder();
    void sharedStartsKeyedAgain_data();
    void sharedStartsKeyedAgain();
    void typedStartFindsFirstRow_data();
    void typedStartFindsFirstRow();
};

void RowOrderTest::rowsInOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lastCol");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<int>>("order");

    const QStringList mixed{"10", "b", "9", "-3", "A", "1e1"};
    QTest::newRow("numbers by value before text") << "en_GB" << mixed << 0 << false << QList<int>{3, 2, 0, 5, 4, 1};
    // Turned round, but equal numbers (10 and 1e1) keep their rows' order.
    QTest::newRow("descending: text first, ties in row order") << "en_GB" << mixed << 0 << true
                                                               << QList<int>{1, 4, 0, 5, 2, 3};
    // Every letter weighs the same: the collation's accents decide, and case never does.
    const QStringList accents{"c\u00F4t\u00E9", "COTE", "cot\u00E9", "c\u00F4te", "cote"};
    QTest::newRow("equal weights ordered by the collation") << "fr_FR" << accents << 0 << false
                                                            << QList<int>{1, 4, 2, 3, 0};
    QTest::newRow("equal weights ordered by the collation, descending") << "fr_FR" << accents << 0 << true
                                                                        << QList<int>{0, 3, 2, 1, 4};
    // Letters that weigh nothing alone (a combining accent, Chinese) are put among the others by the collation.
    const QStringList unweighed{"b", "\u4E2D", "a", "1", "e\u0301", "f", "\u4E00", "e"};
    QTest::newRow("texts the collation alone orders, in place") << "en_GB" << unweighed << 0 << false
                                                                << QList<int>{3, 2, 0, 7, 4, 5, 6, 1};
    QTest::newRow("texts the collation alone orders, descending") << "en_GB" << unweighed << 0 << true
                                                                  << QList<int>{1, 6, 5, 4, 7, 0, 2, 3};
    // Swedish puts Ö after Z, German beside O.
    const QStringList umlaut{"\u00D6l", "Zinc", "Ol", "Ost"};
    QTest::newRow("the locale's letters, Swedish") << "sv_SE" << umlaut << 0 << false << QList<int>{2, 3, 1, 0};
    QTest::newRow("the locale's letters, German") << "de_DE" << umlaut << 0 << false << QList<int>{2, 0, 3, 1};
    // The second column orders what the first leaves tied.
    const QStringList twoColumns{"B\t2", "a\t10", "b\tx", "A\t9", "b\t1"};
    QTest::newRow("two columns") << "en_GB" << twoColumns << 1 << false << QList<int>{3, 1, 4, 0, 2};
    QTest::newRow("two columns, descending") << "en_GB" << twoColumns << 1 << true << QList<int>{2, 0, 4, 1, 3};
}

void RowOrderTest::rowsInOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, lines);
    QFETCH(int, lastCol);
    QFETCH(bool, descending);
    QFETCH(QList<int>, order);
    FlexGridRowStore store;
    fill(store, lines);

    QCOMPARE(orderOf(store, locale, 0, lastCol, descending), order);
}

void RowOrderTest::sharedStartsKeyedAgain_data()
{
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending") << false;
    QTest::newRow("descending") << true;
}

// Against Qt's collator, case aside, ties in row order.
void RowOrderTest::sharedStartsKeyedAgain()
{
    QFETCH(bool, descending);
    const QStringList texts = sharedStarts();
    FlexGridRowStore store;
    fill(store, texts);
    QCollator collator{QLocale(QStringLiteral("fr_FR"))};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<int> expected(texts.size());
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        const int result = collator.compare(texts[a], texts[b]);
        return descending ? result > 0 : result < 0;
    });

    QCOMPARE(orderOf(store, QStringLiteral("fr_FR"), 0, 0, descending), expected);
}

void RowOrderTest::typedStartFindsFirstRow_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("row");   // -1: none

    const QStringList french{"Zinc", "Energie", "\u00C9clairage", "eclat"};
    QTest::newRow("accent and case aside") << "fr_FR" << french << "E" << 1;
    QTest::newRow("accent typed, found unaccented") << "fr_FR" << french << "\u00E9c" << 2;
    QTest::newRow("accent and case aside, past the first letter") << "fr_FR" << french << "ECLA" << 2;
    QTest::newRow("nothing begins so") << "fr_FR" << french << "Ex" << -1;
    // In Swedish Ö is a letter of its own, in German an O with an accent.
    const QStringList umlaut{"\u00D6lkostnad", "Oljud"};
    QTest::newRow("o does not find \u00D6 in Swedish") << "sv_SE" << umlaut << "o" << 1;
    QTest::newRow("\u00F6 finds \u00D6 in Swedish") << "sv_SE" << umlaut << "\u00F6" << 0;
    QTest::newRow("o finds \u00D6 in German") << "de_DE" << umlaut << "ol" << 0;
    // ß is not two letters s to the search, nor the reverse.
    const QStringList sharp{"Stra\u00DFe", "Strasse"};
    QTest::newRow("ss does not find \u00DF") << "de_DE" << sharp << "strass" << 1;
    QTest::newRow("\u00DF finds \u00DF") << "de_DE" << sharp << "stra\u00DF" << 0;
    QTest::newRow("\u00DF does not find ss") << "de_DE" << QStringList{"Strasse"} << "stra\u00DF" << -1;
    // A start only: a name inside another name is not found, a name that
    // another begins with is, and typed blanks ask for the whole cell.
    const QStringList names{"Export Sales", "Salesman", " Sales "};
    QTest::newRow("name inside another name") << "en_GB" << QStringList{"Export Sales"} << "Sales" << -1;
    QTest::newRow("the first row that begins so") << "en_GB" << names << "sales" << 1;
    QTest::newRow("a blank after asks for the whole cell") << "en_GB" << names << "Sales " << 2;
    QTest::newRow("blanks around the typed text") << "en_GB" << names << "  export sales " << 0;
    QTest::newRow("blanks around a start only") << "en_GB" << names << "  export s" << -1;
    QTest::newRow("Cyrillic, case aside") << "ru_RU" << QStringList{"\u0431\u044E\u0434\u0436\u0435\u0442", "\u0411\u0430\u043D\u043A"}
                                          << "\u0411\u042E" << 0;
}

void RowOrderTest::typedStartFindsFirstRow()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, cells);
    QFETCH(QString, typed);
    QFETCH(int, row);
    FlexGridRowStore store;
    fill(store, cells);
    FlexGridSearchIndex index;
    index.build(store, 0, store.size(), 0, TextCollation::forLocale(QLocale(locale)), false);

    QCOMPARE(index.firstRow(typed), row);
}

QTEST_MAIN(RowOrderTest)
#include "tst_roworder.moc"
