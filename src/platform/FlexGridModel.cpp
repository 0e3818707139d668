#include "FlexGridModel.h"

#include "data/AppError.h"
#include "data/TextConversion.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// A row's string holds, for each cell up to its last non-empty one, the cell's
// length in one unit followed by its text. A length that does not fit below
// 0xFFFF is written as 0xFFFF and two more units, high half first. Cells past
// the last one held are empty, so adding columns touches no row.
constexpr char16_t LongLength = 0xFFFF;

using Cells = QVarLengthArray<QStringView, 8>;

class CellReader
{
public:
    explicit CellReader(const QString &row)
        : m_at(row.constData())
        , m_end(m_at + row.size())
    {
    }

    bool atEnd() const { return m_at == m_end; }

    QStringView next()
    {
        qsizetype length = m_at->unicode();
        ++m_at;
        if (length == LongLength) {
            length = (qsizetype(m_at[0].unicode()) << 16) | m_at[1].unicode();
            m_at += 2;
        }
        const QStringView cell(m_at, length);
        m_at += length;
        return cell;
    }

private:
    const QChar *m_at;
    const QChar *m_end;
};

void unpack(const QString &row, Cells &cells)
{
    for (CellReader reader(row); !reader.atEnd();)
        cells.append(reader.next());
}

qsizetype lengthUnits(qsizetype length)
{
    return length < LongLength ? 1 : 3;
}

// Packs the first `count` cells into exactly the space they need.
QString pack(const Cells &cells, qsizetype count)
{
    count = std::min(count, cells.size());
    while (count > 0 && cells[count - 1].isEmpty())
        --count;
    qsizetype units = 0;
    for (qsizetype i = 0; i < count; ++i)
        units += lengthUnits(cells[i].size()) + cells[i].size();
    if (units == 0)
        return QString();
    QString row(units, Qt::Uninitialized);
    QChar *out = row.data();
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype length = cells[i].size();
        if (length < LongLength) {
            *out++ = QChar(char16_t(length));
        } else {
            *out++ = QChar(LongLength);
            *out++ = QChar(char16_t(length >> 16));
            *out++ = QChar(char16_t(length & 0xFFFF));
        }
        out = std::copy(cells[i].begin(), cells[i].end(), out);
    }
    return row;
}

// A cell's sort key: its value when it is a number, otherwise where its
// upper-cased text lies in the keys' common text.
struct SortKey
{
    double number = 0;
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

    int compare(const SortKey &a, const SortKey &b) const
    {
        if (a.isNumber && b.isNumber)
            return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
        if (a.isNumber != b.isNumber)
            return a.isNumber ? -1 : 1;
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
        return cell(row, col).toString();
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
        return cell(row, col).toString();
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
        Cells cells;
        for (QString &row : m_rows) {
            cells.clear();
            unpack(row, cells);
            if (cells.size() > newCols)
                row = pack(cells, newCols);
        }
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

QStringView FlexGridModel::cell(int row, int col) const
{
    CellReader reader(m_rows[row]);
    for (int c = 0; !reader.atEnd(); ++c) {
        const QStringView text = reader.next();
        if (c == col)
            return text;
    }
    return QStringView();
}

QString FlexGridModel::text(int row, int col) const
{
    checkCell(row, col);
    return cell(row, col).toString();
}

void FlexGridModel::setText(int row, int col, QStringView text)
{
    checkCell(row, col);
    if (cell(row, col) == text)
        return;
    Cells cells;
    unpack(m_rows[row], cells);
    while (cells.size() <= col)
        cells.append(QStringView());   // resize() would leave them uninitialised
    cells[col] = text;
    m_rows[row] = pack(cells, cells.size());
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
    for (QString &row : m_rows)
        row = QString();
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
    m_rows.push_back(pack(views, views.size()));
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
        m_rows.reserve(std::size_t(rows));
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
    keyText.reserve(std::size_t(count) * 16);
    std::vector<SortEntry> entries(static_cast<std::size_t>(count));
    std::vector<SortKey> laterKeys(std::size_t(count) * moreKeys);
    for (int i = 0; i < count; ++i) {
        entries[i].row = i;
        CellReader reader(m_rows[first + i]);
        for (int c = 0; c <= lastCol && !reader.atEnd(); ++c) {
            const QStringView cell = reader.next();
            if (c >= firstCol)
                keyText.makeKey(cell, c == firstCol ? entries[i].key : laterKeys[std::size_t(i) * moreKeys + (c - firstCol - 1)]);
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const SortEntry &a, const SortEntry &b) {
        int result = keyText.compare(a.key, b.key);
        for (int k = 0; result == 0 && k < moreKeys; ++k)
            result = keyText.compare(laterKeys[std::size_t(a.row) * moreKeys + k], laterKeys[std::size_t(b.row) * moreKeys + k]);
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
    std::vector<QString> sorted(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (first + entries[i].row == followRow)
            followed = first + i;
        sorted[i] = std::move(m_rows[first + entries[i].row]);
    }
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);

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
        for (int row = m_fixedRows; row < rows(); ++row)
            m_searchIndex.add(cell(row, col), row);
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
    if (m_bulkDepth > 0 && --m_bulkDepth == 0)
        endResetModel();
}

QModelIndex FlexGridModel::cellIndex(int row, int col) const
{
    if (row < m_fixedRows || col < m_fixedCols || row >= rows() || col >= m_cols)
        return QModelIndex();
    return index(row - m_fixedRows, col - m_fixedCols);
}
