/*
 * Serves the cells held in a FlexGridRowStore to Qt views as a table, with the fixed row and
 * column shown as headers. Every view index is offset by m_fixedRows and m_fixedCols. Mutators
 * validate their arguments and throw grid errors, then change the store, and most call rowsChanged
 * to forget the known sort order and the search index. Views are told of a change only outside a
 * bulk change; the bulk change's end resets them. sort hands ordering to FlexGridRowOrder and
 * records what it sorted by, so that repeating the same sort returns at once and a later
 * type-ahead search can know the rows are already in text order.
 */
#include "FlexGridModel.h"

#include "FlexGridRowOrder.h"
#include "TextCollation.h"

#include "base/AppError.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

using Cells = FlexGridRowStore::Cells;

// Maps grid codes to Qt flags as horizontal = code / 3 and vertical = code % 3, so 5 gives
// AlignHCenter | AlignBottom; the general code 9 and any other out-of-range code fall back to left
// and vertically centred.
Qt::Alignment toQtAlignment(int alignment)
{
    static constexpr Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    static constexpr Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
    if (alignment < 0 || alignment > 8)
        return Qt::AlignLeft | Qt::AlignVCenter;
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

// New columns start with this code, which toQtAlignment shows as left and vertically centred.
constexpr int GeneralAlignment = 9;

}

FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
    // rows() counts the fixed row too, so 10 grid rows with one fixed row show as 9 view rows.
    return parent.isValid() ? 0 : rows() - m_fixedRows;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols - m_fixedCols;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    // Views may ask during a bulk change, with counts from before it.
    const int row = index.row() + m_fixedRows;
    const int col = index.column() + m_fixedCols;
    // Checked against the current counts, so a stale index asked for mid-change gets an empty
    // value rather than reading past the store.
    if (!index.isValid() || row >= rows() || col >= m_cols)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_rows.text(row, col);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(toQtAlignment(m_alignments[col]));
    return QVariant();
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const bool horizontal = orientation == Qt::Horizontal;
    // The horizontal header reads the fixed row (row 0) and the vertical header reads the fixed
    // column (column 0), each shifted past the fixed cells.
    const int row = horizontal ? 0 : section + m_fixedRows;
    const int col = horizontal ? section + m_fixedCols : 0;
    const bool fixed = horizontal ? m_fixedRows > 0 : m_fixedCols > 0;
    if (!fixed || section < 0 || row >= rows() || col >= m_cols)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_rows.text(row, col);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QVariant();
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

void FlexGridModel::setRows(int newRows)
{
    // The fixed rows must stay, so the row count can never fall below them.
    if (newRows < m_fixedRows)
        throw Errors::gridInvalidPropertyValue();
    const int oldRows = rows();
    if (newRows == oldRows)
        return;
    rowsChanged();
    if (newRows > oldRows) {
        if (signalling())
            beginInsertRows(QModelIndex(), oldRows - m_fixedRows, newRows - m_fixedRows - 1);
        m_rows.resize(newRows);
        if (signalling())
            endInsertRows();
    } else {
        if (signalling())
            beginRemoveRows(QModelIndex(), newRows - m_fixedRows, oldRows - m_fixedRows - 1);
        m_rows.resize(newRows);
        if (signalling())
            endRemoveRows();
    }
}

void FlexGridModel::setCols(int newCols)
{
    if (newCols < m_fixedCols)
        throw Errors::gridInvalidPropertyValue();
    const int oldCols = m_cols;
    if (newCols == oldCols)
        return;
    rowsChanged();
    if (newCols > oldCols) {
        if (signalling())
            beginInsertColumns(QModelIndex(), oldCols - m_fixedCols, newCols - m_fixedCols - 1);
        m_cols = newCols;
        m_alignments.resize(newCols, GeneralAlignment);
        if (signalling())
            endInsertColumns();
    } else {
        if (signalling())
            beginRemoveColumns(QModelIndex(), newCols - m_fixedCols, oldCols - m_fixedCols - 1);
        // Only shrinking trims the stored cells; growing touches just the alignments, which start
        // as general.
        m_rows.keepCells(newCols);
        m_cols = newCols;
        m_alignments.resize(newCols);
        if (signalling())
            endRemoveColumns();
    }
}

