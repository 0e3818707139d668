#include "FlexGridModel.h"

#include "data/AppError.h"
#include "data/TextConversion.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

using Cells = FlexGridRowStore::Cells;

// A cell's sort key: its value when it is a number, otherwise where its
// upper-cased text lies in the keys' common text, and the first characters of
// that text after the part that every text key of the column shares, packed
// so that comparing them as numbers orders them as their texts. Most
// comparisons end on those eight bytes and never read the texts.
struct SortKey
{
    double number = 0;
    quint64 leading = 0;
    quint32 textAt = 0;
    quint32 textLength = 0;
    bool isNumber = false;
};

// The first sort column's key sits in the entry itself: sorting then touches
// little memory besides the entries.
struct SortEntry
{
    SortKey key;
    int row = 0;
};

// Eight units from 'at', a byte each, 0 past the end. A unit above a byte
// ends the packing: it and all after it are 0xFF, so that two packings that
// differ still order as their texts, and packings that tie leave the order to
// the texts.
quint64 packLeading(QStringView text, qsizetype at)
{
    quint64 packed = 0;
    bool saturated = false;
    for (qsizetype i = at; i < at + 8; ++i) {
        quint64 byte = 0;
        if (saturated || (i < text.size() && text[i].unicode() >= 0xFF)) {
            saturated = true;
            byte = 0xFF;
        } else if (i < text.size()) {
            byte = text[i].unicode();
        }
        packed = (packed << 8) | byte;
    }
    return packed;
}

class SortKeyText
{
public:
    void reserve(std::size_t units) { m_units.reserve(units); }

    void makeKey(QStringView cell, SortKey &key)
    {
        key.isNumber = TextConversion::wholeNumber(cell, key.number);
        if (key.isNumber)
            return;
        key.textAt = quint32(m_units.size());
        const bool ascii = std::all_of(cell.begin(), cell.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (ascii) {
            for (const QChar ch : cell) {
                const char16_t unit = ch.unicode();
                m_units.push_back(unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit);
            }
        } else {
            const QString upper = cell.toString().toUpper();
            const auto *units = reinterpret_cast<const char16_t *>(upper.constData());
            m_units.insert(m_units.end(), units, units + upper.size());
        }
        key.textLength = quint32(m_units.size() - key.textAt);
    }

    // Packs the leading characters of a column's text keys, 'key(i)' being
    // the i-th of 'count' keys, once all the texts are known.
    template <typename KeyAt>
    void packLeadings(int count, KeyAt key) const
    {
        QStringView shared;
        bool first = true;
        for (int i = 0; i < count; ++i) {
            const SortKey &k = key(i);
            if (k.isNumber)
                continue;
            const QStringView own = text(k);
            if (first) {
                shared = own;
                first = false;
                continue;
            }
            qsizetype same = 0;
            const qsizetype most = std::min(shared.size(), own.size());
            while (same < most && shared[same] == own[same])
                ++same;
            shared = shared.left(same);
        }
        for (int i = 0; i < count; ++i) {
            SortKey &k = key(i);
            if (!k.isNumber)
                k.leading = packLeading(text(k), shared.size());
        }
    }

    int compare(const SortKey &a, const SortKey &b) const
    {
        if (a.isNumber && b.isNumber)
            return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
        if (a.leading != b.leading)
            return a.leading < b.leading ? -1 : 1;
        return text(a).compare(text(b));
    }

private:
    QStringView text(const SortKey &key) const { return QStringView(m_units.data() + key.textAt, key.textLength); }

    std::vector<char16_t> m_units;
};

Qt::Alignment toQtAlignment(int alignment)
{
    static constexpr Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight };
    static constexpr Qt::Alignment vertical[] = { Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom };
    if (alignment < 0 || alignment > 8)
        return Qt::AlignLeft | Qt::AlignVCenter;
    return horizontal[alignment / 3] | vertical[alignment % 3];
}

constexpr int GeneralAlignment = 9;

}

FlexGridModel::FlexGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int FlexGridModel::rowCount(const QModelIndex &parent) const
{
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
        m_rows.keepCells(newCols);
        m_cols = newCols;
        m_alignments.resize(newCols);
        if (signalling())
            endRemoveColumns();
    }
}

