/*
 * Tests FlexGrid with Qt Test. Each case builds a grid through fill or fillForSort, then checks it
 * through TextMatrix, Rows and Cols and through the view's model, header, selection model and
 * signals. With one fixed row, that row is shown as the view's header line, so grid row r is model
 * row r - 1, and the checks convert between the two numberings. Errors are checked by their number
 * through errorNumber. Sorting and FindRow are checked against their rule written out again here,
 * over thousands of random rows. Widths are checked in twips against the header's pixel sizes at
 * the widget's logical DPI.
 */
#include "base/AppError.h"
#include "base/TextConversion.h"
#include "platform/FlexGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCollator>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <functional>

namespace {

// A grid with a header row and no fixed column, its rows given cell by cell.
void fill(FlexGrid &grid, const QList<QStringList> &rows)
{
    // Row 0 becomes the header line and every column holds data, so the model sees rows.size() - 1
    // rows, as fixedRowIsTheHeaderLine checks.
    grid.setFixedCols(0);
    grid.setFixedRows(1);
    // The column count comes from the first row only; rows.value(0) gives an empty list when rows
    // is empty. A later row with more cells than the first would make setTextMatrix raise an
    // out-of-range error.
    grid.setCols(int(rows.value(0).size()));
    grid.setRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(r, c, rows[r][c]);
}

// Texts of one column from row 0 down, header included, so callers compare against lists that
// start with the header text.
QStringList column(const FlexGrid &grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, col);
    return texts;
}

// Texts of one grid row across every column; for r 0 this is the header line.
QStringList row(const FlexGrid &grid, int r)
{
    QStringList texts;
    for (int c = 0; c < grid.Cols(); ++c)
        texts << grid.TextMatrix(r, c);
    return texts;
}

// Runs action and returns the number of the AppError it throws, or 0 when it returns normally.
// Exceptions of any other type are not caught here and pass on to the test framework.
int errorNumber(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.number();
    }
    return 0;
}

// Rows "id\tfirst key\tsecond key" under a header, for sorting.
void fillForSort(FlexGrid &grid, const QStringList &lines)
{
    // Three header cells set the grid to three columns. Lines with fewer tab-separated parts leave
    // the rest of their row empty. The header text in column 1 is checked to stay in row 0, so a
    // sort that touched the fixed row would show.
    QList<QStringList> rows { { QStringLiteral("id"), QStringLiteral("zzz header"), QString() } };
    for (const QString &line : lines)
        rows << line.split(u'\t');
    fill(grid, rows);
}

// Rows "number\tcode\tcode" of one to three random pieces each.
QStringList randomLines(const QStringList &pieces, int rows, quint32 seed)
{
    // A fixed seed gives the same lines on every run, so any failure can be reproduced.
    QRandomGenerator random(seed);
    const auto code = [&] {
        QString text;
        // bounded(1, 4) excludes its upper bound, so a code has 1 to 3 pieces, each picked from
        // the whole list; for example, pieces "a" and "10" can give "10a10".
        for (int piece = random.bounded(1, 4); piece > 0; --piece)
            text += pieces.at(random.bounded(int(pieces.size())));
        return text;
    };
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        // The first code is drawn in its own statement because the operands of + are unsequenced,
        // so two code() calls in one expression could run in either order and change the lines a
        // seed gives.
        const QString first = code();
        // The row number as id is unique, so the sort tests can follow each row through the sort
        // by its first cell.
        lines << QString::number(r) + u'\t' + first + u'\t' + code();
    }
    return lines;
}

}

// Each private slot is a Qt Test case. A slot ending in _data builds a table, and the slot of the
// same name runs once per table row, reading that row with QFETCH or QTEST.
class TestFlexGrid : public QObject
{
    Q_OBJECT

private slots:
    void resizeKeepsCellsAndEmptiesNewOnes_data();
    void resizeKeepsCellsAndEmptiesNewOnes();
    void fixedRowIsTheHeaderLine();
    void cellsKeepTheirText_data();
    void cellsKeepTheirText();
    void indexesOutOfRangeRaise_data();
    void indexesOutOfRangeRaise();
    void addItemSplitsAtTabs_data();
    void addItemSplitsAtTabs();
    void clearEmptiesEveryCell();
    void rewrittenCellsKeepEveryRow();
    void sortOrdersDataRows_data();
    void sortOrdersDataRows();
    void sortAgainOnlyAfterAChange_data();
    void sortAgainOnlyAfterAChange();
    void sortKeepsRowAndSelectionNumbers();
    void sortFollowsTheRuleOnManyRows_data();
    void sortFollowsTheRuleOnManyRows();
    void findRowFollowsChanges_data();
    void findRowFollowsChanges();
    void findRowIsTheFirstMatchingRow_data();
    void findRowIsTheFirstMatchingRow();
    void selectionFollowsRowColAndColSel();
    void userMovesTheCurrentCell();
    void colWidthIsInTwips();
    void userDraggedWidthIsTheColWidth();
    void redrawOffDefersToOneReset();
    void topRowScrollsTheView();
    void mouseKeysAndDoubleClickReachTheWindow();
};

void TestFlexGrid::resizeKeepsCellsAndEmptiesNewOnes_data()
{
    // Sizes count the header line: "header only, one column" leaves no data rows in the model.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("grow both") << 5 << 4;
    QTest::newRow("fewer rows, then back") << 2 << 3;
    QTest::newRow("fewer columns, then back") << 3 << 1;
    QTest::newRow("header only, one column") << 1 << 1;
}

