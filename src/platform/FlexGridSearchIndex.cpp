#include "FlexGridSearchIndex.h"

#include "TextCollation.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {


// How many rows ahead of the one read the next rows are fetched.
constexpr std::size_t SearchFetchAhead = 16;

// Unit by unit, so that a folded text is as long as the text it came from: a
// letter with a weight in the collation folds to it, so that letters that
// differ only in case or accent (as the collation counts accents) match, and
// in the order the grid's sort gives them; any other unit folds to its upper
// case, after all the weights.
char32_t foldedForSearch(const TextCollation &collation, char16_t unit)
{
    const quint8 weight = collation.weight(unit);
    if (weight != 0)
        return weight;
    return 0x10000 + QChar(unit).toUpper().unicode();
}

// A cell without the blanks around it, folded as it is read.
class FoldedCell
{
public:
    FoldedCell(TextView cell, const TextCollation &collation)
        : m_cell(cell), m_collation(collation), m_end(cell.size())
    {
        while (m_begin < m_end && QChar::isSpace(m_cell[m_begin]))
            ++m_begin;
        while (m_end > m_begin && QChar::isSpace(m_cell[m_end - 1]))
            --m_end;
    }

    qsizetype size() const { return m_end - m_begin; }
    char32_t operator[](qsizetype i) const { return foldedForSearch(m_collation, m_cell[m_begin + i]); }

private:
    TextView m_cell;
    const TextCollation &m_collation;
    qsizetype m_begin = 0;
    qsizetype m_end;
};

// Compares the first 'length' units of 'a' (all of them when it is shorter) with 'b'.
template <typename Text>
int compareFolded(const FoldedCell &a, qsizetype length, const Text &b)
{
    const qsizetype aSize = std::min(length, a.size());
    const qsizetype most = std::min(aSize, qsizetype(b.size()));
    for (qsizetype i = 0; i < most; ++i) {
        const char32_t x = a[i];
        const char32_t y = b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aSize < qsizetype(b.size()) ? -1 : (aSize > qsizetype(b.size()) ? 1 : 0);
}

int compareFolded(const FoldedCell &a, const FoldedCell &b)
{
    return compareFolded(a, a.size(), b);
}

// The first four folded units, packed so that comparing them as numbers
// orders them as their texts, with ties left to the texts: a unit past a
// weight fills its place and every place after it.
quint64 leadingUnits(const FoldedCell &cell)
{
    quint64 packed = 0;
    bool filled = false;
    for (qsizetype i = 0; i < 4; ++i) {
        const char32_t unit = i < cell.size() ? cell[i] : 0;
        filled = filled || unit > 0xFFFF;
        packed = (packed << 16) | (filled ? 0xFFFF : unit);
    }
    return packed;
}

// The first of 'count' positions for which 'below' is false, 'below' being true up to some position.
template <typename Below>
std::size_t firstNotBelow(std::size_t count, Below below)
{
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (below(middle))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

}

void FlexGridSearchIndex::clear()
{
    m_rows = nullptr;
    m_count = 0;
    m_order.clear();
    m_order.shrink_to_fit();
    m_blockLowestRows.clear();
    m_blockLowestRows.shrink_to_fit();
    m_col = -1;
    m_collation = nullptr;
}

void FlexGridSearchIndex::build(const FlexGridRowStore &rows, int first, int count, int col,
                                const TextCollation &collation, bool inTextOrder)
{
    clear();
    m_collation = &collation;
    m_rows = &rows;
    m_first = first;
    m_count = count;
    m_col = col;
    if (!inTextOrder && !rowsInTextOrder())
        orderByText();
}

TextView FlexGridSearchIndex::textAt(std::size_t position) const
{
    return m_rows->cellText(rowAt(position), m_col);
}

int FlexGridSearchIndex::rowAt(std::size_t position) const
{
    return m_order.empty() ? m_first + int(position) : m_order[position];
}

bool FlexGridSearchIndex::rowsInTextOrder() const
{
    for (std::size_t position = 1; position < std::size_t(m_count); ++position) {
        if (position + SearchFetchAhead < std::size_t(m_count))
            m_rows->prefetch(rowAt(position + SearchFetchAhead));
        if (compareFolded(FoldedCell(textAt(position - 1), *m_collation), FoldedCell(textAt(position), *m_collation)) > 0)
            return false;
    }
    return true;
}

void FlexGridSearchIndex::orderByText()
{
    struct Keyed
    {
        quint64 leading;
        int row;
    };
    std::vector<Keyed> keyed(static_cast<std::size_t>(m_count));
    for (int i = 0; i < m_count; ++i)
        keyed[std::size_t(i)] = {leadingUnits(FoldedCell(m_rows->cellText(m_first + i, m_col), *m_collation)), m_first + i};
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed &a, const Keyed &b) {
        if (a.leading != b.leading)
            return a.leading < b.leading;
        const int result = compareFolded(FoldedCell(m_rows->cellText(a.row, m_col), *m_collation), FoldedCell(m_rows->cellText(b.row, m_col), *m_collation));
        return result != 0 ? result < 0 : a.row < b.row;
    });
    m_order.resize(keyed.size());
    std::transform(keyed.begin(), keyed.end(), m_order.begin(), [](const Keyed &k) { return k.row; });
    for (std::size_t i = 0; i < m_order.size(); i += blockSize) {
        const auto block = m_order.begin() + qsizetype(i);
        const auto end = m_order.begin() + qsizetype(std::min(i + blockSize, m_order.size()));
        m_blockLowestRows.push_back(*std::min_element(block, end));
    }
}

int FlexGridSearchIndex::lowestRow(std::size_t first, std::size_t last) const
{
    // In the grid's own order the lowest row of a run is its first.
    if (m_order.empty())
        return rowAt(first);
    int row = std::numeric_limits<int>::max();
    std::size_t i = first;
    for (; i < last && i % blockSize != 0; ++i)
        row = std::min(row, m_order[i]);
    for (; i + blockSize <= last; i += blockSize)
        row = std::min(row, m_blockLowestRows[i / blockSize]);
    for (; i < last; ++i)
        row = std::min(row, m_order[i]);
    return row;
}

int FlexGridSearchIndex::firstRow(QStringView typed) const
{
    const QStringView trimmed = typed.trimmed();
    if (trimmed.isEmpty() || !m_rows)
        return -1;
    std::vector<char32_t> sought(std::size_t(trimmed.size()));
    std::transform(trimmed.begin(), trimmed.end(), sought.begin(),
                   [this](QChar ch) { return foldedForSearch(*m_collation, ch.unicode()); });
    // Typed as long as it is trimmed, the cell need only begin with it; typed
    // with blanks around it, the cell cut to the typed length is the whole
    // trimmed cell, so it must equal the text.
    const bool wholeCell = trimmed.size() < typed.size();
    const auto compared = [&](std::size_t position) {
        const FoldedCell cell(textAt(position), *m_collation);
        return compareFolded(cell, wholeCell ? cell.size() : qsizetype(sought.size()), sought);
    };
    const std::size_t count = std::size_t(m_count);
    const std::size_t first = firstNotBelow(count, [&](std::size_t position) { return compared(position) < 0; });
    const std::size_t last = firstNotBelow(count, [&](std::size_t position) { return compared(position) <= 0; });
    if (first == last)
        return -1;
    return lowestRow(first, last);
}
