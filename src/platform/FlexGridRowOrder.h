#pragma once

#include "FlexGridRowStore.h"

#include <QtGlobal>

#include <vector>

// The order of a grid's rows sorted by some of its columns, left to right.
// Cells that both read as numbers compare as numbers and come before text;
// text compares upper-cased by character codes; equal keys keep their rows'
// order.
//
// Each row gets one 64-bit key from its first sort column, read where the
// store keeps the text (no copy): a number's value, or the eight characters
// that follow the start every text of the column shares. The keys are sorted
// by their bytes (a radix sort, which keeps ties in row order), and only rows
// whose keys tie are compared in full.
class FlexGridRowOrder
{
public:
    // Rows first … first + count − 1 of 'rows'.
    FlexGridRowOrder(const FlexGridRowStore &rows, int first, int count);

    // order[i] is the offset from 'first' of the row that goes to first + i.
    std::vector<int> sorted(int firstCol, int lastCol, bool descending);
    // Whether every cell of the last sort's first column was ASCII text
    // without blanks around it: sorted ascending, the rows are then in the
    // order the search compares them in too.
    bool plainText() const { return m_plainText; }

private:
    struct Entry
    {
        quint64 key = 0;
        quint32 row = 0;
        quint32 kind = 0;   // which comes first, numbers or text
    };

    std::vector<Entry> firstColumnKeys(int col, bool descending);
    void orderTies(std::vector<Entry> &entries, int firstCol, int lastCol, bool descending) const;
    static void sortByKey(std::vector<Entry> &entries);

    const FlexGridRowStore &m_rows;
    int m_first;
    int m_count;
    bool m_plainText = true;
};