void FlexGridModel::setFixedRows(int fixedRows)
{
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
    if (signalling() && col >= m_fixedCols && rowCount() > 0)
        emit dataChanged(index(0, col - m_fixedCols), index(rowCount() - 1, col - m_fixedCols), { Qt::TextAlignmentRole });
}

void FlexGridModel::clear()
{
    m_rows.clear();
    rowsChanged();
    if (!signalling())
        return;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::DisplayRole });
    if (m_fixedRows > 0 && columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (m_fixedCols > 0 && rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

void FlexGridModel::appendRow(const QStringList &cells)
{
    Cells views;
    for (qsizetype i = 0; i < cells.size() && i < m_cols; ++i)
        views.append(cells[i]);
    appendCells(views);
}

void FlexGridModel::appendTabbedRow(QStringView tabbedCells)
{
    Cells views;
    for (const QStringView cell : tabbedCells.tokenize(u'\t')) {
        if (views.size() == m_cols)
            break;
        views.append(cell);
    }
    appendCells(views);
}

void FlexGridModel::appendCells(const Cells &views)
{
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
    if (firstCol > lastCol)
        std::swap(firstCol, lastCol);
    if (firstCol < 0 || lastCol >= m_cols)
        throw Errors::gridSubscriptOutOfRange();
    if (firstCol == m_sortedFirstCol && lastCol == m_sortedLastCol && descending == m_sortedDescending)
        return followRow;

    const int first = m_fixedRows;
    const int count = rows() - first;
    const int moreKeys = lastCol - firstCol;

    // Keys are worked out once per cell, not once per comparison.
    SortKeyText keyText;
    keyText.reserve(std::size_t(count) * 32);
    std::vector<SortEntry> entries(static_cast<std::size_t>(count));
    std::vector<SortKey> laterKeys(std::size_t(count) * moreKeys);
    const auto laterKey = [&](int i, int k) -> SortKey & { return laterKeys[std::size_t(i) * moreKeys + k]; };
    FlexGridRowStore::Widened widened;
    for (int i = 0; i < count; ++i) {
        entries[i].row = i;
        keyText.makeKey(m_rows.cell(first + i, firstCol, widened), entries[i].key);
        for (int k = 0; k < moreKeys; ++k)
            keyText.makeKey(m_rows.cell(first + i, firstCol + 1 + k, widened), laterKey(i, k));
    }
    keyText.packLeadings(count, [&](int i) -> SortKey & { return entries[i].key; });
    for (int k = 0; k < moreKeys; ++k)
        keyText.packLeadings(count, [&](int i) -> SortKey & { return laterKey(i, k); });
    // Equal keys keep their rows' order: the sort is stable without the cost of a stable sort.
    std::sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        int result = keyText.compare(a.key, b.key);
        for (int k = 0; result == 0 && k < moreKeys; ++k)
            result = keyText.compare(laterKey(a.row, k), laterKey(b.row, k));
        if (result == 0)
            return a.row < b.row;
        return descending ? result > 0 : result < 0;
    });

    m_sortedFirstCol = firstCol;
    m_sortedLastCol = lastCol;
    m_sortedDescending = descending;

    bool moved = false;
    for (int i = 0; i < count && !moved; ++i)
        moved = entries[i].row != i;
    if (!moved)
        return followRow;
    m_searchIndex.clear();
    int followed = followRow;
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (first + entries[i].row == followRow)
            followed = first + i;
        order[i] = entries[i].row;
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
    if (!m_searchIndex.holds(col)) {
        m_searchIndex.clear();
        m_searchIndex.reserve(rows() - m_fixedRows);
        FlexGridRowStore::Widened widened;
        for (int row = m_fixedRows; row < rows(); ++row)
            m_searchIndex.add(m_rows.cell(row, col, widened), row);
        m_searchIndex.finish(col);
    }
    return m_searchIndex.firstRow(typed);
}

void FlexGridModel::beginBulkChange()
{
    if (m_bulkDepth++ == 0)
        beginResetModel();
}

void FlexGridModel::endBulkChange()
{
    if (m_bulkDepth > 0 && --m_bulkDepth == 0) {
        m_rows.squeeze();
        endResetModel();
    }
}

QModelIndex FlexGridModel::cellIndex(int row, int col) const
{
    if (row < m_fixedRows || col < m_fixedCols || row >= rows() || col >= m_cols)
        return QModelIndex();
    return index(row - m_fixedRows, col - m_fixedCols);
}
