#include "FlexGridRowOrder.h"

#include "TextCollation.h"
#include "base/TextConversion.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace {


constexpr quint32 NumberKind = 0;
constexpr quint32 TextKind = 1;

// How many rows ahead of the one read the next rows are fetched.
constexpr int SortFetchAhead = 16;
// Rows that tie in fewer than this are compared rather than keyed again.
constexpr std::ptrdiff_t SmallestKeyedRun = 48;

bool cellReadsAsNumber(TextView cell, double &number)
{
    return cell.isLatin1() ? TextConversion::wholeNumber(cell.latin1(), number)
                           : TextConversion::wholeNumber(cell.utf16(), number);
}

// A number's bits turned so that comparing them as unsigned numbers orders the values.
quint64 orderedBits(double number)
{
    constexpr quint64 signBit = quint64(1) << 63;
    const quint64 bits = std::bit_cast<quint64>(number == 0 ? 0.0 : number);   // −0 ties with 0
    return (bits & signBit) ? ~bits : bits | signBit;
}

// A cell read as the weights of its letters (TextCollation::weight).
class WeighedCell
{
public:
    WeighedCell(TextView cell, const TextCollation &collation)
        : m_cell(cell), m_collation(collation) {}

    qsizetype size() const { return m_cell.size(); }
    quint8 operator[](qsizetype i) const { return m_collation.weight(m_cell[i]); }
    bool weighed() const
    {
        for (qsizetype i = 0; i < m_cell.size(); ++i) {
            if (m_collation.weight(m_cell[i]) == 0)
                return false;
        }
        return true;
    }
    // Without blanks around it.
    bool unpadded() const
    {
        return m_cell.size() == 0 || (!QChar::isSpace(m_cell[0]) && !QChar::isSpace(m_cell[m_cell.size() - 1]));
    }

private:
    TextView m_cell;
    const TextCollation &m_collation;
};

// The weights of eight letters from 'at', a byte each, 0 past the end:
// weights are never 0, so a text that ends comes before the texts it begins.
quint64 packWeights(const WeighedCell &text, qsizetype at)
{
    quint64 packed = 0;
    for (qsizetype i = at; i < at + 8; ++i)
        packed = (packed << 8) | (i < text.size() ? text[i] : 0);
    return packed;
}

// The packed key of a text at 'at', from its packed key at 'from' (not before
// 'at'): the weights in between are those of 'first', which the text begins with.
quint64 weightsAfter(const std::string &first, std::size_t at, std::size_t from, quint64 packedFrom)
{
    const std::size_t own = std::min<std::size_t>(from - at, 8);
    if (own == 0)
        return packedFrom;
    quint64 packed = 0;
    for (std::size_t i = at; i < at + own; ++i)
        packed = (packed << 8) | quint8(first[i]);
    if (own == 8)
        return packed;
    return (packed << (8 * (8 - own))) | (packedFrom >> (8 * own));
}

// How many of the weights from 'from' a text shares with the first text of a
// run, 'shared' being as many as the texts read before it share; the first
// text's weights are kept in 'firstText' as it is read.
std::size_t sharedStart(const WeighedCell &text, std::size_t from, bool first, std::string &firstText,
                        std::size_t shared)
{
    const qsizetype rest = std::max<qsizetype>(text.size() - qsizetype(from), 0);
    if (first) {
        for (qsizetype c = 0; c < rest; ++c)
            firstText.push_back(char(text[qsizetype(from) + c]));
        shared = firstText.size();
    }
    const std::size_t most = std::min(shared, std::size_t(rest));
    std::size_t same = 0;
    while (same < most && quint8(firstText[same]) == text[qsizetype(from + same)])
        ++same;
    return same;
}

bool packedTextEnds(quint64 packed)
{
    for (int b = 0; b < 8; ++b) {
        if (((packed >> (8 * b)) & 0xFF) == 0)
            return true;
    }
    return false;
}

QString cellString(TextView cell)
{
    return cell.toString();
}

}