// Cells cut off by a smaller grid must not come back when it grows again.
void TestFlexGrid::resizeKeepsCellsAndEmptiesNewOnes()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    FlexGrid grid;
    fill(grid, { { "h0", "h1", "h2" }, { "a0", "a1", "a2" }, { "b0", "b1", "b2" } });

    grid.setRows(rows);
    grid.setCols(cols);
    // The model leaves out the fixed row, so it reports rows - 1 rows, for example 0 for the
    // header-only case.
    QCOMPARE(grid.model()->rowCount(), rows - 1);
    QCOMPARE(grid.model()->columnCount(), cols);
    // Growing back to at least 3 by 3 brings any cut cells back into range, so the loop below can
    // check that they came back empty.
    grid.setRows(std::max(rows, 3));
    grid.setCols(std::max(cols, 3));

    const QList<QStringList> before { { "h0", "h1", "h2" }, { "a0", "a1", "a2" }, { "b0", "b1", "b2" } };
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) {
            // A cell keeps its text only if it lay inside both the smaller size and the original 3
            // by 3. For 2 by 3, row 2 was cut and must read empty; for 5 by 4, rows 3 and 4 and
            // column 3 are new and must be empty.
            const bool kept = r < std::min(rows, 3) && c < std::min(cols, 3);
            QCOMPARE(grid.TextMatrix(r, c), kept ? before[r][c] : QString());
        }
}

void TestFlexGrid::fixedRowIsTheHeaderLine()
{
    FlexGrid grid;
    fill(grid, { { "Code", "Head" }, { "B1", "Rent" } });
    const QAbstractItemModel *model = grid.model();
    // With one fixed row the model holds only the data row. The header texts come back as header
    // data, so model column 1 shows "Head" and model row 0 is grid row 1.
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Head"));
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("B1"));
    QVERIFY(!grid.horizontalHeader()->isHidden());

    // Dropping the fixed row moves the header line into the model as row 0 and hides the header
    // view.
    grid.setFixedRows(0);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Head"));
    QVERIFY(grid.horizontalHeader()->isHidden());
}

void TestFlexGrid::cellsKeepTheirText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("Budget head");
    QTest::newRow("blanks kept") << QStringLiteral("  padded  ");
    // 70000 is above 65535, the largest count 16 bits can hold.
    QTest::newRow("longer than a length unit") << QString(70000, u'x');
    // U+20AC lies above 0xFF, so this text cannot be held as one byte per character.
    QTest::newRow("beyond Latin-1, longer than a length unit") << QString(70000, QChar(0x20AC));
    // 0xFFFF is the largest value a UTF-16 unit holds. "after" follows it, so the whole text must
    // come back, not just its first unit.
    QTest::newRow("highest unit inside") << QString(QChar(0xFFFF)) + QStringLiteral("after");
    // A four-byte UTF-8 sequence decodes to two QChar units, a surrogate pair that must stay
    // together.
    QTest::newRow("outside the basic plane") << QString::fromUtf8("\xF0\x9F\x98\x80 smile");
}

// A cell's text, whatever it holds, must neither change nor spill into its neighbours.
void TestFlexGrid::cellsKeepTheirText()
{
    QFETCH(QString, text);
    FlexGrid grid;
    fill(grid, { { "h0", "h1", "h2" }, { "left", "", "right" } });
    // Column 1 starts empty between two filled neighbours, so any spill into column 0 or 2 would
    // change their text.
    grid.setTextMatrix(1, 1, text);
    QCOMPARE(row(grid, 1), QStringList({ "left", text, "right" }));
    // Emptying the right neighbour afterwards must leave the middle cell's text untouched.
    grid.setTextMatrix(1, 2, QString());
    QCOMPARE(row(grid, 1), QStringList({ "left", text, "" }));
}

void TestFlexGrid::indexesOutOfRangeRaise_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("row below 0") << -1 << 0;
    // Rows is 3 here (the header and two data rows), so 3 is one past the last row; likewise Cols
    // is 2.
    QTest::newRow("row Rows") << 3 << 0;
    QTest::newRow("col below 0") << 0 << -1;
    QTest::newRow("col Cols") << 0 << 2;
}

void TestFlexGrid::indexesOutOfRangeRaise()
{
    QFETCH(int, row);
    QFETCH(int, col);
    FlexGrid grid;
    fill(grid, { { "h0", "h1" }, { "a", "b" }, { "c", "d" } });
    // The error number that the grid's AppError carries when an index is out of range.
    const int subscriptOutOfRange = 381;
    QCOMPARE(errorNumber([&] { grid.TextMatrix(row, col); }), subscriptOutOfRange);
    QCOMPARE(errorNumber([&] { grid.setTextMatrix(row, col, "x"); }), subscriptOutOfRange);
    // Row setters are tried only when the column is valid, so the error can come only from the
    // row; the column setters below are tried only when the row is 0.
    if (col == 0) {
        QCOMPARE(errorNumber([&] { grid.setRow(row); }), subscriptOutOfRange);
        QCOMPARE(errorNumber([&] { grid.setTopRow(row); }), subscriptOutOfRange);
    }
    if (row == 0) {
        QCOMPARE(errorNumber([&] { grid.setCol(col); }), subscriptOutOfRange);
        QCOMPARE(errorNumber([&] { grid.setColSel(col); }), subscriptOutOfRange);
        QCOMPARE(errorNumber([&] { grid.setColWidth(col, 100); }), subscriptOutOfRange);
    }
    // No failed call may have written anything, so column 0 still holds exactly its fill.
    QCOMPARE(column(grid, 0), QStringList({ "h0", "a", "c" }));
}

void TestFlexGrid::addItemSplitsAtTabs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("cells");
    QTest::newRow("one per column") << "7\tB7\tRent" << QStringList { "7", "B7", "Rent" };
    // Missing parts leave their cells empty.
    QTest::newRow("fewer parts") << "7" << QStringList { "7", "", "" };
    QTest::newRow("empty part") << "7\t\tRent" << QStringList { "7", "", "Rent" };
    QTest::newRow("trailing tab") << "7\tB7\t" << QStringList { "7", "B7", "" };
    // Parts beyond the last column are dropped without raising.
    QTest::newRow("more parts than columns") << "7\tB7\tRent\textra" << QStringList { "7", "B7", "Rent" };
    QTest::newRow("empty text") << "" << QStringList { "", "", "" };
}

