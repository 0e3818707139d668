#include "FlexGridRowOrder.h"

#include "data/TextConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

namespace {


constexpr quint32 NumberKind = 0;
constexpr quint32 TextKind = 1;

// How many rows ahead of the one read the next rows are fetched.
constexpr int SortFetchAhead = 16;

bool isAscii(TextView cell)
{
    for (qsizetype i = 0; i < cell.size(); ++i) {
        if (cell[i] >= 0x80)
            return false;
    }
    return true;
}

bool readsAsNumber(TextView cell, double &number)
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

// The text a cell sorts by, upper-cased: an ASCII cell is read where it is kept,
// any other is upper-cased as a whole, as QString does it (ß becomes SS).
class UpperText
{
public:
    explicit UpperText(TextView cell)
        : m_cell(cell), m_ascii(isAscii(cell))
    {
        if (!m_ascii)
            m_upper = cell.toString().toUpper();
    }

    qsizetype size() const { return m_ascii ? m_cell.size() : m_upper.size(); }
    // ASCII without blanks around it.
    bool isPlain() const
    {
        return m_ascii && (m_cell.size() == 0 || (!QChar::isSpace(m_cell[0]) && !QChar::isSpace(m_cell[m_cell.size() - 1])));
    }
    char16_t operator[](qsizetype i) const
    {
        if (!m_ascii)
            return m_upper[i].unicode();
        const char16_t unit = m_cell[i];
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
    }

private:
    TextView m_cell;
    bool m_ascii;
    QString m_upper;
};

// Eight units from 'at', a byte each, 0 past the end. A unit above a byte
// ends the packing: it and all after it are 0xFF, so that two packings that
// differ still order as their texts, and packings that tie leave the order to
// the texts.
quint64 packLeading(const UpperText &text, qsizetype at)
{
    quint64 packed = 0;
    bool saturated = false;
    for (qsizetype i = at; i < at + 8; ++i) {
        quint64 byte = 0;
        if (saturated || (i < text.size() && text[i] >= 0xFF)) {
            saturated = true;
            byte = 0xFF;
        } else if (i < text.size()) {
            byte = text[i];
        }
        packed = (packed << 8) | byte;
    }
    return packed;
}

// The packed key of a text at 'at', from its packed key at 'from' (not before
// 'at'): the characters in between are those of 'first', which the text begins with.
quint64 leadingAfter(QStringView first, std::size_t at, std::size_t from, quint64 packedFrom)
{
    const std::size_t own = std::min<std::size_t>(from - at, 8);
    if (own == 0)
        return packedFrom;
    quint64 packed = 0;
    for (std::size_t i = at; i < at + own; ++i) {
        if (first[qsizetype(i)].unicode() >= 0xFF) {
            // The rest is 0xFF, as packLeading makes it.
            const int left = int(8 - (i - at)) * 8;
            return left == 64 ? ~quint64(0) : (packed << left) | ((quint64(1) << left) - 1);
        }
        packed = (packed << 8) | first[qsizetype(i)].unicode();
    }
    if (own == 8)
        return packed;
    return (packed << (8 * (8 - own))) | (packedFrom >> (8 * own));
}

// A cell's full sort key, for rows whose packed keys tie.
struct FullKey
{
    double number = 0;
    std::u16string text;
    bool isNumber = false;
};

FullKey fullKeyOf(TextView cell)
{
    FullKey key;
    key.isNumber = readsAsNumber(cell, key.number);
    if (key.isNumber)
        return key;
    const UpperText upper(cell);
    key.text.resize(std::size_t(upper.size()));
    for (qsizetype i = 0; i < upper.size(); ++i)
        key.text[std::size_t(i)] = upper[i];
    return key;
}

int compareKeys(const FullKey &a, const FullKey &b)
{
    if (a.isNumber && b.isNumber)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.isNumber != b.isNumber)
        return a.isNumber ? -1 : 1;
    return a.text.compare(b.text);
}

}

FlexGridRowOrder::FlexGridRowOrder(const FlexGridRowStore &rows, int first, int count)
    : m_rows(rows), m_first(first), m_count(count)
{
}

std::vector<int> FlexGridRowOrder::sorted(int firstCol, int lastCol, bool descending)
{
    std::vector<Entry> entries = firstColumnKeys(firstCol, descending);
    sortByKey(entries);
    orderTies(entries, firstCol, lastCol, descending);
    std::vector<int> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(), [](const Entry &entry) { return int(entry.row); });
    return order;
}