FlexGridRowOrder::FlexGridRowOrder(const FlexGridRowStore &rows, int first, int count, const TextCollation &collation)
    : m_rows(rows), m_collation(collation), m_first(first), m_count(count)
{
}

FlexGridRowOrder::Order FlexGridRowOrder::sorted(int firstCol, int lastCol, bool descending)
{
    m_firstCol = firstCol;
    m_lastCol = lastCol;
    m_descending = descending;
    std::vector<quint32> others;
    std::size_t keyedFrom = 0;
    Entries entries = firstColumnKeys(firstCol, descending, others, keyedFrom);
    // Room for the radix sort's moves, and later for keying tied rows again:
    // one buffer for the whole sort, as every fresh page costs a fault.
    Entries scratch(entries.size());
    sortByKey(entries.begin(), entries.end(), scratch);
    orderTies(entries, keyedFrom, scratch);
    scratch = Entries();
    placeOthers(entries, others);
    Order order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const Entry &entry) { return int(entry.row); });
    return order;
}

// One read of each cell, as the cells of a sorted grid lie scattered: numbers
// are keyed by value, text whose letters all weigh as keyText keys it (from
// the start); the rows of other text are left in 'others'. The entries stay
// in row order, numbers and text mixed: the sort by key puts them apart.
//
// Descending, the keys are turned round and text comes before numbers, so
// that the one ascending sort serves both directions and ties stay in row order.
FlexGridRowOrder::Entries FlexGridRowOrder::firstColumnKeys(int col, bool descending, std::vector<quint32> &others,
                                                            std::size_t &keyedFrom)
{
    Entries entries;
    entries.reserve(std::size_t(m_count));
    std::vector<quint32, HugePageAllocator<quint32>> sharedThen;
    sharedThen.reserve(std::size_t(m_count));
    std::string firstText;
    std::size_t shared = 0;
    bool first = true;
    m_plainText = true;
    for (int i = 0; i < m_count; ++i) {
        if (i + SortFetchAhead < m_count)
            m_rows.prefetch(m_first + i + SortFetchAhead);
        const TextView cell = m_rows.cellText(m_first + i, col);
        double number = 0;
        if (cellReadsAsNumber(cell, number)) {
            entries.push_back({orderedBits(number), quint32(i), NumberKind});
            sharedThen.push_back(0);
            m_plainText = false;
            continue;
        }
        const WeighedCell text(cell, m_collation);
        if (!text.weighed()) {
            others.push_back(quint32(i));
            m_plainText = false;
            continue;
        }
        m_plainText = m_plainText && text.unpadded();
        shared = sharedStart(text, 0, first, firstText, shared);
        first = false;
        sharedThen.push_back(quint32(shared));
        entries.push_back({packWeights(text, qsizetype(shared)), quint32(i), TextKind});
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        Entry &entry = entries[k];
        if (entry.kind == TextKind)
            entry.key = weightsAfter(firstText, shared, sharedThen[k], entry.key);
        if (descending) {
            entry.key = ~entry.key;
            entry.kind = entry.kind == TextKind ? NumberKind : TextKind;
        }
    }
    keyedFrom = shared;
    return entries;
}

// Keys text rows that begin with the same 'from' weights by the eight weights
// after the start they all share, and returns where those start. While that
// start is still being found, each text keeps the eight weights after the
// start shared so far; the shared start only shrinks, and what lies between
// its final and its earlier end is the first text's, so the keys are put
// together afterwards from those two. How far the start was shared when each
// row was read is kept in 'scratch', which holds nothing meanwhile.
std::size_t FlexGridRowOrder::keyText(Entries::iterator begin, Entries::iterator end, std::size_t from,
                                      Entries &scratch) const
{
    if (begin == end)
        return from;
    const int col = m_firstCol;
    std::string firstText;
    std::size_t shared = 0;
    for (auto entry = begin; entry != end; ++entry) {
        if (end - entry > 2 * SortFetchAhead)
            m_rows.prefetchHandle(m_first + int((entry + 2 * SortFetchAhead)->row));
        if (end - entry > SortFetchAhead)
            m_rows.prefetch(m_first + int((entry + SortFetchAhead)->row));
        const WeighedCell text(m_rows.cellText(m_first + int(entry->row), col), m_collation);
        shared = sharedStart(text, from, entry == begin, firstText, shared);
        scratch[std::size_t(entry - begin)].row = quint32(shared);
        entry->key = packWeights(text, qsizetype(from + shared));
    }
    for (auto entry = begin; entry != end; ++entry)
        entry->key = weightsAfter(firstText, shared, scratch[std::size_t(entry - begin)].row, entry->key);
    return from + shared;
}

