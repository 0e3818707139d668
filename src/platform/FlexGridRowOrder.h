#pragma once

#include "FlexGridRowStore.h"
#include "HugePages.h"

#include <QtGlobal>

#include <vector>

class TextCollation;

// The order of a grid's rows sorted by some of its columns, left to right.
// Cells that both read as numbers compare as numbers and come before text;
// text compares in the order of the user's locale (TextCollation), without
// regard to case; equal keys keep their rows' order.
//
// Each row gets one 64-bit key from its first sort column, read where the
// store keeps the text (no copy): a number's value, or the weights of the
// eight letters that follow the start every text of the column shares. The keys are sorted by their bytes (a radix sort,
// which keeps ties in row order); rows whose keys tie are keyed again by the
// next letters after the start they share, and compared in full only when
// their letters all weigh the same. Texts with letters that have no weight of their own are ordered
// by the collation and put in their places among the others.
class FlexGridRowOrder
{
public:
    // Rows first … first + count − 1 of 'rows'.
    FlexGridRowOrder(const FlexGridRowStore &rows, int first, int count, const TextCollation &collation);

    // order[i] is the offset from 'first' of the row that goes to first + i.
    using Order = std::vector<int, HugePageAllocator<int>>;
    Order sorted(int firstCol, int lastCol, bool descending);
    // Whether every cell of the last sort's first column was text whose
    // letters all have weights, without blanks around it: sorted ascending,
    // the rows are then in the order the search compares them in too.
    bool plainText() const { return m_plainText; }

private:
    struct Entry
    {
        quint64 key = 0;
        quint32 row = 0;
        quint32 kind = 0;   // which comes first, numbers or text
    };
    using Entries = std::vector<Entry, HugePageAllocator<Entry>>;

    Entries firstColumnKeys(int col, bool descending, std::vector<quint32> &others, std::size_t &keyedFrom);
    std::size_t keyText(Entries::iterator begin, Entries::iterator end, std::size_t from, Entries &scratch) const;
    void orderTextRun(Entries::iterator begin, Entries::iterator end, std::size_t from, Entries &scratch) const;
    void orderTextTies(Entries::iterator begin, Entries::iterator end, std::size_t keyedFrom, Entries &scratch) const;
    void orderTies(Entries &entries, std::size_t keyedFrom, Entries &scratch) const;
    void placeOthers(Entries &entries, std::vector<quint32> &others) const;
    void sortByComparing(Entries::iterator begin, Entries::iterator end) const;
    static void sortByKey(Entries::iterator begin, Entries::iterator end, Entries &scratch);
    int compareCells(int row, int otherRow, int col) const;
    bool before(quint32 row, quint32 otherRow) const;

    const FlexGridRowStore &m_rows;
    const TextCollation &m_collation;
    int m_first;
    int m_count;
    int m_firstCol = 0;
    int m_lastCol = 0;
    bool m_descending = false;
    bool m_plainText = true;
};