// One read of each cell, as the cells of a sorted grid lie scattered. While
// the start that every text shares is still being found, each text keeps the
// eight characters after the start shared so far; the shared start only
// shrinks, and what lies between its final and its earlier end is the first
// text's, so the packed keys are put together afterwards from those two.
//
// Descending, the keys are turned round and text comes before numbers, so
// that the one ascending sort serves both directions and ties stay in row order.
std::vector<FlexGridRowOrder::Entry> FlexGridRowOrder::firstColumnKeys(int col, bool descending)
{
    std::vector<Entry> entries(static_cast<std::size_t>(m_count));
    std::vector<quint32> sharedThen(static_cast<std::size_t>(m_count));
    std::u16string firstText;
    std::size_t shared = 0;
    bool anyText = false;
    m_plainText = true;
    for (int i = 0; i < m_count; ++i) {
        Entry &entry = entries[std::size_t(i)];
        entry.row = quint32(i);
        if (i + SortFetchAhead < m_count)
            m_rows.prefetch(m_first + i + SortFetchAhead);
        const TextView cell = m_rows.cellText(m_first + i, col);
        double number = 0;
        if (readsAsNumber(cell, number)) {
            entry.kind = NumberKind;
            entry.key = orderedBits(number);
            m_plainText = false;
            continue;
        }
        entry.kind = TextKind;
        const UpperText upper(cell);
        m_plainText = m_plainText && upper.isPlain();
        if (!anyText) {
            anyText = true;
            for (qsizetype c = 0; c < upper.size(); ++c)
                firstText.push_back(upper[c]);
            shared = firstText.size();
        }
        const std::size_t most = std::min(shared, std::size_t(upper.size()));
        std::size_t same = 0;
        while (same < most && firstText[same] == upper[qsizetype(same)])
            ++same;
        shared = same;
        sharedThen[std::size_t(i)] = quint32(shared);
        entry.key = packLeading(upper, qsizetype(shared));
    }
    const QStringView sharedText(firstText.data(), qsizetype(firstText.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        if (entry.kind == TextKind)
            entry.key = leadingAfter(sharedText, shared, sharedThen[i], entry.key);
        if (descending) {
            entry.key = ~entry.key;
            entry.kind = entry.kind == TextKind ? NumberKind : TextKind;
        }
    }
    return entries;
}

// Least significant byte first, the kind last; a byte that every key shares
// moves nothing and is skipped. Each pass keeps the order of equal bytes, so
// rows whose keys tie stay in row order.
void FlexGridRowOrder::sortByKey(std::vector<Entry> &entries)
{
    constexpr int keyBytes = 8;
    std::array<std::array<quint32, 256>, keyBytes + 1> counts{};
    for (const Entry &entry : entries) {
        for (int b = 0; b < keyBytes; ++b)
            ++counts[std::size_t(b)][(entry.key >> (8 * b)) & 0xFF];
        ++counts[keyBytes][entry.kind];
    }
    const auto digitOf = [](const Entry &entry, int pass) {
        return pass < keyBytes ? std::size_t((entry.key >> (8 * pass)) & 0xFF) : std::size_t(entry.kind);
    };
    std::vector<Entry> moved(entries.size());
    for (int pass = 0; pass <= keyBytes; ++pass) {
        std::array<quint32, 256> &count = counts[std::size_t(pass)];
        if (std::any_of(count.begin(), count.end(), [&](quint32 n) { return n == entries.size(); }))
            continue;
        quint32 start = 0;
        for (quint32 &n : count)
            start += std::exchange(n, start);
        for (const Entry &entry : entries)
            moved[count[digitOf(entry, pass)]++] = entry;
        entries.swap(moved);
    }
}

// Rows whose packed keys tie are ordered by their full keys, column after
// column, and by row last. Numbers that tie are equal, so without more
// columns they are in order already.
void FlexGridRowOrder::orderTies(std::vector<Entry> &entries, int firstCol, int lastCol, bool descending) const
{
    const quint32 numberKind = descending ? TextKind : NumberKind;
    const auto tied = [](const Entry &a, const Entry &b) { return a.key == b.key && a.kind == b.kind; };
    const int cols = lastCol - firstCol + 1;
    std::vector<FullKey> keys;
    for (auto run = entries.begin(); run != entries.end();) {
        const auto end = std::find_if_not(run + 1, entries.end(), [&](const Entry &entry) { return tied(*run, entry); });
        const qsizetype size = end - run;
        if (size < 2 || (run->kind == numberKind && cols == 1)) {
            run = end;
            continue;
        }
        keys.clear();
        for (auto entry = run; entry != end; ++entry) {
            for (int col = firstCol; col <= lastCol; ++col)
                keys.push_back(fullKeyOf(m_rows.cellText(m_first + int(entry->row), col)));
            entry->key = quint64(entry - run);   // where the row's full keys are
        }
        std::sort(run, end, [&](const Entry &a, const Entry &b) {
            for (int c = 0; c < cols; ++c) {
                const int result = compareKeys(keys[std::size_t(a.key) * cols + c], keys[std::size_t(b.key) * cols + c]);
                if (result != 0)
                    return descending ? result > 0 : result < 0;
            }
            return a.row < b.row;
        });
        run = end;
    }
}