void TestFlexGrid::addItemSplitsAtTabs()
{
    QFETCH(QString, text);
    QFETCH(QStringList, cells);
    FlexGrid grid;
    fill(grid, { { "Id", "Code", "Head" }, { "1", "B1", "Fuel" } });
    // rowsInserted is watched to check that AddItem inserts exactly one row into the model.
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);

    grid.AddItem(text);

    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(row(grid, 2), cells);
    QCOMPARE(row(grid, 1), QStringList({ "1", "B1", "Fuel" }));
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first inserted model row: model row 1 is grid row 2,
    // because the header row is not in the model.
    QCOMPARE(inserted.first().at(1).toInt(), 1);
}

void TestFlexGrid::clearEmptiesEveryCell()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code" }, { "1", "B1" }, { "2", "B2" } });
    grid.Clear();
    // Clear empties the texts but keeps the size: the grid still has 3 rows by 2 columns.
    QCOMPARE(grid.Rows(), 3);
    QCOMPARE(grid.Cols(), 2);
    for (int c = 0; c < grid.Cols(); ++c)
        QCOMPARE(column(grid, c), QStringList({ "", "", "" }));
    // The header line is emptied too, so the model's header data reads empty.
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QString());
}

// Cells rewritten again and again, in Latin-1 and beyond, longer and shorter,
// while rows go and come back: every row keeps exactly its last texts.
void TestFlexGrid::rewrittenCellsKeepEveryRow()
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(300);
    // expected mirrors every cell; QStringList(3) is three empty strings, matching the new grid.
    QList<QStringList> expected(300, QStringList(3));
    for (int pass = 0; pass < 40; ++pass) {
        for (int r = 0; r < grid.Rows(); ++r) {
            // Each pass writes one cell per row and moves the column along, so every cell is
            // rewritten many times over the 40 passes.
            const int c = (r + pass) % 3;
            // The text repeats 1 + (r * pass) % 7 times, so lengths rise and fall between passes,
            // and odd passes append U+20AC, switching between Latin-1 and wider text. For example,
            // r 5 at pass 3 gives (15 % 7) + 1 = 2 copies of "5 3 " plus U+20AC.
            const QString text = QStringLiteral("%1 %2 ").arg(r).arg(pass).repeated(1 + (r * pass) % 7)
                + (pass % 2 ? QString(QChar(0x20AC)) : QString());
            grid.setTextMatrix(r, c, text);
            expected[r][c] = text;
        }
        // Halfway through, rows 100 to 299 are cut and grown again, so they must read empty until
        // later passes write them; the expected rows are emptied to match.
        if (pass == 20) {
            grid.setRows(100);
            grid.setRows(300);
            for (int r = 100; r < 300; ++r)
                expected[r] = QStringList(3);
        }
    }
    for (int r = 0; r < grid.Rows(); ++r)
        QCOMPARE(row(grid, r), expected[r]);
}

void TestFlexGrid::sortOrdersDataRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("colSel");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("ids");

    // Each table row gives the lines, Col, ColSel and Sort, then the ids in their expected order.
    // The table rows here show Sort 1 sorting ascending, 2 descending and 0 leaving the order
    // alone.
    QTest::newRow("numbers by value") << QStringList { "a\t10", "b\t9", "c\t100", "d\t-3" } << 1 << 1 << 1
                                      << QStringList { "d", "b", "a", "c" };
    QTest::newRow("numbers by value, descending") << QStringList { "a\t10", "b\t9", "c\t100" } << 1 << 1 << 2
                                                  << QStringList { "c", "a", "b" };
    // Only a cell that is wholly a number counts as one. Here ".5", "+2", " 7 " and "1e2" sort by
    // value (0.5, 2, 7, 100). The text cells "", "1,5" and "5a" follow them in collation order.
    QTest::newRow("whole cells only are numbers")
        << QStringList { "a\t5a", "b\t 7 ", "c\t1e2", "d\t+2", "e\t", "f\t.5", "g\t1,5" } << 1 << 1 << 1
        << QStringList { "f", "d", "b", "c", "e", "g", "a" };
    // Ascending puts the numbers 1 and 2 before the text A and B. Descending (the next row) turns
    // every comparison round, so the text comes first, as B then A.
    QTest::newRow("numbers before text") << QStringList { "a\tB", "b\t2", "c\tA", "d\t1" } << 1 << 1 << 1
                                         << QStringList { "d", "b", "c", "a" };
    QTest::newRow("numbers after text, descending") << QStringList { "a\tB", "b\t2", "c\tA", "d\t1" } << 1 << 1 << 2
                                                    << QStringList { "a", "c", "b", "d" };
    QTest::newRow("text without regard to case") << QStringList { "a\tb", "b\tA", "c\ta", "d\tB" } << 1 << 1 << 1
                                                 << QStringList { "b", "c", "a", "d" };
    // In the collation's order, not by character codes: punctuation before
    // letters, an accented letter beside its own.
    QTest::newRow("punctuation before letters") << QStringList { "a\t_x", "b\tz", "c\tA" } << 1 << 1 << 1
                                                << QStringList { "a", "c", "b" };
    // é sorts beside E rather than after F, and "Éa" sorts before "eb" because their second
    // letters decide.
    QTest::newRow("beyond ASCII") << QStringList { "a\té", "b\tF", "c\tE", "d\teb", "e\tÉa" } << 1 << 1 << 1
                                  << QStringList { "c", "a", "e", "d", "b" };
    // Past a long start that every text shares, and past the first eight characters after it.
    QTest::newRow("long shared start") << QStringList { "a\tHEAD 123456789 B", "b\tHEAD 123456789 A", "c\tHEAD 12345678" }
                                       << 1 << 1 << 1 << QStringList { "c", "b", "a" };
    // Symbols and letters of other scripts, early and late: symbols before
    // letters, Latin before Greek before Cyrillic.
    QTest::newRow("beyond a byte") << QStringList { "a\t\u0414A", "b\t\u20ACB", "c\t\u03A9Z", "d\t\u20ACA", "e\tZZ\u20AC" }
                                   << 1 << 1 << 1 << QStringList { "d", "b", "e", "c", "a" };
    // Text that the collation alone orders keeps its place after the numbers, or before them descending.
    QTest::newRow("Chinese after numbers") << QStringList { "a\t1", "b\t\u4E2D", "c\t2", "d\t\u4E00" } << 1 << 1 << 1
                                           << QStringList { "a", "c", "d", "b" };
    QTest::newRow("Chinese before numbers, descending") << QStringList { "a\t1", "b\t\u4E2D", "c\t2", "d\t\u4E00" }
                                                        << 1 << 1 << 2 << QStringList { "b", "d", "c", "a" };
    // "1" and "1.0" are equal numbers, and "x" and "X" are equal without regard to case. Each pair
    // must stay in fill order, b before d and a before c; descending moves the text first but
    // keeps both pairs in that order.
    QTest::newRow("ties keep their order") << QStringList { "a\tx", "b\t1", "c\tX", "d\t1.0" } << 1 << 1 << 1
                                           << QStringList { "b", "d", "a", "c" };
    QTest::newRow("ties keep their order, descending") << QStringList { "a\tx", "b\t1", "c\tX", "d\t1.0" } << 1
                                                       << 1 << 2 << QStringList { "a", "c", "b", "d" };
    // Enough rows that an unstable sort would reorder some ties.
    QStringList manyTies, tiesInOrder;
    // Odd rows get "x" and even rows "1", so the expected order is every even id and then every
    // odd id, each group in fill order.
    for (int i = 0; i < 40; ++i)
        manyTies << QStringLiteral("r%1\t%2").arg(i).arg(i % 2 ? "x" : "1");
    for (int parity : { 0, 1 })
        for (int i = parity; i < 40; i += 2)
            tiesInOrder << QStringLiteral("r%1").arg(i);
    QTest::newRow("many ties keep their order") << manyTies << 1 << 1 << 1 << tiesInOrder;
    // Col 1 to ColSel 2 sorts by column 1, then by column 2. The A rows come first, 9 before 10,
    // then the B rows, 1 before 2.
    QTest::newRow("columns left to right") << QStringList { "a\tB\t2", "b\tA\t9", "c\tB\t1", "d\tA\t10" } << 1 << 2
                                           << 1 << QStringList { "b", "d", "c", "a" };
    // With Col and ColSel swapped the result is the same: the key columns run from the lower of
    // the two to the higher.
    QTest::newRow("ColSel before Col") << QStringList { "a\tB\t2", "b\tA\t9", "c\tB\t1", "d\tA\t10" } << 2 << 1
                                       << 1 << QStringList { "b", "d", "c", "a" };
    QTest::newRow("sort 0 leaves the rows") << QStringList { "b\t2", "a\t1" } << 1 << 1 << 0
                                            << QStringList { "b", "a" };
    // A single data row is a sort with nothing to reorder.
    QTest::newRow("one row") << QStringList { "a\tz" } << 1 << 1 << 1 << QStringList { "a" };
}

