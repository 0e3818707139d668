/*
 * Drives the heads browser, frmMaster, through Qt Test as a user would: each test builds its own
 * BrowserFixture, fills the budgetmaster table, calls GridPopulate, and then types in txtsearch,
 * chooses in cboSearch or cboColNames, clicks optAscend or optDescend, or clicks the grid's
 * header. Results are read back from the FlexGrid by row and column, with row 0 as the header, so
 * the helpers below count data rows from 1. showsNoMatch reads the three signs of a failed search
 * together, so a test cannot pass on one sign alone. Several tests end by checking that the
 * fixture's prompter recorded no prompts, meaning no message stopped the user.
 */
#include "BrowserFixture.h"
#include "masters/frmMaster.h"
#include "platform/FlexGrid.h"
#include "platform/ReadableColour.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAccessible>
#include <QAction>
#include <QScopeGuard>
#include <QTestAccessibility>
#include <QtTest>

#include <algorithm>

namespace {

// Heads numbered 1, 2, … in the order given, each with its code.
QList<QStringList> headsWithCodes(const QStringList &codes)
{
    QList<QStringList> heads;
    for (qsizetype i = 0; i < codes.size(); ++i)
        heads << QStringList{QString::number(i + 1), codes[i], "Head of " + codes[i]};
    return heads;
}

// Texts of one column from row 1 to Rows() - 1, leaving out the header row 0; a grid of a header
// and three heads gives three texts.
QStringList column(const FlexGrid &grid, int col)
{
    QStringList texts;
    for (int row = 1; row < grid.Rows(); ++row)
        texts << grid.TextMatrix(row, col);
    return texts;
}

// What a user's choice of an entry does: the entry is selected and the combo's click runs.
void choose(QComboBox *combo, const QString &entry)
{
    const int index = combo->findText(entry);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for the user's own choices, so
    // it is emitted here to run whatever the form connects to a click in the combo.
    emit combo->activated(index);
}

void showActive(frmMaster &browser)
{
    browser.show();
    // Key clicks and focus checks only reach a window that is active, so every test that types or
    // clicks waits for it here first.
    QVERIFY(QTest::qWaitForWindowActive(&browser));
}

QString selectedId(const FlexGrid &grid)
{
    // The head's id, from column 0 of the current row, stays the same when a sort moves that head
    // to another row.
    return grid.TextMatrix(grid.Row(), 0);
}

void clickHeader(FlexGrid &grid, int col)
{
    // Grid column numbers count the fixed columns and the header's sections do not, so the fixed
    // count is subtracted; 4 pixels in from the section's start lands inside it rather than on its
    // border.
    const int x = grid.horizontalHeader()->sectionViewportPosition(col - grid.FixedCols()) + 4;
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 4));
}

// No match is told by colour, by a mark in the box and by the box's description, all together.
bool showsNoMatch(const QLineEdit &search)
{
    // Coloured means the box's text colour differs from the one the application palette gives this
    // widget.
    const bool coloured = search.palette().color(QPalette::Text) != QApplication::palette(&search).color(QPalette::Text);
    const QAction *mark = search.findChild<QAction *>("noMatchMark");
    const bool marked = mark && mark->isVisible();
    const bool described = search.accessibleDescription() == "No head matches the typed text";
    // Only a mixed state is logged; the function still returns false in that case.
    if (coloured != marked || coloured != described)
        qWarning("colour, mark and description disagree");
    return coloured && marked && described;
}

}

// Searching the browser's list by typing, and sorting it by a chosen column.
class SearchSortTest : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data twin runs once for every row that twin adds, and QFETCH or QTEST
    // reads that row's columns by name.
    void search_data();
    void search();
    void searchBeyondSixteenBitRowNumbers();
    void choosingSearchColumnEmptiesText();
    void enterMovesFocusOn();
    void sort_data();
    void sort();
    void namesInTheUsersLanguage_data();
    void namesInTheUsersLanguage();
    void directionClearsSortChoice();
    void searchColumnChosenAndRemembered();
    void sortKeepsSelectedHead_data();
    void sortKeepsSelectedHead();
    void headerClickSortsAndTurnsDirection_data();
    void headerClickSortsAndTurnsDirection();
    void listOpensReadyToSearch();
    void escapeKeepsTheListOpen_data();
    void escapeKeepsTheListOpen();
    void arrowKeysMoveTheSelection_data();
    void arrowKeysMoveTheSelection();
    void searchMovesTheCurrentCellOnce();
    void listAndSearchBoxNamed_data();
    void listAndSearchBoxNamed();
    void coloursReadableOnEveryPalette_data();
    void coloursReadableOnEveryPalette();
};

