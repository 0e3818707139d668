#pragma once

#include "FlexGridRowStore.h"

#include <QStringList>
#include <QTableView>

#include <vector>

class FlexGridModel;
class QHelpEvent;

// The module's list grid. Cells are plain text addressed by grid row and
// column, fixed ones included: with one fixed row, row 0 is the header line
// and data rows are 1 … Rows−1. Widths are in twips. Indexes out of range
// raise AppError 381; values the grid does not take raise 380.
//
// Current cell and selection: Row and Col name the current cell, ColSel the far
// end of the selected columns in row Row. Setting Row or Col collapses the
// selection to the current cell, so set ColSel after them. Setting Row does not
// scroll; TopRow does. A sort moves rows but leaves Row, Col and ColSel at the
// same numbers, so the selection then shows whichever row was sorted there.
// A click makes the clicked cell current (Row, Col, and ColSel = Col); the view
// highlights its whole row.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    explicit FlexGrid(QWidget *parent = nullptr);

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    int FixedRows() const;
    void setFixedRows(int fixedRows);   // 0 or 1
    int FixedCols() const;
    void setFixedCols(int fixedCols);   // 0 or 1

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    int Row() const { return m_row; }
    void setRow(int row);
    int Col() const { return m_col; }
    void setCol(int col);
    int ColSel() const { return m_colSel; }
    void setColSel(int col);
    // The row asked to be the first one shown; near the end of the list the
    // view shows it as high as its scroll range allows.
    int TopRow() const { return m_topRow; }
    void setTopRow(int row);

    int ColWidth(int col) const;
    // Width 0 hides the column; -1 restores the default width.
    void setColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);
    int WidthTwips() const;

    // Empties every cell, fixed ones included; Rows and Cols stay.
    void Clear();
    // Appends a row whose cells are the tab-separated parts of the text; parts
    // past the last column are dropped.
    void AddItem(const QString &tabbedCells);
    // 1 sorts rows FixedRows … Rows−1 ascending, 2 descending, by columns
    // Col … ColSel: numbers as numbers and before text, text in the order of
    // the user's locale without regard to case. Sorting again the way the grid is already sorted costs nothing.
    // 0 does nothing.
    void setSort(int sort);
    // Sorts as Sort does and returns the row that the cells of 'row' moved to:
    // what a caller needs to keep a record selected across the sort.
    int sortFollowingRow(int sort, int row);
    // The same by columns firstCol … lastCol, leaving Row, Col and ColSel as they are.
    int sortFollowingRow(int sort, int row, int firstCol, int lastCol);
    // Makes 'row' current and the top row, its first shown column the current
    // cell and the whole row selected: one move of the current cell, from which
    // the arrow keys move on (a hidden column as current cell would take them).
    void selectWholeRow(int row);
    // The first column after the fixed ones with a width; FixedCols when all are hidden.
    int firstShownCol() const;
    // The first row after the fixed ones whose text in column 'col', trimmed
    // and cut to the length of the typed text (blanks included), equals the
    // trimmed typed text without regard to case or accent (as the user's
    // locale counts accents); -1 when there is none.
    // Whatever the codes are and however the grid is sorted; typing on
    // without changing the grid costs little.
    int FindRow(int col, const QString &typed) const;

    // While false, changes reach the view only when it is set back to true:
    // fills of many rows go through one reset instead of one update per cell.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);
    void reserveRows(int rows);
    // Appends one row, its cells read where the caller keeps them; cells past
    // the last column are dropped.
    void appendRow(const FlexGridRowStore::Cells &cells);

    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString &text);
    // The cell under the mouse at its last move over the grid; past the last
    // row or column, the last one.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }

signals:
    void enterCell();
    void dblClick();
    // Character code of a key typed in the grid; Enter gives 13.
    void keyPress(int keyAscii);
    void mouseMove();
    // The user dragged column col to a new width; ColWidth(col) holds it.
    void colWidthChanged(int col);
    // The user clicked the header of column col without dragging its width.
    void headerClicked(int col);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void checkRow(int row) const;
    void checkCol(int col) const;
    int colTwips(int col) const;
    void applyLayout();
    void applyColumnWidths();
    void applySelection();
    void applyTopRow();
    void keepCellInRange();
    void onCurrentChanged(const QModelIndex &current);
    void setMouseCell(int row, int col);
    void onSectionResized(int section, int pixels);
    bool showToolTip(QHelpEvent *event, QWidget *over);
    void trackHeaderClick(QEvent *event);

    FlexGridModel *m_model;
    std::vector<int> m_colTwips;
    int m_row = 1;
    int m_col = 1;
    int m_colSel = 1;
    int m_topRow = 1;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    bool m_redraw = true;
    // Set while the grid itself moves the view, whose echoes are not the user's.
    bool m_syncing = false;
    // Set while a mouse button is down on the header: only then are its resizes the user's.
    bool m_headerPressed = false;
    // The header section pressed, -1 once a drag has resized a column.
    int m_headerPressedSection = -1;
    QString m_toolTipText;
    QWidget *m_toolTipOver = nullptr;
};