void TestFlexGrid::sortOrdersDataRows()
{
    QFETCH(QStringList, lines);
    QFETCH(int, col);
    QFETCH(int, colSel);
    QFETCH(int, sort);
    QFETCH(QStringList, ids);
    FlexGrid grid;
    fillForSort(grid, lines);
    // Col is set before ColSel because setting Col collapses the selection, as
    // selectionFollowsRowColAndColSel shows.
    grid.setCol(col);
    grid.setColSel(colSel);

    grid.setSort(sort);

    // The sort moves only data rows; the fixed header row keeps its place in row 0.
    QCOMPARE(column(grid, 0), QStringList { "id" } + ids);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("zzz header"));
    // Whole rows move.
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString id = grid.TextMatrix(r, 0);
        // The source line is found by its id, the text before the first tab. Ids are unique, so
        // the match is the row's own line.
        const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.startsWith(id + u'\t'); });
        const QStringList cells = line->split(u'\t');
        // Only as many cells as the line had are compared; columns past them stay empty.
        QCOMPARE(row(grid, r).mid(0, cells.size()), cells);
    }
}

void TestFlexGrid::sortAgainOnlyAfterAChange_data()
{
    // What happens between the first sort and the second, which is again Sort 1 by column 1.
    QTest::addColumn<QString>("between");
    QTest::addColumn<bool>("sortsAgain");
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("selection moves and back") << "selection" << false;
    QTest::newRow("same text written") << "same text" << false;
    QTest::newRow("cell changed") << "cell" << true;
    QTest::newRow("row added") << "add item" << true;
    QTest::newRow("rows changed") << "rows" << true;
    QTest::newRow("other direction") << "descending" << true;
    QTest::newRow("other column") << "other column" << true;
}