void SearchSortTest::search_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("columnChosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("order");     // codes in grid order afterwards
    QTest::addColumn<QString>("selected");      // the code selected, empty when none

    // letters is the order the heads are saved in and lettersSorted their order by code, which the
    // rows below expect after a search that sorted.
    const QStringList letters{"C30", "B25", "A10", "B20"};
    const QStringList lettersSorted{"A10", "B20", "B25", "C30"};
    // "b2" matches B20 and B25 without regard to case; B20 is selected because it comes first once
    // the list is sorted by code.
    QTest::newRow("text, first of two matches") << letters << true << "b2" << lettersSorted << "B20";
    QTest::newRow("text, lowest of three matches")
        << QStringList{"B27", "B25", "A10", "B20", "C30"} << true << "b2"
        << QStringList{"A10", "B20", "B25", "B27", "C30"} << "B20";
    QTest::newRow("numbers, first characters only")
        << QStringList{"200", "125", "100", "120"} << true << "12" << QStringList{"100", "120", "125", "200"} << "120";
    // Typed text that starts with blanks is expected to match only a cell equal to the rest of it:
    // "AB" matches, and "ABCD" does not.
    QTest::newRow("leading blanks, whole cell matches")
        << QStringList{"ABCD", "AB"} << true << "  ab" << QStringList{"AB", "ABCD"} << "AB";
    // With neither code equal to "AB" nothing is selected, and the expected order is the saved
    // one, which is already sorted.
    QTest::newRow("leading blanks, longer cell does not match")
        << QStringList{"ABCD", "ABX"} << true << "  ab" << QStringList{"ABCD", "ABX"} << "";
    // The sort puts numbers by value before text: the first row whose code
    // begins with the typed text is found in that order, whatever the codes.
    QStringList oneToTwenty;
    // Prepending 20, then 19, down to 1 leaves oneToTwenty as "1" to "20"; the reversed copy is
    // saved, so the search's sort has work to do.
    for (int code = 20; code >= 1; --code)
        oneToTwenty.prepend(QString::number(code));
    QStringList twentyToOne = oneToTwenty;
    std::reverse(twentyToOne.begin(), twentyToOne.end());
    // In value order the first code that starts with "5" is 5 itself, ahead of the 15 that text
    // order would not reach first anyway; the row with "2" likewise expects 2 rather than 20.
    QTest::newRow("numbers 1 to 20, typing 5") << twentyToOne << true << "5" << oneToTwenty << "5";
    QTest::newRow("numbers 1 to 20, typing 2") << twentyToOne << true << "2" << oneToTwenty << "2";
    QTest::newRow("numbers 1 to 20, typing 20") << twentyToOne << true << "20" << oneToTwenty << "20";
    // Sorted by value, 9 comes before 10 and the letters after both; typing "1" selects 10, the
    // only code that starts with 1.
    QTest::newRow("numbers and letters, typing 1")
        << QStringList{"B", "A", "10", "9"} << true << "1" << QStringList{"9", "10", "A", "B"} << "10";
    QTest::newRow("years and a text code, typing mk")
        << QStringList{"MKT-2026", "2025", "2024"} << true << "mk" << QStringList{"2024", "2025", "MKT-2026"}
        << "MKT-2026";
    QTest::newRow("text among numbers") << QStringList{"ZZ", "9", "5", "7"} << true << "zz"
                                        << QStringList{"5", "7", "9", "ZZ"} << "ZZ";
    QTest::newRow("text without digits is no 0") << QStringList{"AB", "9", "5", "7"} << true << "mk"
                                                 << QStringList{"5", "7", "9", "AB"} << "";
    // A search that finds nothing still sorts, so the expected order is the sorted one.
    QTest::newRow("no match keeps the sort") << letters << true << "x" << lettersSorted << "";
    // Without a search column, and with only blanks typed in the next row, no sort happens: the
    // order stays as saved.
    QTest::newRow("no column chosen") << letters << false << "b2" << letters << "";
    QTest::newRow("only blanks") << letters << true << "   " << letters << "";
    // An empty table is expected to leave one blank row under the header, so the column read back
    // is a single empty text.
    QTest::newRow("empty list") << QStringList{} << true << "b2" << QStringList{""} << "";
}

