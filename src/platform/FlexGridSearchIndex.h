#pragma once

#include <QStringView>
#include <QtGlobal>

#include <vector>

// The cells of one grid column, trimmed and without regard to case, in the
// order of their text, each with the row it came from. The rows whose text
// begins with a typed text then lie together and are found by halving,
// whatever order the grid shows them in (numbers by value, then text).
class FlexGridSearchIndex
{
public:
    bool holds(int col) const { return m_col == col; }
    // Forgets every cell: the rows moved or changed.
    void clear();
    void reserve(int cells);
    void add(QStringView cell, int row);
    // Orders the cells added since the last clear; they are those of 'col'.
    void finish(int col);

    // The lowest row whose trimmed text, cut to as many characters as 'typed'
    // holds (blanks included), equals the trimmed typed text without regard
    // to case; -1 when there is none. Typed blanks thus ask for the whole cell.
    int firstRow(QStringView typed) const;

private:
    struct Entry
    {
        quint32 at = 0;
        quint32 length = 0;
        int row = 0;
    };

    // The lowest row of every run of this many entries is kept, so that a text
    // that most codes begin with (one letter) is answered without visiting each.
    static constexpr std::size_t blockSize = 64;

    QStringView text(const Entry &entry) const;
    int lowestRow(std::size_t first, std::size_t last) const;
    void appendFolded(QStringView text, std::vector<char16_t> &units) const;

    std::vector<char16_t> m_units;
    std::vector<Entry> m_entries;
    std::vector<int> m_blockLowestRows;   // the lowest row of each block of entries
    int m_col = -1;
};
