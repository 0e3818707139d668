#pragma once

#include "base/TextView.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// The cells of a grid's rows, packed one row after another into a few large
// blocks: a row costs its text and a few bytes, not an allocation of its own,
// and a row whose text fits in Latin-1 (as codes and names mostly do) is kept
// at one byte a character. The grid holds one handle per row, so a sort moves
// handles, never text. A rewritten row leaves its old bytes behind until there
// are enough of them to be worth packing the blocks again.
class FlexGridRowStore
{
public:
    using Cells = QVarLengthArray<TextView, 8>;

    FlexGridRowStore() = default;
    FlexGridRowStore(const FlexGridRowStore &) = delete;
    FlexGridRowStore &operator=(const FlexGridRowStore &) = delete;

    int size() const { return int(m_rows.size()); }
    void reserve(int rows);
    // Rows added are empty; rows cut off are dropped.
    void resize(int rows);
    // Empties every row; their number stays.
    void clear();
    void append(const Cells &cells);
    void assign(int row, const Cells &cells);
    // Drops the cells past the first 'cols' of every row.
    void keepCells(int cols);
    // Puts row first + order[i] at first + i.
    void reorder(int first, std::span<const int> order);
    // Gives back the room kept for rows to come: a list just filled keeps no more than it holds.
    void squeeze();

    // Cells past the last one held are empty.
    QString text(int row, int col) const;
    // The cell where the store keeps it; valid until the store changes.
    TextView cellText(int row, int col) const;
    // Has the processor fetch the row's bytes while others are read: a sort
    // moves handles only, so the rows of a sorted grid lie scattered.
    void prefetch(int row) const;
    // Has the processor fetch the row's handle, which prefetch() reads: rows
    // visited in no order need both, the handle first.
    void prefetchHandle(int row) const { __builtin_prefetch(m_rows.data() + row); }
    // Every cell the row holds, up to its last non-empty one.
    QStringList cells(int row) const;

private:
    struct Cell
    {
        const void *at = nullptr;
        qsizetype length = 0;
        bool wide = false;
    };

    Cell locate(int row, int col) const;
    quint64 write(const Cells &cells);
    char *allocate(std::size_t bytes, std::size_t alignment, quint64 &handle);
    std::size_t rowBytes(quint64 handle) const;
    const char *addressOf(quint64 handle) const;
    void forget(quint64 handle);
    void packIfWasteful();

    std::vector<quint64> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    int m_openBlock = -1;             // the block rows are appended to
    std::size_t m_openBlockBytes = 0; // its size
    std::size_t m_openBlockUsed = 0;
    std::size_t m_writtenBytes = 0;   // of every row written since the blocks were last packed
    std::size_t m_deadBytes = 0;      // of those, the bytes of rows since rewritten or dropped
};