void SearchSortTest::search()
{
    QFETCH(QStringList, codes);
    QFETCH(bool, columnChosen);
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes(codes));
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);
    FlexGrid &grid = *browser.FlexMaster;
    // Taken before anything is typed, so a search that finds nothing can be checked to have left
    // the selection where it was.
    const QString headBefore = selectedId(grid);
    if (columnChosen)
        choose(browser.cboSearch, "Code");
    else
        browser.cboSearch->setCurrentIndex(-1);

    QTest::keyClicks(browser.txtsearch, typed);

    // QTEST compares with the "order" column of the current data row.
    QTEST(column(grid, 1), "order");
    // Only a chosen column and typed text that is not all blanks make a search; otherwise no
    // no-match is shown even though nothing is selected.
    const bool searched = columnChosen && !typed.trimmed().isEmpty();
    // A search that finds nothing says so, and leaves the head selected before selected.
    QCOMPARE(showsNoMatch(*browser.txtsearch), searched && selected.isEmpty());
    if (selected.isEmpty()) {
        QCOMPARE(selectedId(grid), headBefore);
        QCOMPARE(grid.Col(), 1);
    } else {
        // A match is scrolled to the top of the view and selected from column 1 to column 2, the
        // last of the three columns.
        QCOMPARE(grid.TextMatrix(grid.Row(), 1), selected);
        QCOMPARE(grid.TopRow(), grid.Row());
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(grid.ColSel(), 2);
    }
    // No message box was raised, not even for a search that finds nothing.
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void SearchSortTest::searchBeyondSixteenBitRowNumbers()
{
    BrowserFixture fixture;
    // The insert below builds numbers from digits: five copies of d joined give i from 1 to
    // 100000, for example digits 3, 9, 9, 9, 8 giving 39998 + 1 = 39999, and the filter keeps 1 to
    // 40000, so no recursive query is needed.
    fixture.setHeaders({"Id", "Code", "Head"});
    // Numbers from their digits: a recursion 40,000 deep is more than some servers allow.
    fixture.db().exec("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) "
                      "with d(x) as (select 0 union all select 1 union all select 2 union all select 3 union all "
                      "select 4 union all select 5 union all select 6 union all select 7 union all select 8 union all "
                      "select 9), n(i) as (select a.x * 10000 + b.x * 1000 + c.x * 100 + e.x * 10 + f.x + 1 "
                      "from d a, d b, d c, d e, d f) "
                      "select 1, i, 'C' || i, 'Head ' || i from n where i <= 40000");
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);
    choose(browser.cboSearch, "Code");

    // Typed in lower case; the match on "C39999" shows that the search ignores case here too.
    QTest::keyClicks(browser.txtsearch, "c39999");

    FlexGrid &grid = *browser.FlexMaster;
    QCOMPARE(grid.TextMatrix(grid.Row(), 1), QString("C39999"));
    QCOMPARE(grid.TextMatrix(grid.Row(), 0), QString("39999"));
    // The row found is past 32767, the largest signed 16-bit number, so the grid's row numbers
    // must hold more than that.
    QVERIFY(grid.Row() > 32767);
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void SearchSortTest::choosingSearchColumnEmptiesText()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    // Set without a search column chosen, so the text is there before the choice is made.
    browser.txtsearch->setText("MKT");

    choose(browser.cboSearch, "Head");

    // Choosing a search column empties the box.
    QCOMPARE(browser.txtsearch->text(), QString());
    browser.txtsearch->setText("kept");
    // Populating the grid again keeps both the typed text and the search column.
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    QCOMPARE(browser.txtsearch->text(), QString("kept"));
    QCOMPARE(browser.cboSearch->currentText(), QString("Head"));
}

void SearchSortTest::enterMovesFocusOn()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);

    browser.cboSearch->setFocus();
    // Return in the search-column combo passes the focus on to the search box.
    QTest::keyClick(browser.cboSearch, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), browser.txtsearch);

    browser.optAscend->setFocus();
    QTest::keyClick(browser.optAscend, Qt::Key_Return);
    // Return on a direction button also moves the focus on; the test only checks that the focus
    // left the button, that the browser stayed open and that the button stayed checked.
    QTRY_VERIFY(QApplication::focusWidget() != browser.optAscend);
    QVERIFY(browser.isVisible());
    QVERIFY(browser.optAscend->isChecked());
}

void SearchSortTest::sort_data()
{
    QTest::addColumn<QString>("thirdHeader");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("ids");

    // Codes B, C, A; heads zeta, alpha, Mid; currencies 3, 1, 2.
    QTest::newRow("head ascending") << "Currency" << "Head" << true << QStringList{"2", "3", "1"};
    // Heads zeta, alpha and Mid belong to ids 1, 2 and 3, so descending by head gives zeta 1, Mid
    // 3, alpha 2; Mid falling between the two lower-case heads shows that case is ignored.
    QTest::newRow("head descending") << "Currency" << "Head" << false << QStringList{"1", "3", "2"};
    // Currencies 3, 1, 2 for ids 1, 2, 3 sort ascending to id 2 with 1, id 3 with 2 and id 1 with
    // 3.
    QTest::newRow("numbers") << "Currency" << "Currency" << true << QStringList{"2", "3", "1"};
    // Both date rows expect the order of the codes in column 1, A, B, C for ids 3, 1, 2 or the
    // reverse, and not the order of the currencies that fill the third column.
    QTest::newRow("DATE sorts by column 1") << "Valid DATE" << "Valid DATE" << true << QStringList{"3", "1", "2"};
    QTest::newRow("date descending") << "Updated" << "Updated" << false << QStringList{"2", "1", "3"};
}

void SearchSortTest::sort()
{
    QFETCH(QString, thirdHeader);
    QFETCH(QString, chosen);
    QFETCH(bool, ascending);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head", thirdHeader});
    fixture.addHeads({{"1", "B", "zeta"}, {"2", "C", "alpha"}, {"3", "A", "Mid"}});
    // Gives ids 1, 2 and 3 the currencies 3, 1 and 2.
    fixture.db().exec("update budgetmaster set budcurid = case BudgetID when 1 then 3 when 2 then 1 else 2 end");
    frmMaster browser(fixture.session());
    browser.GridPopulate("Select BudgetId,BudgetCode,BudgetHead,budcurid from budgetmaster where CompanyID = 1 Order By BudgetId",
                         "budgetmaster", "");
    (ascending ? browser.optAscend : browser.optDescend)->click();

    // The direction is clicked first, so choosing the column sorts in that direction.
    choose(browser.cboColNames, chosen);

    QTEST(column(*browser.FlexMaster, 0), "ids");
    // No override cursor is left behind by the sort.
    QVERIFY(!QApplication::overrideCursor());
}

