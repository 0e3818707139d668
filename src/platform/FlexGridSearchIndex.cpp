#include "FlexGridSearchIndex.h"

#include <QChar>

#include <algorithm>
#include <limits>

void FlexGridSearchIndex::clear()
{
    m_units.clear();
    m_entries.clear();
    m_blockLowestRows.clear();
    m_col = -1;
}

void FlexGridSearchIndex::appendFolded(QStringView text, std::vector<char16_t> &units) const
{
    // Unit by unit, so that a folded text is as long as the text it came from.
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit < 0x80)
            units.push_back(unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit);
        else
            units.push_back(ch.toUpper().unicode());
    }
}

void FlexGridSearchIndex::reserve(int cells)
{
    m_entries.reserve(std::size_t(cells));
}

void FlexGridSearchIndex::add(QStringView cell, int row)
{
    const QStringView trimmed = cell.trimmed();
    Entry entry;
    entry.at = quint32(m_units.size());
    entry.length = quint32(trimmed.size());
    entry.row = row;
    appendFolded(trimmed, m_units);
    m_entries.push_back(entry);
}

void FlexGridSearchIndex::finish(int col)
{
    const auto byText = [this](const Entry &a, const Entry &b) { return text(a).compare(text(b)) < 0; };
    // A column of text codes comes sorted by the search's own sort already.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), byText))
        std::sort(m_entries.begin(), m_entries.end(), byText);
    // The index stays as long as the rows do: it keeps no room to grow.
    m_units.shrink_to_fit();
    m_blockLowestRows.clear();
    for (std::size_t i = 0; i < m_entries.size(); i += blockSize) {
        const auto block = m_entries.begin() + qsizetype(i);
        const auto end = m_entries.begin() + qsizetype(std::min(i + blockSize, m_entries.size()));
        m_blockLowestRows.push_back(
            std::min_element(block, end, [](const Entry &a, const Entry &b) { return a.row < b.row; })->row);
    }
    m_col = col;
}

int FlexGridSearchIndex::lowestRow(std::size_t first, std::size_t last) const
{
    int row = std::numeric_limits<int>::max();
    std::size_t i = first;
    for (; i < last && i % blockSize != 0; ++i)
        row = std::min(row, m_entries[i].row);
    for (; i + blockSize <= last; i += blockSize)
        row = std::min(row, m_blockLowestRows[i / blockSize]);
    for (; i < last; ++i)
        row = std::min(row, m_entries[i].row);
    return row;
}

QStringView FlexGridSearchIndex::text(const Entry &entry) const
{
    return QStringView(m_units.data() + entry.at, qsizetype(entry.length));
}

int FlexGridSearchIndex::firstRow(QStringView typed) const
{
    std::vector<char16_t> folded;
    appendFolded(typed.trimmed(), folded);
    const QStringView sought(folded.data(), qsizetype(folded.size()));
    if (sought.isEmpty())
        return -1;
    // Typed as long as it is trimmed, the cell need only begin with it; typed
    // with blanks around it, the cell cut to the typed length is the whole
    // trimmed cell, so it must equal the text.
    const bool wholeCell = sought.size() < typed.size();
    const auto key = [&](const Entry &entry) {
        const QStringView cell = text(entry);
        return wholeCell ? cell : cell.left(sought.size());
    };
    const auto first = std::partition_point(m_entries.begin(), m_entries.end(),
                                            [&](const Entry &entry) { return key(entry).compare(sought) < 0; });
    const auto last = std::partition_point(first, m_entries.end(),
                                           [&](const Entry &entry) { return key(entry) == sought; });
    if (first == last)
        return -1;
    return lowestRow(std::size_t(first - m_entries.begin()), std::size_t(last - m_entries.begin()));
}
