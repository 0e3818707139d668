#include "FlexGridRowStore.h"

#include "HugePages.h"

#include <algorithm>
#include <cstring>

namespace {

// A row is its number of cells, then each cell's length and text, all in the
// row's unit: a byte for a Latin-1 row, a UTF-16 unit otherwise. A number that
// does not fit below the unit's highest value is written as that value and the
// number's 32 bits after it (in four bytes, or two units high half first).
// Empty cells past the last non-empty one are not written; a row without
// cells has no bytes at all.
constexpr quint64 NoCells = ~quint64(0);

// Blocks grow from small (a grid of a few lines stays small) to this size,
// large enough for most of a block to lie in huge pages (HugePages.h); a row
// larger than that gets a block of its own.
constexpr std::size_t FirstBlockBytes = 4096;
constexpr std::size_t LargestBlockBytes = std::size_t(16) << 20;

// A handle is the row's block, its offset in the block and whether it is wide.
quint64 handleOf(std::size_t block, std::size_t offset, bool wide)
{
    return (quint64(block) << 32) | (quint64(offset) << 1) | quint64(wide);
}

bool isWide(quint64 handle)
{
    return handle & 1;
}

template <typename Unit>
constexpr Unit escape = Unit(~Unit(0));

template <typename Unit>
std::size_t numberUnits(std::size_t number)
{
    return number < escape<Unit> ? 1 : 1 + 4 / sizeof(Unit);
}

template <typename Unit>
quint32 readNumber(const Unit *&at)
{
    const quint32 number = *at++;
    if (number != escape<Unit>)
        return number;
    quint32 large;
    if constexpr (sizeof(Unit) == 1)
        large = quint32(at[0]) | (quint32(at[1]) << 8) | (quint32(at[2]) << 16) | (quint32(at[3]) << 24);
    else
        large = (quint32(at[0]) << 16) | quint32(at[1]);
    at += 4 / sizeof(Unit);
    return large;
}

template <typename Unit>
Unit *writeNumber(Unit *out, std::size_t number)
{
    if (number < escape<Unit>) {
        *out++ = Unit(number);
        return out;
    }
    const auto large = quint32(number);
    *out++ = escape<Unit>;
    if constexpr (sizeof(Unit) == 1) {
        for (int shift = 0; shift < 32; shift += 8)
            *out++ = Unit(large >> shift);
    } else {
        *out++ = Unit(large >> 16);
        *out++ = Unit(large & 0xFFFF);
    }
    return out;
}

template <typename Unit>
std::size_t packedUnits(const FlexGridRowStore::Cells &cells, qsizetype count)
{
    std::size_t units = numberUnits<Unit>(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        units += numberUnits<Unit>(std::size_t(cells[i].size())) + std::size_t(cells[i].size());
    return units;
}

template <typename Unit>
void pack(const FlexGridRowStore::Cells &cells, qsizetype count, Unit *out)
{
    out = writeNumber(out, std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        const TextView cell = cells[i];
        out = writeNumber(out, std::size_t(cell.size()));
        if (cell.isLatin1())
            out = std::copy_n(reinterpret_cast<const uchar *>(cell.latin1().data()), cell.size(), out);
        else
            out = std::copy_n(cell.utf16().utf16(), cell.size(), out);
    }
}

template <typename Unit>
std::size_t packedBytes(const char *row)
{
    const auto *at = reinterpret_cast<const Unit *>(row);
    const quint32 count = readNumber(at);
    for (quint32 c = 0; c < count; ++c)
        at += readNumber(at);
    return std::size_t(reinterpret_cast<const char *>(at) - row);
}

// The start and length of cell 'col', or a null start when the row holds no such cell.
template <typename Unit>
const Unit *findCell(const char *row, int col, qsizetype &length)
{
    const auto *at = reinterpret_cast<const Unit *>(row);
    const quint32 count = readNumber(at);
    if (quint32(col) >= count)
        return nullptr;
    for (int c = 0; c < col; ++c)
        at += readNumber(at);
    length = readNumber(at);
    return at;
}

bool fitsLatin1(const FlexGridRowStore::Cells &cells, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (cells[i].isLatin1())
            continue;
        for (const QChar ch : cells[i].utf16()) {
            if (ch.unicode() > 0xFF)
                return false;
        }
    }
    return true;
}

}