void SearchSortTest::namesInTheUsersLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("heads");      // in the order they are saved
    QTest::addColumn<QStringList>("sorted");     // by head, ascending
    QTest::addColumn<QStringList>("searches");   // "typed=head found", or "typed=" for none

    // Accents sort beside their letters here, so "e" finds eau, the first head that starts with E
    // or É, while "ec" and "éc" both find Éclairage.
    QTest::newRow("French: accents beside their letters")
        << "fr_FR" << QStringList{"Zinc", "Energie", "Éclairage", "Ölkosten", "Abonnement", "eau"}
        << QStringList{"Abonnement", "eau", "Éclairage", "Energie", "Ölkosten", "Zinc"}
        << QStringList{"e=eau", "ec=Éclairage", "éc=Éclairage", "EN=Energie", "o=Ölkosten", "z=Zinc", "x="};
    // Straße is expected after Strasse, and "straß" and "stras" each find their own head; Öl sorts
    // next to the O words, and "ol" finds it.
    QTest::newRow("German: ß as ss, Ö as O")
        << "de_DE" << QStringList{"Zucker", "Straße", "Öl", "Ofen", "Strasse", "Apfel"}
        << QStringList{"Apfel", "Ofen", "Öl", "Strasse", "Straße", "Zucker"}
        << QStringList{"o=Ofen", "öl=Öl", "ol=Öl", "stras=Strasse", "straß=Straße"};
    // In Swedish Å, Ä and Ö are letters of their own after Z, so "o" finds Oljud and "ö" finds
    // Ölkostnad instead of the two being treated as the same.
    QTest::newRow("Swedish: Å, Ä, Ö after Z")
        << "sv_SE" << QStringList{"Zink", "Ölkostnad", "Oljud", "Ärende", "Apa", "Åtgärd"}
        << QStringList{"Apa", "Oljud", "Zink", "Åtgärd", "Ärende", "Ölkostnad"}
        << QStringList{"o=Oljud", "ö=Ölkostnad", "ol=Oljud", "öl=Ölkostnad", "a=Apa", "ä=Ärende", "å=Åtgärd"};
    // ch is one letter after h in Czech, so "c" finds Cena and "h" finds Hrad, with Chata between
    // Hrad and Izba.
    QTest::newRow("Czech: ch after h")
        << "cs_CZ" << QStringList{"Chata", "Izba", "Hrad", "Cena"}
        << QStringList{"Cena", "Hrad", "Chata", "Izba"}
        << QStringList{"c=Cena", "ch=Chata", "h=Hrad"};
    QTest::newRow("Russian: Cyrillic before Latin")
        << "ru_RU" << QStringList{"Zinc", "Электричество", "аренда", "Бумага", "Ёлка", "Ель"}
        << QStringList{"аренда", "Бумага", "Ёлка", "Ель", "Электричество", "Zinc"}
        << QStringList{"б=Бумага", "А=аренда", "е=Ёлка", "ел=Ёлка", "z=Zinc"};
    // Under an English locale Latin heads come first, then Greek, then Cyrillic, whatever the case
    // of each.
    QTest::newRow("English: Cyrillic and Greek after Latin")
        << "en_GB" << QStringList{"Бумага", "Zinc", "Ωmega", "alpha"}
        << QStringList{"alpha", "Zinc", "Ωmega", "Бумага"}
        << QStringList{"ω=Ωmega", "a=alpha"};
    // Numbers by value before text; an accent, written as one letter or as a
    // combining mark, after the letter without it; Chinese, which the
    // collation alone orders, after the other scripts.
    QTest::newRow("numbers, accents and other scripts")
        << "en_GB" << QStringList{"10", "beta", "9", "中文", "Béta", "100", "e\u0301clair", "Eclair", "alpha"}
        << QStringList{"9", "10", "100", "alpha", "beta", "Béta", "Eclair", "e\u0301clair", "中文"}
        << QStringList{"b=beta", "bé=beta", "1=10", "ecl=Eclair", "中=中文", "x="};
}

// The list sorted by its head, by the sort list and by the header alike, and
// searched by it: in the order of the user's language, and the search finds
// the first head that begins with the typed letters, whatever their case or
// their accents where the language counts them as the same letter.
void SearchSortTest::namesInTheUsersLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, sorted);
    QFETCH(QStringList, searches);
    // The default locale is swapped for the data row's, and the guard puts back the one found here
    // even when a failed QCOMPARE returns early, so the other tests run under the usual locale.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QList<QStringList> rows;
    // Codes C1, C2 and so on keep the codes apart from the heads, so only the head column decides
    // the order.
    for (qsizetype i = 0; i < heads.size(); ++i)
        rows << QStringList{QString::number(i + 1), QStringLiteral("C%1").arg(i + 1), heads[i]};
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(rows);
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);
    FlexGrid &grid = *browser.FlexMaster;

    // The order is checked three ways: by the sort combo, then after header clicks on Code and
    // then on Head, which must end on the same order and show Head in the combo.
    choose(browser.cboColNames, "Head");
    QCOMPARE(column(grid, 2), sorted);
    clickHeader(grid, 1);
    clickHeader(grid, 2);
    QCOMPARE(browser.cboColNames->currentText(), QStringLiteral("Head"));
    QCOMPARE(column(grid, 2), sorted);

    choose(browser.cboSearch, "Head");
    for (const QString &search : searches) {
        // "e=eau" gives typed "e" and found "eau"; "x=" gives an empty found, meaning no head is
        // expected to match.
        const QString typed = search.section(u'=', 0, 0);
        const QString found = search.section(u'=', 1);
        // Each search starts from an empty box, so the typed letters do not build on the last
        // ones.
        browser.txtsearch->clear();
        // Letter by letter, as a keyboard of the language types them.
        for (const QChar letter : typed)
            QTest::sendKeyEvent(QTest::Click, browser.txtsearch, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        // A search by head finds its row in the order already sorted by head and does not sort
        // again.
        QCOMPARE(column(grid, 2), sorted);
        QCOMPARE(showsNoMatch(*browser.txtsearch), found.isEmpty());
        if (!found.isEmpty())
            QVERIFY2(grid.TextMatrix(grid.Row(), 2) == found, qPrintable(typed + " found " + grid.TextMatrix(grid.Row(), 2)));
    }
    QVERIFY(fixture.prompter().prompts().isEmpty());
}