void FlexGridModel::setFixedRows(int fixedRows)
{
    // At most one fixed row, and never more than there are rows. Every view index shifts, so views
    // are reset rather than told row by row; rowsChanged runs because both the sort range and the
    // search index start after the fixed rows.
    if (fixedRows < 0 || fixedRows > 1 || fixedRows > rows())
        throw Errors::gridInvalidPropertyValue();
    if (fixedRows == m_fixedRows)
        return;
    beginBulkChange();
    m_fixedRows = fixedRows;
    rowsChanged();
    endBulkChange();
}

void FlexGridModel::setFixedCols(int fixedCols)
{
    if (fixedCols < 0 || fixedCols > 1 || fixedCols > m_cols)
        throw Errors::gridInvalidPropertyValue();
    if (fixedCols == m_fixedCols)
        return;
    beginBulkChange();
    m_fixedCols = fixedCols;
    endBulkChange();
}

void FlexGridModel::checkCell(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
}

QString FlexGridModel::text(int row, int col) const
{
    checkCell(row, col);
    return m_rows.text(row, col);
}

void FlexGridModel::setText(int row, int col, QStringView text)
{
    checkCell(row, col);
    if (m_rows.text(row, col) == text)
        return;
    // The cells hold views of held's strings, so held must live until assign; the row is rebuilt
    // whole and padded with empty cells up to col.
    const QStringList held = m_rows.cells(row);
    Cells cells;
    for (const QString &cell : held)
        cells.append(cell);
    while (cells.size() <= col)
        cells.append(QStringView());   // resize() would leave them uninitialised
    cells[col] = text;
    m_rows.assign(row, cells);
    rowsChanged();
    if (!signalling())
        return;
    // A data cell changes data, a fixed-row cell changes the horizontal header, a fixed-column
    // cell changes the vertical header; the corner cell is in neither, so nothing is emitted for
    // it.
    if (row >= m_fixedRows && col >= m_fixedCols) {
        const QModelIndex changed = index(row - m_fixedRows, col - m_fixedCols);
        emit dataChanged(changed, changed, { Qt::DisplayRole });
    } else if (row < m_fixedRows && col >= m_fixedCols) {
        emit headerDataChanged(Qt::Horizontal, col - m_fixedCols, col - m_fixedCols);
    } else if (col < m_fixedCols && row >= m_fixedRows) {
        emit headerDataChanged(Qt::Vertical, row - m_fixedRows, row - m_fixedRows);
    }
}