// Searching sorts on every keystroke: a sort the grid is already in must cost
// nothing and tell the view nothing, but any change must be sorted again.
void TestFlexGrid::sortAgainOnlyAfterAChange()
{
    QFETCH(QString, between);
    QFETCH(bool, sortsAgain);
    FlexGrid grid;
    // Ascending by column 1, these rows read A, B, C.
    fillForSort(grid, { "a\tC\t2", "b\tA\t1", "c\tB\t3" });
    grid.setCol(1);
    grid.setColSel(1);
    grid.setSort(1);
    // dataChanged is counted only after the first sort. A new signal from the second sort is taken
    // as proof that it sorted again.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);

    if (between == "selection") {
        // Row, Col and ColSel move the selection away; the setCol and setColSel below bring it
        // back to column 1.
        grid.setRow(2);
        grid.setCol(0);
        grid.setColSel(2);
    } else if (between == "same text") {
        // Writing the text a cell already holds must not count as a change.
        grid.setTextMatrix(1, 1, grid.TextMatrix(1, 1));
    } else if (between == "cell") {
        grid.setTextMatrix(1, 1, "Z");
    } else if (between == "add item") {
        grid.AddItem("d\t0");
    } else if (between == "rows") {
        grid.setRows(grid.Rows() + 1);   // an empty row, which sorts first
    } else if (between == "descending") {
        grid.setSort(2);
    } else if (between == "other column") {
        grid.setCol(2);
        grid.setColSel(2);
        grid.setSort(1);
    }
    // Signals raised by the change itself, such as a cell write, are counted before the second
    // sort, so only the sort's own signals are compared.
    const int changesBefore = int(changed.count());
    grid.setCol(1);
    grid.setColSel(1);
    grid.setSort(1);

    // A sort already in force sends no dataChanged; after any change, the second sort sends at
    // least one.
    QCOMPARE(changed.count() > changesBefore, sortsAgain);
    const QStringList keys = column(grid, 1).mid(1);
    QStringList sorted = keys;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        // This rule is enough for the keys used here: cells starting with a digit come first, then
        // the rest by plain <. For example, "0" sorts before "A", and an empty key sorts lowest
        // among the text keys.
        const bool aNumber = !a.isEmpty() && a[0].isDigit(), bNumber = !b.isEmpty() && b[0].isDigit();
        return aNumber != bNumber ? aNumber : a < b;
    });
    QCOMPARE(keys, sorted);
}

void TestFlexGrid::findRowFollowsChanges_data()
{
    // What happens between a first search in column 1 and a second for the same text.
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    // "before" and "after" are the rows FindRow should give for the typed text in column 1, with
    // -1 for none. Column 1 holds rows 1 "A1", 2 "C", 3 "b2" and 4 "D".
    QTest::newRow("nothing") << "nothing" << "b" << 3 << 3;
    // Row 1 becomes "  bz", which matches "b" once its leading blanks are passed, so it wins over
    // row 3.
    QTest::newRow("earlier cell changed") << "cell" << "b" << 3 << 1;
    QTest::newRow("found cell changed") << "found cell" << "b" << 3 << -1;
    // "b0" matches nothing at first; AddItem adds "B0" as row 5, which matches without regard to
    // case.
    QTest::newRow("row added") << "add item" << "b0" << -1 << 5;
    QTest::newRow("rows cut") << "rows" << "b" << 3 << -1;
    // Sorted by column 1 as A1, b2, C, D, the match moves to row 2.
    QTest::newRow("sorted") << "sort" << "b" << 3 << 2;
    QTest::newRow("cleared") << "clear" << "b" << 3 << -1;
}

// The search keeps an index of the column between keystrokes: it must never
// answer from rows as they were.
void TestFlexGrid::findRowFollowsChanges()
{
    QFETCH(QString, between);
    QFETCH(QString, typed);
    FlexGrid grid;
    fillForSort(grid, { "a\tA1\t2", "b\tC\t1", "c\tb2\t3", "d\tD\t4" });
    // QTEST compares against the table column named "before".
    QTEST(grid.FindRow(1, typed), "before");

    if (between == "cell") {
        grid.setTextMatrix(1, 1, "  bz");
    } else if (between == "found cell") {
        grid.setTextMatrix(3, 1, "X");
    } else if (between == "add item") {
        grid.AddItem("e\tB0");
    } else if (between == "rows") {
        grid.setRows(3);
    } else if (between == "sort") {
        grid.setCol(1);
        grid.setColSel(1);
        grid.setSort(1);
    } else if (between == "clear") {
        grid.Clear();
    }

    QTEST(grid.FindRow(1, typed), "after");
}

// Against the rule itself, row by row, on codes of every kind in many rows:
// the search's index must give the same first row for every typed text.
void TestFlexGrid::findRowIsTheFirstMatchingRow_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QString>("arrangement");
    // Digits, letters, a hyphenated piece and a blank, so the codes include multi-digit numbers,
    // blanks at either end and mixed text.
    const QStringList mixed{"1", "2", "10", "a", "B", "b-", " ", "9"};
    // Accented, Greek and sharp-s letters with their case pairs, so different codes fold to the
    // same text, for example é, É and e.
    const QStringList text{"a", "B", "b-", "\u00E9", "\u00C9", "e", "\u03C3", "\u03A3", "x", "s", "\u00DF"};
    // Sorted, numbers come by value before text, and blanks before the text
    // they stand before: orders that are not that of the trimmed texts.
    QTest::newRow("numbers and text, sorted") << mixed << "sorted";
    // A lone blank piece gives codes with leading, inner and trailing blanks.
    QTest::newRow("text and blanks, sorted") << text + QStringList{" "} << "sorted";
    // Sorted, text alone lies in the order of its texts already.
    QTest::newRow("text, sorted") << text << "sorted";
    // "as filled" keeps the random order. "in text order" first sorts the lines by their trimmed,
    // folded code, using the test's own rule.
    QTest::newRow("text, as filled") << text << "as filled";
    QTest::newRow("text and blanks, filled in text order") << text + QStringList{" "} << "in text order";
}