void SearchSortTest::directionClearsSortChoice()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads({{"1", "B", "zeta"}, {"2", "C", "alpha"}, {"3", "A", "Mid"}});
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    choose(browser.cboColNames, "Code");
    QCOMPARE(column(*browser.FlexMaster, 1), (QStringList{"A", "B", "C"}));

    // Changing the direction empties the sort choice and does not sort again by itself: the codes
    // stay A, B, C until a column is chosen again.
    browser.optDescend->click();

    QCOMPARE(browser.cboColNames->currentIndex(), -1);
    QCOMPARE(browser.cboColNames->currentText(), QString());
    QCOMPARE(column(*browser.FlexMaster, 1), (QStringList{"A", "B", "C"}));
    choose(browser.cboColNames, "Code");
    // With Descending checked, choosing Code again gives C, B, A.
    QCOMPARE(column(*browser.FlexMaster, 1), (QStringList{"C", "B", "A"}));
    browser.optAscend->click();
    QCOMPARE(browser.cboColNames->currentIndex(), -1);
}

// The list opens ready to search by code; a user's own choice of column is
// kept for that user and company, and comes back when the list opens again.
void SearchSortTest::searchColumnChosenAndRemembered()
{
    BrowserFixture fixture;
    // The headers come with their field names, and Head is the second column here, so the opening
    // search column cannot be found from the column's position.
    fixture.setHeaders({"Id", "Head", "Budget Code"}, "budgetmaster", {"BudgetID", "BudgetHead", "BudgetCode"});
    fixture.addHeads({{"1", "R1", "Rent"}, {"2", "F1", "Fuel"}});
    // %1 takes the company id, so the same query serves both companies below.
    const QString headFirst = "Select BudgetId,BudgetHead,BudgetCode from budgetmaster where CompanyID = %1 Order By BudgetId";
    {
        frmMaster browser(fixture.session());
        browser.GridPopulate(headFirst.arg(1), "budgetmaster", "");
        QCOMPARE(browser.cboSearch->currentText(), QString("Budget Code"));
        showActive(browser);
        QTest::keyClicks(browser.txtsearch, "f");
        QCOMPARE(selectedId(*browser.FlexMaster), QString("2"));
        // The inner scope ends this browser before the next one opens, so the choice of Head has
        // to outlast the form that made it.
        choose(browser.cboSearch, "Head");
    }
    frmMaster reopened(fixture.session());
    reopened.GridPopulate(headFirst.arg(1), "budgetmaster", "");
    QCOMPARE(reopened.cboSearch->currentText(), QString("Head"));

    // For company 2 no choice was made, so the search column opens again at Budget Code.
    fixture.session().gintCompanyId = 2;
    frmMaster otherCompany(fixture.session());
    otherCompany.GridPopulate(headFirst.arg(2), "budgetmaster", "");
    QCOMPARE(otherCompany.cboSearch->currentText(), QString("Budget Code"));
}

void SearchSortTest::sortKeepsSelectedHead_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("sort combo") << "sort combo";
    QTest::newRow("sort combo, descending") << "descending";
    QTest::newRow("header click") << "header";
    QTest::newRow("search sort, no match") << "search";
}

// Rows move under a sort; the head selected before stays selected and in
// view, so that Edit, Delete and Preview still act on it.
void SearchSortTest::sortKeepsSelectedHead()
{
    QFETCH(QString, way);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    QStringList codes;
    // 7 and 200 have no common factor, so i * 7 % 200 takes each of 0 to 199 once (i = 1 gives
    // K007, i = 2 gives K014), and three zero-padded digits make text order match number order.
    for (int i = 0; i < 200; ++i)
        codes << QString("K%1").arg(i * 7 % 200, 3, 10, QChar('0'));
    fixture.addHeads(headsWithCodes(codes));
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
    showActive(browser);
    FlexGrid &grid = *browser.FlexMaster;
    // Row 3 at the top-left leaves it on screen before the sort, so the checks below show that the
    // sort moved the head and then scrolled it back into view.
    grid.setRow(3);
    grid.setTopRow(1);
    const QString head = selectedId(grid);

    if (way == "sort combo") {
        choose(browser.cboColNames, "Code");
    } else if (way == "descending") {
        browser.optDescend->click();
        choose(browser.cboColNames, "Head");
    } else if (way == "header") {
        clickHeader(grid, 1);
    } else {
        // "zz" matches no code, but typing still sorts the list by code, so the head moves all the
        // same.
        QTest::keyClicks(browser.txtsearch, "zz");
    }

    // The head has moved off row 3, and its id shows that the selection followed it.
    QVERIFY(grid.Row() != 3);
    QCOMPARE(selectedId(grid), head);
    // The head is scrolled to the top of the view and selected from column 1 to the last column,
    // as a search match is.
    QCOMPARE(grid.TopRow(), grid.Row());
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.ColSel(), grid.Cols() - 1);
}