// Least significant byte first, the kind last; a byte that every key shares
// moves nothing and is skipped. Each pass keeps the order of equal bytes, so
// rows whose keys tie stay in row order.
void FlexGridRowOrder::sortByKey(Entries::iterator begin, Entries::iterator end, Entries &scratch)
{
    constexpr int keyBytes = 8;
    const std::size_t size = std::size_t(end - begin);
    std::array<std::array<quint32, 256>, keyBytes + 1> counts{};
    for (auto entry = begin; entry != end; ++entry) {
        for (int b = 0; b < keyBytes; ++b)
            ++counts[std::size_t(b)][(entry->key >> (8 * b)) & 0xFF];
        ++counts[keyBytes][entry->kind];
    }
    const auto digitOf = [](const Entry &entry, int pass) {
        return pass < keyBytes ? std::size_t((entry.key >> (8 * pass)) & 0xFF) : std::size_t(entry.kind);
    };
    const auto moved = scratch.begin();
    bool inMoved = false;
    for (int pass = 0; pass <= keyBytes; ++pass) {
        std::array<quint32, 256> &count = counts[std::size_t(pass)];
        if (std::any_of(count.begin(), count.end(), [&](quint32 n) { return n == size; }))
            continue;
        quint32 start = 0;
        for (quint32 &n : count)
            start += std::exchange(n, start);
        if (!inMoved) {
            for (auto entry = begin; entry != end; ++entry)
                moved[count[digitOf(*entry, pass)]++] = *entry;
        } else {
            for (auto entry = moved; entry != moved + qsizetype(size); ++entry)
                begin[qsizetype(count[digitOf(*entry, pass)]++)] = *entry;
        }
        inMoved = !inMoved;
    }
    if (inMoved)
        std::copy(moved, moved + qsizetype(size), begin);
}

// Rows whose keys tie: numbers that tie are equal, so without more columns
// they are in order already; text goes on by its next letters.
void FlexGridRowOrder::orderTies(Entries &entries, std::size_t keyedFrom, Entries &scratch) const
{
    const quint32 numberKind = m_descending ? TextKind : NumberKind;
    const auto textBegin = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.kind != numberKind; });
    const auto textEnd = std::find_if(textBegin, entries.end(), [&](const Entry &e) { return e.kind == numberKind; });
    const auto numbersBegin = textBegin == entries.begin() ? textEnd : entries.begin();
    const auto numbersEnd = textBegin == entries.begin() ? entries.end() : textBegin;
    if (m_lastCol > m_firstCol) {
        for (auto run = numbersBegin; run != numbersEnd;) {
            const auto runEnd = std::find_if(run + 1, numbersEnd, [&](const Entry &e) { return e.key != run->key; });
            if (runEnd - run > 1)
                sortByComparing(run, runEnd);
            run = runEnd;
        }
    }
    orderTextTies(textBegin, textEnd, keyedFrom, scratch);
}

// Text rows sorted by their keys from 'keyedFrom': a run whose keys tie and
// go on past the eight weights is keyed again after them.
void FlexGridRowOrder::orderTextTies(Entries::iterator begin, Entries::iterator end, std::size_t keyedFrom,
                                     Entries &scratch) const
{
    for (auto run = begin; run != end;) {
        const auto runEnd = std::find_if(run + 1, end, [&](const Entry &e) { return e.key != run->key; });
        if (runEnd - run > 1) {
            const quint64 packed = m_descending ? ~run->key : run->key;
            if (packedTextEnds(packed))
                sortByComparing(run, runEnd);
            else
                orderTextRun(run, runEnd, keyedFrom + 8, scratch);
        }
        run = runEnd;
    }
}