void TestFlexGrid::findRowIsTheFirstMatchingRow()
{
    QFETCH(QStringList, pieces);
    QFETCH(QString, arrangement);
    // Unit by unit, the letter without its accent, in upper case: what the
    // collation's first level makes of these letters.
    const auto folded = [](const QString &text) {
        QString units = text;
        for (QChar &ch : units)
            ch = QString(ch).normalized(QString::NormalizationForm_D).at(0).toUpper();
        return units;
    };
    // 700 rows from a fixed seed, so a failing typed text can be reproduced.
    QStringList lines = randomLines(pieces, 700, 20261213);
    if (arrangement == "in text order") {
        // stable_sort keeps codes that fold alike in fill order.
        std::stable_sort(lines.begin(), lines.end(), [&](const QString &a, const QString &b) {
            return folded(a.section(u'\t', 1, 1).trimmed()) < folded(b.section(u'\t', 1, 1).trimmed());
        });
    }
    FlexGrid grid;
    fillForSort(grid, lines);
    if (arrangement == "sorted") {
        grid.setCol(1);
        grid.setColSel(1);
        grid.setSort(1);
    }

    // Typed texts with blanks around them, digits that start longer numbers, case and accent
    // variants, and texts longer than any single piece.
    for (const QString typed : {"1", "2", "10", "a", "b", "B-", "1a", "9 ", " 2", "  b", "x", "b-b-", "210", "\u00C9",
                                "e", "E\u00E9", "\u03C3a", " \u03A3 ", "s", "\u00DF", "\u00DFx"}) {
        // The typed length counts its blanks. For " 2" the sought text is "2", but the trimmed
        // cell is cut to 2 units, so "2" matches while "21" does not.
        const qsizetype length = typed.size();
        const QString sought = folded(typed.trimmed());
        int expected = -1;
        // The first matching data row from row 1 down wins; -1 when no row matches.
        for (int row = 1; row < grid.Rows() && expected < 0; ++row) {
            if (folded(grid.TextMatrix(row, 1).trimmed().left(length)) == sought)
                expected = row;
        }
        // The typed text is given as the failure message, since a plain comparison would not say
        // which text failed.
        QVERIFY2(grid.FindRow(1, typed) == expected, qPrintable(typed));
    }
}

void TestFlexGrid::sortKeepsRowAndSelectionNumbers()
{
    FlexGrid grid;
    fillForSort(grid, { "a\tC", "b\tA", "c\tB" });
    // Row 1 holds id "a" with key C; the selection is then narrowed back to column 1.
    grid.setRow(1);
    grid.setCol(0);
    grid.setColSel(2);
    grid.setCol(1);
    grid.setColSel(1);
    QSignalSpy entered(&grid, &FlexGrid::enterCell);

    // After sorting by column 1 the keys read A, B, C, so row 1 now holds "b". The checks below
    // show that Row, Col and ColSel keep their numbers and that the current index stays at model
    // (0, 1) without firing enterCell.
    grid.setSort(1);

    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.ColSel(), 1);
    QCOMPARE(grid.TextMatrix(grid.Row(), 0), QStringLiteral("b"));
    QCOMPARE(grid.selectionModel()->currentIndex(), grid.model()->index(0, 1));
    QCOMPARE(entered.count(), 0);
}

void TestFlexGrid::sortFollowsTheRuleOnManyRows_data()
{
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<int>("lastCol");
    QTest::addColumn<int>("sort");
    QTest::addColumn<QString>("locale");
    // Numbers of every form, texts sharing a long start, case, accents,
    // letters the collation reads as two or two as one, combining accents,
    // other scripts, symbols, blanks, and many ties.
    const QStringList pieces{"1", "10", "-3", "1.5", "1e2", " ", "HEAD 1234567", "HEAD 12345678", "a", "B",
                             "\u00E9", "\u00DF", "ss", "\u00FF", "\u20AC", "x", "_", "o", "\u00D6", "z", "c", "h",
                             "ch", "e\u0301", "\u0414", "\u03A9", "\u4E2D", "l\u00B7"};
    // Each locale is tried with one key column and with two, ascending and descending.
    for (const char *locale : {"en_GB", "fr_FR", "de_DE", "sv_SE", "cs_CZ", "ru_RU"}) {
        QTest::addRow("%s, one column", locale) << pieces << 1 << 1 << locale;
        QTest::addRow("%s, one column, descending", locale) << pieces << 1 << 2 << locale;
        QTest::addRow("%s, two columns", locale) << pieces << 2 << 1 << locale;
        QTest::addRow("%s, two columns, descending", locale) << pieces << 2 << 2 << locale;
    }
    // Four pieces give few distinct codes, so most rows tie and their order tests stability.
    QTest::newRow("few distinct keys") << QStringList{"a", "A", "1", " "} << 2 << 1 << "en_GB";
    // Long runs that tie in their first letters, keyed again after them.
    QTest::newRow("long shared starts") << QStringList{"Expense head ", "Expense ", "1", "2", "\u00C9", "e"} << 1 << 1
                                        << "fr_FR";
}

