#pragma once

#include "FlexGridRowStore.h"
#include "FlexGridSearchIndex.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <vector>

// The cells of a FlexGrid, addressed as the grid addresses them: row 0 and
// column 0 are the first cells, fixed or not. The fixed row (when there is one)
// is the view's horizontal header and the fixed column its vertical header, so
// the view's rows and columns start after them.
//
// The rows' cells are packed together (see FlexGridRowStore): a large list
// costs little more than its text.
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int rows() const { return m_rows.size(); }
    int cols() const { return m_cols; }
    // Growing keeps every cell and adds empty ones; shrinking drops the cells cut off.
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int fixedRows);
    void setFixedCols(int fixedCols);

    QString text(int row, int col) const;
    void setText(int row, int col, QStringView text);
    // Alignment codes of the grid: 0 left-top … 8 right-bottom, 9 general.
    int alignment(int col) const;
    void setAlignment(int col, int alignment);

    // Empties every cell; the numbers of rows and columns stay.
    void clear();
    // Appends one row; cells past the last column are dropped.
    void appendRow(const FlexGridRowStore::Cells &cells);
    void appendTabbedRow(QStringView tabbedCells);
    void reserveRows(int rows);

    // Stable sort of rows fixedRows … rows−1 by columns firstCol … lastCol, left
    // to right. Cells that both read as numbers compare as numbers and come
    // before text; text compares in the order of the user's locale, without
    // regard to case (TextCollation). A sort the
    // rows are known to be in already returns at once. Rows move, indexes do
    // not: the view sees a data change, not a layout change. Returns the row
    // that the cells of row 'followRow' moved to (followRow itself when it is
    // not a data row).
    int sort(int firstCol, int lastCol, bool descending, int followRow = -1);

    // The first row after the fixed ones whose text in 'col' begins with the
    // typed text (see FlexGridSearchIndex::firstRow); -1 for none. The column's
    // index is kept until the rows change, so typing on costs little.
    int firstRowStartingWith(int col, QStringView typed) const;

    // Between these calls no change is signalled to views; the end resets them
    // once. Calls nest.
    void beginBulkChange();
    void endBulkChange();

    // The view's index of a grid cell; invalid for a fixed cell.
    QModelIndex cellIndex(int row, int col) const;

private:
    // Appends one row of cells, already cut to the column count.
    void appendCells(const FlexGridRowStore::Cells &views);
    void checkCell(int row, int col) const;
    bool signalling() const { return m_bulkDepth == 0; }
    void rowsChanged();

    FlexGridRowStore m_rows;
    std::vector<int> m_alignments;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_bulkDepth = 0;

    // The order the rows are known to be in: any change of cells or rows forgets it.
    int m_sortedFirstCol = -1;
    int m_sortedLastCol = -1;
    bool m_sortedDescending = false;
    bool m_sortedPlainText = false;   // see FlexGridRowOrder::plainText
    const TextCollation *m_sortedCollation = nullptr;
    mutable FlexGridSearchIndex m_searchIndex;
};