void FlexGridRowOrder::orderTextRun(Entries::iterator begin, Entries::iterator end, std::size_t from,
                                    Entries &scratch) const
{
    if (end - begin < SmallestKeyedRun) {
        sortByComparing(begin, end);
        return;
    }
    // The run is in row order: it tied, and the sort keeps ties so.
    const std::size_t keyedFrom = keyText(begin, end, from, scratch);
    if (m_descending) {
        for (auto entry = begin; entry != end; ++entry)
            entry->key = ~entry->key;
    }
    sortByKey(begin, end, scratch);
    orderTextTies(begin, end, keyedFrom, scratch);
}

void FlexGridRowOrder::sortByComparing(Entries::iterator begin, Entries::iterator end) const
{
    std::sort(begin, end, [this](const Entry &a, const Entry &b) { return before(a.row, b.row); });
}

// The rows of text that the collation alone can order, ordered so and put
// among the others where the collation places them: in place, moving the
// entries after each such row up by the rows still to be put before them.
void FlexGridRowOrder::placeOthers(Entries &entries, std::vector<quint32> &others) const
{
    if (others.empty())
        return;
    std::sort(others.begin(), others.end(), [this](quint32 a, quint32 b) { return before(a, b); });
    const quint32 textKind = m_descending ? NumberKind : TextKind;
    auto textBegin = std::find_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.kind == textKind; });
    auto textEnd = std::find_if(textBegin, entries.end(), [&](const Entry &e) { return e.kind != textKind; });
    if (textBegin == textEnd) {
        // No other text: it goes after the numbers, or before them descending.
        textBegin = m_descending ? entries.begin() : entries.end();
        textEnd = textBegin;
    }
    std::vector<std::size_t> places(others.size());
    auto from = textBegin;
    for (std::size_t k = 0; k < others.size(); ++k) {
        from = std::partition_point(from, textEnd, [&](const Entry &e) { return before(e.row, others[k]); });
        places[k] = std::size_t(from - entries.begin());
    }
    // The entries' room was kept for every row, so growing moves nothing.
    std::size_t end = entries.size();
    entries.resize(entries.size() + others.size());
    for (std::size_t k = others.size(); k-- > 0;) {
        const auto block = entries.begin() + qsizetype(places[k]);
        std::move_backward(block, entries.begin() + qsizetype(end), entries.begin() + qsizetype(end + k + 1));
        block[qsizetype(k)] = {0, others[k], textKind};
        end = places[k];
    }
}

// Two cells in full: numbers by value and before text, text as the collation
// orders it, by the weights of its letters first where they all have them.
int FlexGridRowOrder::compareCells(int row, int otherRow, int col) const
{
    const TextView a = m_rows.cellText(m_first + row, col);
    const TextView b = m_rows.cellText(m_first + otherRow, col);
    double x = 0;
    double y = 0;
    const bool aNumber = cellReadsAsNumber(a, x);
    const bool bNumber = cellReadsAsNumber(b, y);
    if (aNumber && bNumber)
        return x < y ? -1 : (y < x ? 1 : 0);
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    const WeighedCell aWeights(a, m_collation);
    const WeighedCell bWeights(b, m_collation);
    if (aWeights.weighed() && bWeights.weighed()) {
        const qsizetype most = std::min(aWeights.size(), bWeights.size());
        for (qsizetype i = 0; i < most; ++i) {
            if (aWeights[i] != bWeights[i])
                return aWeights[i] < bWeights[i] ? -1 : 1;
        }
        if (aWeights.size() != bWeights.size())
            return aWeights.size() < bWeights.size() ? -1 : 1;
    }
    const int result = m_collation.compare(cellString(a), cellString(b));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Column after column, and by row last.
bool FlexGridRowOrder::before(quint32 row, quint32 otherRow) const
{
    for (int col = m_firstCol; col <= m_lastCol; ++col) {
        const int result = compareCells(int(row), int(otherRow), col);
        if (result != 0)
            return m_descending ? result > 0 : result < 0;
    }
    return row < otherRow;
}