// Against the rule itself on thousands of rows: numbers by value before text,
// text as Qt's collator of the locale orders it without regard to case,
// columns left to right, ties in their rows' order; descending turns every
// comparison round but keeps ties in order.
void TestFlexGrid::sortFollowsTheRuleOnManyRows()
{
    QFETCH(QStringList, pieces);
    QFETCH(int, lastCol);
    QFETCH(int, sort);
    QFETCH(QString, locale);
    // The default locale is replaced by the table row's locale. The scope guard restores it on
    // every return, including the early return of a failed QCOMPARE.
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // The reference collator uses the same locale and ignores case, as the rule above states.
    QCollator collator{QLocale(locale)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // 3000 rows from a fixed seed.
    const QStringList lines = randomLines(pieces, 3000, 20261214);
    FlexGrid grid;
    fillForSort(grid, lines);
    grid.setCol(1);
    grid.setColSel(lastCol);

    grid.setSort(sort);

    // Three-way comparison of two cells. Two cells that are both wholly numbers (by
    // TextConversion::wholeNumber) compare by value, a number comes before text, and two texts go
    // to the collator. For example, "1.5" against "10" gives -1, and "10" against "a" gives -1.
    const auto compareCells = [&](const QString &a, const QString &b) {
        double x = 0, y = 0;
        const bool aNumber = TextConversion::wholeNumber(QStringView(a), x);
        const bool bNumber = TextConversion::wholeNumber(QStringView(b), y);
        if (aNumber && bNumber)
            return x < y ? -1 : (y < x ? 1 : 0);
        if (aNumber != bNumber)
            return aNumber ? -1 : 1;
        const int result = collator.compare(a, b);
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    };
    QList<QStringList> expected;
    for (const QString &line : lines)
        expected << line.split(u'\t');
    // Columns 1 to lastCol are compared in turn. Descending flips the result of the first column
    // that differs, but a full tie returns false either way, so stable_sort keeps tied rows in
    // fill order.
    std::stable_sort(expected.begin(), expected.end(), [&](const QStringList &a, const QStringList &b) {
        for (int col = 1; col <= lastCol; ++col) {
            const int result = compareCells(a[col], b[col]);
            if (result != 0)
                return sort == 2 ? result > 0 : result < 0;
        }
        return false;
    });
    QStringList expectedIds;
    for (const QStringList &cells : expected)
        expectedIds << cells[0];
    // The grid's ids below its header must match the ids in the reference order.
    QCOMPARE(column(grid, 0).mid(1), expectedIds);
}

void TestFlexGrid::selectionFollowsRowColAndColSel()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code", "Head", "Note" }, { "1", "a", "b", "c" }, { "2", "d", "e", "f" }, { "3", "g", "h", "i" } });
    QSignalSpy entered(&grid, &FlexGrid::enterCell);
    const QAbstractItemModel *model = grid.model();
    // selectedIndexes returns no set order, so the indexes are sorted before comparing.
    const auto selected = [&] {
        QModelIndexList indexes = grid.selectionModel()->selectedIndexes();
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    };

    // Grid row 3 is model row 2; Col 0 to ColSel 2 selects three cells.
    grid.setRow(3);
    grid.setCol(0);
    grid.setColSel(2);
    QCOMPARE(selected(), QModelIndexList({ model->index(2, 0), model->index(2, 1), model->index(2, 2) }));
    QCOMPARE(grid.selectionModel()->currentIndex(), model->index(2, 0));
    QCOMPARE(entered.count(), 2);   // the row moved, then the column

    // Setting the row the grid already has fires no enterCell.
    grid.setRow(3);
    QCOMPARE(entered.count(), 2);
    QCOMPARE(grid.ColSel(), 0);   // setting Row or Col collapses the selection
    QCOMPARE(selected(), QModelIndexList({ model->index(2, 0) }));

    // ColSel below Col still selects the span between them, here columns 1 to 3.
    grid.setCol(3);
    grid.setColSel(1);
    QCOMPARE(selected(), QModelIndexList({ model->index(2, 1), model->index(2, 2), model->index(2, 3) }));

    grid.setRow(0);   // the header line cannot be selected in the view
    QVERIFY(selected().isEmpty());
    QCOMPARE(grid.Row(), 0);

    // When Rows is cut to 2, the last row is grid row 1, model row 0, and the current column stays
    // 3.
    grid.setRow(2);
    grid.setRows(2);   // the current row is cut off: the last row becomes current
    QCOMPARE(grid.Row(), 1);
    QCOMPARE(grid.selectionModel()->currentIndex(), model->index(0, 3));
}

void TestFlexGrid::userMovesTheCurrentCell()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code" }, { "1", "a" }, { "2", "b" } });
    grid.setRow(1);
    grid.setCol(0);
    grid.setColSel(1);
    QSignalSpy entered(&grid, &FlexGrid::enterCell);

    // Moving the view's current index, as a user would, to model (1, 1) must set Row 2 and Col 1,
    // collapse ColSel to Col and fire enterCell once.
    grid.selectionModel()->setCurrentIndex(grid.model()->index(1, 1), QItemSelectionModel::ClearAndSelect);

    QCOMPARE(entered.count(), 1);
    QCOMPARE(grid.Row(), 2);
    QCOMPARE(grid.Col(), 1);
    QCOMPARE(grid.ColSel(), 1);
}

void TestFlexGrid::colWidthIsInTwips()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code", "Head" }, { "1", "a", "b" } });
    QHeaderView *header = grid.horizontalHeader();
    // 1440 twips make one inch, so a width of w twips is w * dpi / 1440 pixels: 1440 gives dpi and
    // 720 gives dpi / 2.
    const int dpi = grid.logicalDpiX();

    grid.setColWidth(1, 1440);
    grid.setColWidth(2, 720);
    QCOMPARE(grid.ColWidth(1), 1440);
    QCOMPARE(header->sectionSize(1), dpi);
    QCOMPARE(header->sectionSize(2), dpi / 2);

    // A width of 0 hides the column; ColWidth still reads 0.
    grid.setColWidth(0, 0);
    QCOMPARE(grid.ColWidth(0), 0);
    QVERIFY(header->isSectionHidden(0));

    // Widths outlive added columns and a reset of the view.
    grid.setCols(4);
    grid.setRedraw(false);
    grid.setRedraw(true);
    QVERIFY(header->isSectionHidden(0));
    QCOMPARE(header->sectionSize(1), dpi);
    QCOMPARE(header->sectionSize(2), dpi / 2);
    // Column 3 is new, so its expected pixel size comes from whatever ColWidth reports, converted
    // and rounded.
    QCOMPARE(header->sectionSize(3), qRound(grid.ColWidth(3) * dpi / 1440.0));

    // A non-zero width shows the column again: 2880 twips is two inches.
    grid.setColWidth(0, 2880);
    QVERIFY(!header->isSectionHidden(0));
    QCOMPARE(header->sectionSize(0), 2 * dpi);

    // WidthTwips converts the widget's width back: 3 * dpi pixels is three inches, 4320 twips.
    grid.resize(dpi * 3, 200);
    QCOMPARE(grid.WidthTwips(), 3 * 1440);
}

void TestFlexGrid::userDraggedWidthIsTheColWidth()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code", "Head" }, { "1", "a", "b" } });
    grid.setColWidth(1, 1440);
    grid.show();
    // The drag below needs the header laid out on screen, with real section positions.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy changed(&grid, &FlexGrid::colWidthChanged);
    // A width set in code does not emit colWidthChanged; only the drag below does.
    grid.setColWidth(2, 2880);
    QCOMPARE(changed.count(), 0);

    QHeaderView *header = grid.horizontalHeader();
    // One pixel inside the right edge of section 1, where the header lets the user resize the
    // section.
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
    // Dragging 48 pixels to the right widens column 1.
    QTest::mouseMove(header->viewport(), QPoint(edge + 48, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 48, y));

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 1);
    // ColWidth reads the dragged pixel size back in twips, rounded.
    QCOMPARE(grid.ColWidth(1), qRound((header->sectionSize(1)) * 1440.0 / grid.logicalDpiX()));
    QVERIFY(grid.ColWidth(1) > 1440);
    // The dragged width outlives a reset of the view.
    grid.setRedraw(false);
    grid.setRedraw(true);
    QCOMPARE(header->sectionSize(1), qRound(grid.ColWidth(1) * grid.logicalDpiX() / 1440.0));
}