void SearchSortTest::headerClickSortsAndTurnsDirection_data()
{
    // Steps: "h<column>" a click on that header, "descending" a click on that
    // button, "search:<text>" typing in the search box (which sorts by code).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("sortColumn");

    // Codes B, C, A; heads zeta, alpha, Mid; the currency column has no header in the sort list.
    QTest::newRow("first click, ascending shown") << QStringList{"h2"} << QStringList{"2", "3", "1"} << false << "Head";
    // Descending is clicked before the header, so the first click sorts Head downwards: zeta 1,
    // Mid 3, alpha 2.
    QTest::newRow("first click, descending shown")
        << QStringList{"descending", "h2"} << QStringList{"1", "3", "2"} << true << "Head";
    QTest::newRow("second click turns it round") << QStringList{"h2", "h2"} << QStringList{"1", "3", "2"} << true
                                                 << "Head";
    QTest::newRow("third click turns it back") << QStringList{"h2", "h2", "h2"} << QStringList{"2", "3", "1"} << false
                                               << "Head";
    // Head descending, then a click on Code keeps descending: C 2, B 1, A 3.
    QTest::newRow("another header keeps the direction")
        << QStringList{"h2", "h2", "h1"} << QStringList{"2", "1", "3"} << true << "Code";
    // The search sorts by code ascending (A 3, B 1, C 2), and the click on the currency header
    // leaves that order and leaves Head in the combo.
    QTest::newRow("a column the sort list does not name")
        << QStringList{"h2", "search:C", "h3"} << QStringList{"3", "1", "2"} << false << "Head";
}

// A header click sorts by its column as the sort combo does, in the direction
// the buttons show, and says so in the combo; a click on the same header again
// turns the direction round. A column the sort list does not name is not sorted by.
void SearchSortTest::headerClickSortsAndTurnsDirection()
{
    QFETCH(QStringList, steps);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads({{"1", "B", "zeta"}, {"2", "C", "alpha"}, {"3", "A", "Mid"}});
    fixture.db().exec("update budgetmaster set budcurid = case BudgetID when 1 then 3 when 2 then 1 else 2 end");
    frmMaster browser(fixture.session());
    browser.GridPopulate("Select BudgetId,BudgetCode,BudgetHead,budcurid from budgetmaster where CompanyID = 1 Order By BudgetId",
                         "budgetmaster", "");
    showActive(browser);
    FlexGrid &grid = *browser.FlexMaster;
    // No entry of the sort combo carries column 3, the currency column, as its data.
    QCOMPARE(browser.cboColNames->findData(3), -1);

    // mid(7) drops the seven letters of "search:", and mid(1) drops the "h" before the column
    // number.
    for (const QString &step : steps) {
        if (step == "descending")
            browser.optDescend->click();
        else if (step.startsWith("search:"))
            QTest::keyClicks(browser.txtsearch, step.mid(7));
        else
            clickHeader(grid, step.mid(1).toInt());
    }

    // Each expected value is read from the current data row by QTEST.
    QTEST(column(grid, 0), "ids");
    QTEST(browser.optDescend->isChecked(), "descending");
    QTEST(browser.cboColNames->currentText(), "sortColumn");
    QVERIFY(fixture.prompter().prompts().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
}

// The list opens, every time, with the focus in the search box: the first
// keys typed search by the code, and the search column stays as it was.
void SearchSortTest::listOpensReadyToSearch()
{
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes({"A10", "B20", "B25", "C30"}));
    frmMaster browser(fixture.session());
    // The same browser is populated and shown twice; both openings must put the focus in the
    // search box.
    for (const QString &typed : QStringList{"b2", "c3"}) {
        browser.GridPopulate(BrowserFixture::budgetQuery(), "budgetmaster", "");
        showActive(browser);
        // Keys are sent to whatever has the focus, as a user's typing would be.
        QCOMPARE(QApplication::focusWidget(), browser.txtsearch);

        QTest::keyClicks(QApplication::focusWidget(), typed);

        QCOMPARE(browser.txtsearch->text(), typed);
        QCOMPARE(browser.cboSearch->currentText(), QString("Code"));
        const FlexGrid &grid = *browser.FlexMaster;
        // "b2" finds B20 and "c3" finds C30, which the expected code builds by upper-casing and
        // adding "0"; the check on the text also shows the box started empty on the second
        // opening, with "b2" gone.
        QCOMPARE(grid.TextMatrix(grid.Row(), 1), typed.toUpper() + "0");
        // Closed from the list, as a user would leave it.
        browser.FlexMaster->setFocus();
        // The list has the focus when Close is clicked, so the next opening cannot just keep the
        // focus where it was.
        browser.CmdClose->click();
        QVERIFY(!browser.isVisible());
    }
}