void FlexGridRowStore::reserve(int rows)
{
    if (rows > 0)
        m_rows.reserve(std::size_t(rows));
}

void FlexGridRowStore::resize(int rows)
{
    for (std::size_t row = std::size_t(rows); row < m_rows.size(); ++row)
        forget(m_rows[row]);
    m_rows.resize(std::size_t(rows), NoCells);
    packIfWasteful();
}

void FlexGridRowStore::clear()
{
    std::fill(m_rows.begin(), m_rows.end(), NoCells);
    m_blocks.clear();
    m_openBlock = -1;
    m_openBlockBytes = 0;
    m_openBlockUsed = 0;
    m_writtenBytes = 0;
    m_deadBytes = 0;
}

void FlexGridRowStore::append(const Cells &cells)
{
    m_rows.push_back(write(cells));
}

void FlexGridRowStore::assign(int row, const Cells &cells)
{
    const quint64 handle = write(cells);
    forget(m_rows[std::size_t(row)]);
    m_rows[std::size_t(row)] = handle;
    packIfWasteful();
}

void FlexGridRowStore::keepCells(int cols)
{
    for (int row = 0; row < size(); ++row) {
        const QStringList held = cells(row);
        if (held.size() <= cols)
            continue;
        Cells views;
        for (int col = 0; col < cols; ++col)
            views.append(held[col]);
        assign(row, views);
    }
}