void TestFlexGrid::redrawOffDefersToOneReset()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code" }, { "1", "a" } });
    grid.setRow(1);
    grid.setCol(0);
    grid.setColSel(1);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);

    // With redraw off, the model sends no reset, insert or change signal for the 998 appended
    // rows, the cell write or the selection move. Turning redraw back on sends one modelReset
    // covering all of them.
    grid.setRedraw(false);
    grid.reserveRows(1000);
    for (int r = 2; r < 1000; ++r)
        grid.appendRow({ QString::number(r), QStringLiteral("x") });
    grid.setTextMatrix(1, 1, "changed");
    grid.setRow(999);
    grid.setCol(0);
    grid.setColSel(1);
    QCOMPARE(reset.count(), 0);
    grid.setRedraw(true);

    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);
    // The grid has 1000 rows; less the header, that is 999 model rows.
    QCOMPARE(grid.model()->rowCount(), 999);
    QCOMPARE(grid.TextMatrix(1, 1), QStringLiteral("changed"));
    // The selection made while redraw was off survives the reset: row 999, columns 0 and 1, with
    // the current index at model row 998.
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 2);
    QCOMPARE(grid.selectionModel()->currentIndex(), grid.model()->index(998, 0));
}

void TestFlexGrid::topRowScrollsTheView()
{
    FlexGrid grid;
    QList<QStringList> rows { { "Id" } };
    for (int r = 1; r < 100; ++r)
        rows << QStringList { QString::number(r) };
    fill(grid, rows);
    // 200 pixels tall leaves most of the 99 data rows off screen, so there is room to scroll.
    grid.resize(200, 200);
    grid.setTopRow(40);   // asked before the view has a scroll range
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // rowAt(0) gives the model row at the top of the view, one less than the grid's TopRow.
    QCOMPARE(grid.rowAt(0), 39);
    QCOMPARE(grid.TopRow(), 40);

    grid.setTopRow(10);
    QCOMPARE(grid.rowAt(0), 9);
    grid.setRow(90);   // setting Row does not scroll
    QCOMPARE(grid.rowAt(0), 9);

    // TopRow follows the view's scroll position, so scrolling done outside the grid shows up in
    // it.
    grid.verticalScrollBar()->setValue(20);   // as the user scrolls
    QCOMPARE(grid.TopRow(), 21);

    grid.setTopRow(99);   // the last row: as far as the view scrolls
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    QCOMPARE(grid.TopRow(), 99);
    // Cutting Rows to 50 pulls TopRow back to the new last row, 49.
    grid.setRows(50);
    QCOMPARE(grid.TopRow(), 49);
}

void TestFlexGrid::mouseKeysAndDoubleClickReachTheWindow()
{
    FlexGrid grid;
    fill(grid, { { "Id", "Code" }, { "1", "a" }, { "2", "b" } });
    grid.resize(300, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy moved(&grid, &FlexGrid::mouseMove);
    QSignalSpy keys(&grid, &FlexGrid::keyPress);
    QSignalSpy doubleClicks(&grid, &FlexGrid::dblClick);
    // A move event with no button pressed, sent straight to the widget, so the result does not
    // depend on where the real cursor is.
    const auto moveOver = [](QWidget *widget, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };

    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    // Model (1, 1) is grid row 2, column 1.
    moveOver(grid.viewport(), cell.center());
    QCOMPARE(moved.count(), 1);
    QCOMPARE(grid.MouseRow(), 2);
    QCOMPARE(grid.MouseCol(), 1);

    QHeaderView *header = grid.horizontalHeader();
    // Over the header, MouseRow reads 0, the header line.
    moveOver(header->viewport(), QPoint(header->sectionViewportPosition(0) + 2, 2));
    QCOMPARE(grid.MouseRow(), 0);
    QCOMPARE(grid.MouseCol(), 0);

    moveOver(grid.viewport(), QPoint(2, grid.viewport()->height() - 2));   // below the last row
    // Below the rows, MouseRow gives the last row, 2.
    QCOMPARE(grid.MouseRow(), 2);

    const auto askForTip = [](QWidget *widget, QPoint at) {
        QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    };
    // The tip text comes from the caller, here the cell under the mouse, and is shown on a ToolTip
    // event.
    grid.setToolTipText(grid.TextMatrix(grid.MouseRow(), grid.MouseCol()));
    askForTip(grid.viewport(), cell.center());
    QCOMPARE(QToolTip::text(), QStringLiteral("2"));
    grid.setToolTipText(QStringLiteral("Id"));
    askForTip(header->viewport(), QPoint(2, 2));
    QCOMPARE(QToolTip::text(), QStringLiteral("Id"));

    grid.setRow(1);
    grid.setCol(1);
    // The event is sent directly so that isAccepted can be checked afterwards.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&grid, &enter);
    QVERIFY(enter.isAccepted());   // Enter opens the row; it must not also press a default button
    QTest::keyClick(&grid, Qt::Key_B);
    // keyPress carries the character code: 13 for Return, 'b' for the B key.
    QCOMPARE(keys.count(), 2);
    QCOMPARE(keys.at(0).at(0).toInt(), 13);
    QCOMPARE(keys.at(1).at(0).toInt(), int('b'));
    QCOMPARE(grid.Row(), 1);   // typing does not jump to the row of "b": the window searches itself

    // A double-click in the viewport emits dblClick once.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(doubleClicks.count(), 1);
}

QTEST_MAIN(TestFlexGrid)
#include "tst_flexgrid.moc"