void SearchSortTest::escapeKeepsTheListOpen_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("searchText");

    // Escape empties the search box only when the box has the focus; with any other control
    // focused, "b2" stays.
    QTest::newRow("search box: emptied") << "txtsearch" << "";
    QTest::newRow("list") << "FlexMaster" << "b2";
    QTest::newRow("search column") << "cboSearch" << "b2";
    QTest::newRow("a button") << "cmdnew" << "b2";
}

// The list lives until Close: Escape closes nothing, and in the search box it empties the text.
void SearchSortTest::escapeKeepsTheListOpen()
{
    QFETCH(QString, focus);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes({"A10", "B20", "B25", "C30"}));
    frmMaster browser(fixture.session());
    // openBudgetList returns whether the list opened.
    QVERIFY(BrowserFixture::openBudgetList(browser));
    // "b2" selects B20, which is id 2 since the heads are numbered in the order A10, B20, B25,
    // C30.
    QTest::keyClicks(browser.txtsearch, "b2");
    auto *control = browser.findChild<QWidget *>(focus);
    QVERIFY(control);
    control->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), control);

    QTest::keyClick(control, Qt::Key_Escape);

    QVERIFY(browser.isVisible());
    // result stays 0 after Escape, and the browser stays visible.
    QCOMPARE(browser.result(), 0);
    QTEST(browser.txtsearch->text(), "searchText");
    // Emptying the search box does not move the selection off B20.
    QCOMPARE(selectedId(*browser.FlexMaster), QString("2"));
}

void SearchSortTest::arrowKeysMoveTheSelection_data()
{
    QTest::addColumn<QString>("action");

    QTest::newRow("opened") << "open";
    QTest::newRow("searched") << "search";
    QTest::newRow("sorted by the combo") << "sort";
    QTest::newRow("sorted by a header") << "header";
    QTest::newRow("new head saved") << "save";
}

// Whatever put the selection where it is, the current cell is in a shown
// column of the selected row: Up and Down move from there at once.
void SearchSortTest::arrowKeysMoveTheSelection()
{
    QFETCH(QString, action);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes({"C30", "B25", "A10", "B20"}));
    // The session's master query is set before the browser is made, for the case that saves a new
    // head.
    fixture.session().browser.gstrMasterSql = BrowserFixture::budgetQuery();
    frmMaster browser(fixture.session());
    QVERIFY(BrowserFixture::openBudgetList(browser));
    FlexGrid &grid = *browser.FlexMaster;

    if (action == "search") {
        QTest::keyClicks(browser.txtsearch, "b2");
    } else if (action == "sort") {
        choose(browser.cboColNames, "Code");
    } else if (action == "header") {
        clickHeader(grid, 2);
    } else if (action == "save") {
        fixture.db().exec("insert into budgetmaster (CompanyID, BudgetID, BudgetCode, BudgetHead) "
                          "values (1, 9, 'TRV', 'Travel')");
        // "N" marks the refresh as a new head, for RefreshMasterRow to place the Travel row added
        // with id 9.
        fixture.session().browser.GStrMasterNewEditFlag = "N";
        RefreshMasterRow(fixture.session(), grid, "BudgetID = 9", 9);
    }
    const int row = grid.Row();
    const QString head = selectedId(grid);
    // The selected row must have a row above it, so Up has somewhere to go.
    QVERIFY(row > grid.FixedRows());
    QCOMPARE(grid.Col(), 1);
    // The view's own current index, not just the grid's Col, must be in shown column 1, so the
    // arrow keys start from the selected row.
    QCOMPARE(grid.currentIndex().column(), 1);
    grid.setFocus();
    QTRY_VERIFY(grid.hasFocus());

    // Up then Down must land back on the same head, showing each key moved exactly one row.
    QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.Row(), row - 1);
    QVERIFY(selectedId(grid) != head);
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(grid.Row(), row);
    QCOMPARE(selectedId(grid), head);
}

