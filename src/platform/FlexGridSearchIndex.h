#pragma once

#include "FlexGridRowStore.h"

#include <QStringView>
#include <QtGlobal>

#include <vector>

// The rows of one grid column in the order of their cells' text, trimmed and
// without regard to case or to accents that the user's collation does not
// count as letters of their own (TextCollation): "e" finds "Éclairage" in
// French, "o" does not find "Ölkosten" in Swedish. The rows whose text begins
// with a typed text then lie together and are found by halving, whatever
// order the grid shows them in (numbers by value, then text).
//
// The texts are read where the row store keeps them. The search sorts the
// grid by its column first, so the rows mostly lie in that order already; the
// index then holds nothing but where the rows start.
class TextCollation;

class FlexGridSearchIndex
{
public:
    bool holds(int col, const TextCollation &collation) const { return m_col == col && m_collation == &collation; }
    // Forgets every row: they moved or changed.
    void clear();
    // Indexes column 'col' of rows first … first + count − 1 of 'rows', which
    // must not change while the index is held; 'inTextOrder' when the caller
    // knows them to be in text order already.
    void build(const FlexGridRowStore &rows, int first, int count, int col, const TextCollation &collation,
               bool inTextOrder);

    // The lowest row whose trimmed text, cut to as many characters as 'typed'
    // holds (blanks included), equals the trimmed typed text without regard
    // to case or accent; -1 when there is none. Typed blanks thus ask for the
    // whole cell.
    int firstRow(QStringView typed) const;

private:
    // The lowest row of every run of this many rows in text order is kept, so
    // that a text that most codes begin with (one letter) is answered without
    // visiting each.
    static constexpr std::size_t blockSize = 64;

    TextView textAt(std::size_t position) const;
    int rowAt(std::size_t position) const;
    bool rowsInTextOrder() const;
    void orderByText();
    int lowestRow(std::size_t first, std::size_t last) const;

    const FlexGridRowStore *m_rows = nullptr;
    const TextCollation *m_collation = nullptr;
    int m_first = 0;
    int m_count = 0;
    std::vector<int> m_order;   // the rows in text order; empty when the grid shows them so
    std::vector<int> m_blockLowestRows;
    int m_col = -1;
};
