/*
 * Feeds single texts to HeadRules::codeProblem and HeadRules::headProblem and compares the one
 * problem text each returns, an empty text meaning none. The word column is the kind's word that
 * begins each message, so both budget and target wording are covered. The rows pin the limits of
 * 50 and 100 characters on both sides, accept quotes, SQL-like text and scripts other than Latin,
 * and refuse control and separator characters and U+FFFD.
 */
#include "editor/HeadRules.h"

#include <QtTest>

// The rules a head's code and head meet before they are saved, on their own:
// lengths counted in characters, and the characters that break a line.
class HeadRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
};

void HeadRulesTest::problems_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("isCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");

    // Shared tail of every break message, appended after the kind's word and "code" or "head".
    const QString breaks = " may not contain a tab, a line break or another control character";
    // An empty text is the caller's to refuse, in its own words.
    QTest::newRow("empty code") << "Budget" << true << QString() << QString();
    // Exactly 50 passes, so the limit itself is allowed.
    QTest::newRow("code of 50") << "Budget" << true << QString(50, u'C') << QString();
    QTest::newRow("code of 51") << "Budget" << true << QString(51, u'C')
                                << "Budget code is longer than 50 characters";
    QTest::newRow("target code of 51") << "Target" << true << QString(51, u'C')
                                       << "Target code is longer than 50 characters";
    QTest::newRow("head of 100") << "Budget" << false << QString(100, u'H') << QString();
    QTest::newRow("head of 101") << "Target" << false << QString(101, u'H')
                                 << "Target head is longer than 100 characters";
    // Characters, as the server's column counts them: one beyond 16 bits is one, an accent another.
    QTest::newRow("code of 50 emoji") << "Budget" << true << QString("😀").repeated(50) << QString();
    // Each emoji is two UTF-16 units, so 50 of them, 100 units, pass; only the 51st character
    // fails.
    QTest::newRow("code of 51 emoji") << "Budget" << true << QString("😀").repeated(51)
                                      << "Budget code is longer than 50 characters";
    // An e with its combining accent counts as two characters, so 25 pairs make exactly 50.
    QTest::newRow("code of 25 letters with combining accents")
        << "Budget" << true << QString("e\u0301").repeated(25) << QString();
    // 26 pairs make 52 characters, two beyond the limit.
    QTest::newRow("code of 26 letters with combining accents")
        << "Budget" << true << QString("e\u0301").repeated(26) << "Budget code is longer than 50 characters";
    // Quotes, %, _ and backslashes are plain characters to these rules.
    QTest::newRow("quotes, wildcards and a statement")
        << "Budget" << false << "'; drop table budgetmaster; -- 50%_off \"x\" \\" << QString();
    QTest::newRow("Cyrillic, Arabic and Chinese") << "Budget" << false << "Бюджет ميزانية 预算" << QString();
    // U+200D, a format character, is not among the characters these rules refuse.
    QTest::newRow("zero-width joiner") << "Budget" << false << QString("👩\u200D💻 team") << QString();
    QTest::newRow("tab") << "Budget" << true << "A\tB" << "Budget code" + breaks;
    QTest::newRow("line feed") << "Budget" << false << "A\nB" << "Budget head" + breaks;
    QTest::newRow("carriage return") << "Target" << false << "A\rB" << "Target head" + breaks;
    // A NUL inside the text is refused; it does not end the text.
    QTest::newRow("zero") << "Budget" << true << QString("A") + QChar(0) + "B" << "Budget code" + breaks;
    // The literal is split in two so that B is not read as a further hex digit of \x7F.
    QTest::newRow("delete") << "Budget" << true << "A\x7F" "B" << "Budget code" + breaks;
    // U+0085, a C1 control, is refused like the ASCII controls.
    QTest::newRow("next line") << "Budget" << false << QString("A\u0085B") << "Budget head" + breaks;
    QTest::newRow("line separator") << "Budget" << false << QString("A\u2028B") << "Budget head" + breaks;
    QTest::newRow("paragraph separator") << "Budget" << true << QString("A\u2029B") << "Budget code" + breaks;
    // What stands where stored bytes were not UTF-8: saved, it would replace them unseen.
    QTest::newRow("replacement character in a code")
        << "Budget" << true << QString("MKT\uFFFD")
        << "Budget code holds a character that could not be read (shown as \uFFFD): type the code again as it should read";
    // A head that begins with the replacement character is refused too, not only one that ends
    // with it.
    QTest::newRow("replacement character in a head")
        << "Target" << false << QString("\uFFFDclairage")
        << "Target head holds a character that could not be read (shown as \uFFFD): type the head again as it should read";
    // Too long and broken: the length is told first.
    QTest::newRow("too long with a tab") << "Budget" << true << QString(51, u'C') + "\t"
                                         << "Budget code is longer than 50 characters";
}

void HeadRulesTest::problems()
{
    QFETCH(QString, word);
    QFETCH(bool, isCode);
    QFETCH(QString, text);
    QFETCH(QString, problem);

    // isCode chooses the rule, and with it the limit of 50 or 100; the word only shapes the
    // message.
    QCOMPARE(isCode ? HeadRules::codeProblem(word, text) : HeadRules::headProblem(word, text), problem);
}

QTEST_GUILESS_MAIN(HeadRulesTest)
#include "tst_headrules.moc"