// Typing in the search box moves the list's current cell at most once a key,
// and a screen reader hears no move of it as the focus while the search box has it.
void SearchSortTest::searchMovesTheCurrentCellOnce()
{
    // Accessibility events are recorded for QTestAccessibility to read.
    QTestAccessibility::initialize();
    QAccessible::setActive(true);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes({"C30", "B25", "A10", "B20"}));
    frmMaster browser(fixture.session());
    QVERIFY(BrowserFixture::openBudgetList(browser));
    QTRY_COMPARE(QApplication::focusWidget(), browser.txtsearch);
    FlexGrid &grid = *browser.FlexMaster;
    // Counts every move of the grid's current cell while the test types.
    QSignalSpy moves(grid.selectionModel(), &QItemSelectionModel::currentChanged);
    // Counts only focus events raised for the grid itself, leaving out the search box's own
    // events.
    const auto gridFocusEvents = [&grid] {
        const QList<QAccessibleEvent *> events = QTestAccessibility::events();
        return std::count_if(events.cbegin(), events.cend(), [&grid](const QAccessibleEvent *event) {
            return event->type() == QAccessible::Focus && event->object() == &grid;
        });
    };
    QTestAccessibility::clearEvents();

    // "b" already finds B20 in the sorted order A10, B20, B25, C30, and "b2" finds it again, so
    // the second key must not move the cell again.
    QTest::keyClicks(browser.txtsearch, "b2");   // B20, then B20 again

    QCOMPARE(moves.size(), 1);
    QCOMPARE(grid.TextMatrix(grid.Row(), 1), QString("B20"));
    QCOMPARE(grid.currentIndex().column(), 1);
    // The move count above holds on every platform; what a screen reader hears is only checked
    // where accessibility is active.
    if (!QAccessible::isActive())
        QSKIP("No accessibility bridge on this platform: what a screen reader hears cannot be seen");
    QCOMPARE(gridFocusEvents(), 0);

    // In the list itself each move is the user's, and heard.
    grid.setFocus();
    // Once the list has the focus, a Down key must be announced as a focus change on the grid.
    QTRY_VERIFY(grid.hasFocus());
    QTestAccessibility::clearEvents();
    QTest::keyClick(&grid, Qt::Key_Down);
    QVERIFY(gridFocusEvents() > 0);
    QTestAccessibility::clearEvents();
}

void SearchSortTest::listAndSearchBoxNamed_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("listName");

    QTest::newRow("budget heads") << "budgetmaster" << "Budget heads";
    QTest::newRow("target heads") << "targetmaster" << "Target heads";
}

// A screen reader names the list by the heads it holds, and the search box for
// what it takes rather than by its frame's title.
void SearchSortTest::listAndSearchBoxNamed()
{
    QFETCH(QString, table);
    BrowserFixture fixture;
    // The table name is what changes between rows, and the list's accessible name is expected to
    // follow it.
    fixture.setHeaders({"Id", "Code", "Head"}, table);
    fixture.addHeads(headsWithCodes({"A10", "B20"}));
    frmMaster browser(fixture.session());
    browser.GridPopulate(BrowserFixture::budgetQuery(), table, "");

    // queryAccessibleInterface gives the interface whose Name a screen reader reads.
    QTEST(QAccessible::queryAccessibleInterface(browser.FlexMaster)->text(QAccessible::Name), "listName");
    QCOMPARE(QAccessible::queryAccessibleInterface(browser.txtsearch)->text(QAccessible::Name), QString("Search text"));
}

void SearchSortTest::coloursReadableOnEveryPalette_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");

    // The default row uses the desktop's own Base and Text colours; the others use fixed dark,
    // light and blue palettes.
    QTest::newRow("default") << QApplication::palette().color(QPalette::Base)
                             << QApplication::palette().color(QPalette::Text);
    QTest::newRow("dark") << QColor(0x2b, 0x2b, 0x2b) << QColor(0xee, 0xee, 0xee);
    QTest::newRow("high contrast, dark") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("high contrast, light") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("dark blue") << QColor(0x00, 0x00, 0x80) << QColor(Qt::yellow);
}

// The colours that mean something reach the 4.5:1 that text needs on the
// desktop's palette: the search text that matches nothing, a line in another currency.
void SearchSortTest::coloursReadableOnEveryPalette()
{
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    const QPalette before = QApplication::palette();
    // The guard puts back the application palette even when a check fails, so the next test is not
    // run in these colours.
    const auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
    QPalette palette = before;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    QApplication::setPalette(palette);
    BrowserFixture fixture;
    fixture.setHeaders({"Id", "Code", "Head"});
    fixture.addHeads(headsWithCodes({"A10", "B20"}));
    frmMaster browser(fixture.session());
    QVERIFY(BrowserFixture::openBudgetList(browser));

    QTest::keyClicks(browser.txtsearch, "zz");

    QVERIFY(showsNoMatch(*browser.txtsearch));
    const QPalette shown = browser.txtsearch->palette();
    // 4.5 is the contrast ratio that WCAG asks of normal text, here for the no-match colour
    // against the box's base.
    QVERIFY(ReadableColour::contrast(shown.color(QPalette::Text), shown.color(QPalette::Base)) >= 4.5);
    // The colour for another currency comes from ReadableColour::against for this base; it must
    // reach the same ratio and differ from the normal text colour.
    const QColor otherCurrency = ReadableColour::against(QColor(0xb3, 0x4d, 0x00), base);
    QVERIFY(ReadableColour::contrast(otherCurrency, base) >= 4.5);
    QVERIFY(otherCurrency != text);

    // Two backspaces empty "zz", and "b" then matches B20, so every sign of no match has to go.
    QTest::keyClick(browser.txtsearch, Qt::Key_Backspace);
    QTest::keyClick(browser.txtsearch, Qt::Key_Backspace);
    QTest::keyClicks(browser.txtsearch, "b");
    QVERIFY(!showsNoMatch(*browser.txtsearch));
}

// QTEST_MAIN creates the QApplication and runs each private slot in turn, each _data slot before
// its test.
QTEST_MAIN(SearchSortTest)
#include "tst_searchsort.moc"