int FlexGridModel::alignment(int col) const
{
    if (col < 0 || col >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
    return m_alignments[col];
}

void FlexGridModel::setAlignment(int col, int alignment)
{
    if (col < 0 || col >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
    if (alignment < 0 || alignment > GeneralAlignment)
        throw Errors::gridInvalidPropertyValue();
    if (m_alignments[col] == alignment)
        return;
    m_alignments[col] = alignment;
    // Only data columns are shown with this alignment, so the whole view column is refreshed when
    // there are rows.
    if (signalling() && col >= m_fixedCols && rowCount() > 0)
        emit dataChanged(index(0, col - m_fixedCols), index(rowCount() - 1, col - m_fixedCols), { Qt::TextAlignmentRole });
}

void FlexGridModel::clear()
{
    m_rows.clear();
    rowsChanged();
    if (!signalling())
        return;
    // The counts stay the same, so views are told of changed data and headers, not of removed
    // rows.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::DisplayRole });
    if (m_fixedRows > 0 && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (m_fixedCols > 0 && rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void FlexGridModel::appendRow(const Cells &cells)
{
    if (cells.size() <= m_cols) {
        appendCells(cells);
        return;
    }
    // With m_cols at 3, a row of 5 cells keeps its first 3.
    Cells views(cells.begin(), cells.begin() + m_cols);
    appendCells(views);
}

void FlexGridModel::appendTabbedRow(QStringView tabbedCells)
{
    Cells views;
    // Adjacent tabs give empty cells; cells past the last column are dropped.
    for (const QStringView cell : tabbedCells.tokenize(u'\t')) {
        if (views.size() == m_cols)
            break;
        views.append(cell);
    }
    appendCells(views);
}

void FlexGridModel::appendCells(const Cells &views)
{
    // The new row's view index is the old row count less the fixed rows.
    const int row = rows() - m_fixedRows;
    if (signalling())
        beginInsertRows(QModelIndex(), row, row);
    m_rows.append(views);
    rowsChanged();
    if (signalling())
        endInsertRows();
}

void FlexGridModel::rowsChanged()
{
    // -1 matches no column sort accepts, so the next sort always runs.
    m_sortedFirstCol = -1;
    m_searchIndex.clear();
}

void FlexGridModel::reserveRows(int rows)
{
    if (rows > 0)
        m_rows.reserve(rows);
}

int FlexGridModel::sort(int firstCol, int lastCol, bool descending, int followRow)
{
    // Given in either order, the column range is treated as firstCol to lastCol.
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (firstCol < 0 || lastCol >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
    const TextCollation &collation = TextCollation::current();
    // The same columns, direction and collation object mean the rows are already in this order.
    if (firstCol == m_sortedFirstCol && lastCol == m_sortedLastCol && descending == m_sortedDescending
        && &collation == m_sortedCollation)
        return followRow;

    const int first = m_fixedRows;
    const int count = rows() - first;
    FlexGridRowOrder rowOrder(m_rows, first, count, collation);
    const FlexGridRowOrder::Order order = rowOrder.sorted(firstCol, lastCol, descending);
    m_sortedPlainText = rowOrder.plainText();
    m_sortedFirstCol = firstCol;
    m_sortedLastCol = lastCol;
    m_sortedDescending = descending;
    m_sortedCollation = &collation;

    bool moved = false;
    // Rows already in this order are neither moved nor signalled, but the order found is still
    // recorded.
    for (int i = 0; i < count && !moved; ++i)
        moved = order[std::size_t(i)] != i;
    if (!moved)
        return followRow;
    m_searchIndex.clear();
    int followed = followRow;
    // order[i] is the data row now at position i: with first 1 and order {2, 0, 1}, followRow 1 is
    // data row 0, found at i 1, so it moves to row 2. A fixed row or -1 never matches and is
    // returned as is.
    for (int i = 0; i < count && followed == followRow; ++i) {
        if (first + order[std::size_t(i)] == followRow)
            followed = first + i;
    }
    m_rows.reorder(first, order);

    if (signalling() && rowCount() > 0) {
        if (columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::DisplayRole });
        if (m_fixedCols > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    return followed;
}

int FlexGridModel::firstRowStartingWith(int col, QStringView typed) const
{
    if (col < 0 || col >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
    const TextCollation &collation = TextCollation::current();
    if (!m_searchIndex.holds(col, collation)) {
        // The index may rely on the row order only after an ascending sort led by this column over
        // plain text, under the same collation.
        const bool inTextOrder = m_sortedFirstCol == col && !m_sortedDescending && m_sortedPlainText
            && m_sortedCollation == &collation;
        m_searchIndex.build(m_rows, m_fixedRows, rows() - m_fixedRows, col, collation, inTextOrder);
    }
    return m_searchIndex.firstRow(typed);
}

void FlexGridModel::beginBulkChange()
{
    // Only the outermost begin resets the views; nested calls only count.
    if (m_bulkDepth++ == 0)
        beginResetModel();
}

void FlexGridModel::endBulkChange()
{
    // An end with no begin is ignored; the final end compacts the store before views are reset.
    if (m_bulkDepth > 0 && --m_bulkDepth == 0) {
        m_rows.squeeze();
        endResetModel();
    }
}

QModelIndex FlexGridModel::cellIndex(int row, int col) const
{
    // Fixed cells are headers, not view cells, so they have no index.
    if (row < m_fixedRows || col < m_fixedCols || row >= rows() || col >= m_cols)
        return QModelIndex();
    return index(row - m_fixedRows, col - m_fixedCols);
}

#include "moc_FlexGridModel.cpp"