void FlexGridRowStore::reorder(int first, std::span<const int> order)
{
    std::vector<quint64, HugePageAllocator<quint64>> moved(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        moved[i] = m_rows[std::size_t(first + order[i])];
    std::copy(moved.begin(), moved.end(), m_rows.begin() + first);
}

void FlexGridRowStore::squeeze()
{
    m_rows.shrink_to_fit();
    if (m_openBlock < 0 || m_openBlockUsed == m_openBlockBytes)
        return;
    // The rows keep their offsets in the smaller copy; the next row starts a new block.
    std::unique_ptr<char[]> &block = m_blocks[std::size_t(m_openBlock)];
    std::unique_ptr<char[]> used(newAdvisedBuffer(m_openBlockUsed));
    std::memcpy(used.get(), block.get(), m_openBlockUsed);
    block = std::move(used);
    m_openBlockBytes = m_openBlockUsed;
}

FlexGridRowStore::Cell FlexGridRowStore::locate(int row, int col) const
{
    const quint64 handle = m_rows[std::size_t(row)];
    Cell cell;
    if (handle == NoCells)
        return cell;
    cell.wide = isWide(handle);
    const char *address = addressOf(handle);
    cell.at = cell.wide ? static_cast<const void *>(findCell<char16_t>(address, col, cell.length))
                        : static_cast<const void *>(findCell<uchar>(address, col, cell.length));
    return cell;
}

QString FlexGridRowStore::text(int row, int col) const
{
    const Cell cell = locate(row, col);
    if (!cell.at)
        return QString();
    if (cell.wide)
        return QStringView(static_cast<const char16_t *>(cell.at), cell.length).toString();
    return QString::fromLatin1(static_cast<const char *>(cell.at), cell.length);
}

TextView FlexGridRowStore::cellText(int row, int col) const
{
    const Cell cell = locate(row, col);
    if (!cell.at)
        return TextView();
    if (cell.wide)
        return QStringView(static_cast<const char16_t *>(cell.at), cell.length);
    return QLatin1StringView(static_cast<const char *>(cell.at), cell.length);
}

void FlexGridRowStore::prefetch(int row) const
{
    const quint64 handle = m_rows[std::size_t(row)];
    if (handle != NoCells)
        __builtin_prefetch(addressOf(handle));
}

QStringList FlexGridRowStore::cells(int row) const
{
    QStringList held;
    for (int col = 0;; ++col) {
        const Cell cell = locate(row, col);
        if (!cell.at)
            return held;
        held.append(text(row, col));
    }
}

quint64 FlexGridRowStore::write(const Cells &cells)
{
    qsizetype count = cells.size();
    while (count > 0 && cells[count - 1].isEmpty())
        --count;
    if (count == 0)
        return NoCells;
    quint64 handle = 0;
    if (fitsLatin1(cells, count)) {
        const std::size_t bytes = packedUnits<uchar>(cells, count);
        pack(cells, count, reinterpret_cast<uchar *>(allocate(bytes, 1, handle)));
    } else {
        const std::size_t bytes = packedUnits<char16_t>(cells, count) * sizeof(char16_t);
        pack(cells, count, reinterpret_cast<char16_t *>(allocate(bytes, alignof(char16_t), handle)));
        handle |= 1;
    }
    return handle;
}

char *FlexGridRowStore::allocate(std::size_t bytes, std::size_t alignment, quint64 &handle)
{
    m_writtenBytes += bytes;
    if (bytes > LargestBlockBytes) {
        m_blocks.emplace_back(newAdvisedBuffer(bytes));
        handle = handleOf(m_blocks.size() - 1, 0, false);
        return m_blocks.back().get();
    }
    std::size_t offset = (m_openBlockUsed + alignment - 1) / alignment * alignment;
    if (m_openBlock < 0 || offset + bytes > m_openBlockBytes) {
        m_openBlockBytes = std::min(LargestBlockBytes, std::max({FirstBlockBytes, m_openBlockBytes * 2, bytes}));
        m_blocks.emplace_back(newAdvisedBuffer(m_openBlockBytes));
        m_openBlock = int(m_blocks.size() - 1);
        offset = 0;
    }
    m_openBlockUsed = offset + bytes;
    handle = handleOf(std::size_t(m_openBlock), offset, false);
    return m_blocks[std::size_t(m_openBlock)].get() + offset;
}

const char *FlexGridRowStore::addressOf(quint64 handle) const
{
    return m_blocks[std::size_t(handle >> 32)].get() + ((handle & 0xFFFFFFFFu) >> 1);
}

std::size_t FlexGridRowStore::rowBytes(quint64 handle) const
{
    if (handle == NoCells)
        return 0;
    return isWide(handle) ? packedBytes<char16_t>(addressOf(handle)) : packedBytes<uchar>(addressOf(handle));
}

void FlexGridRowStore::forget(quint64 handle)
{
    m_deadBytes += rowBytes(handle);
}

// Rewritten and dropped rows may not keep most of the blocks: the rows still
// held are copied into fresh blocks, in row order.
void FlexGridRowStore::packIfWasteful()
{
    if (m_deadBytes < FirstBlockBytes || m_deadBytes * 2 < m_writtenBytes)
        return;
    std::vector<std::unique_ptr<char[]>> oldBlocks = std::move(m_blocks);
    std::vector<quint64> oldRows(m_rows);
    clear();
    for (std::size_t row = 0; row < oldRows.size(); ++row) {
        const quint64 old = oldRows[row];
        if (old == NoCells)
            continue;
        const char *from = oldBlocks[std::size_t(old >> 32)].get() + ((old & 0xFFFFFFFFu) >> 1);
        const std::size_t bytes = isWide(old) ? packedBytes<char16_t>(from) : packedBytes<uchar>(from);
        quint64 handle = 0;
        std::memcpy(allocate(bytes, isWide(old) ? alignof(char16_t) : 1, handle), from, bytes);
        m_rows[row] = handle | (old & 1);
    }
}
