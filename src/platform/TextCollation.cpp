#include "TextCollation.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <stdexcept>

namespace {

// The units that may get a weight of their own, most used first: a block
// whose letters would take the weights past a byte is left to the collation.
struct CollationBlock
{
    char16_t first;
    char16_t last;
};
constexpr CollationBlock weighedBlocks[] = {
    {0x0020, 0x007E},   // ASCII
    {0x00A0, 0x00FF},   // Latin-1
    {0x0100, 0x017F},   // Latin Extended-A
    {0x0386, 0x03CE},   // Greek
    {0x0400, 0x045F},   // Cyrillic
    {0x0180, 0x024F},   // Latin Extended-B
    {0x1E00, 0x1EFF},   // Latin Extended Additional
};
constexpr int mostWeights = 254;

// How many first-level weights the collation gives the unit alone.
int firstLevelWeights(const UCollator *collator, char16_t unit)
{
    UErrorCode status = U_ZERO_ERROR;
    const UChar text = unit;
    UCollationElements *elements = ucol_openElements(collator, &text, 1, &status);
    if (U_FAILURE(status))
        return 0;
    int weights = 0;
    for (;;) {
        const int32_t element = ucol_next(elements, &status);
        if (element == UCOL_NULLORDER || U_FAILURE(status))
            break;
        // A weight too long for one element goes on in a continuation, marked so.
        const bool continuation = (element & 0xC0) == 0xC0;
        if (ucol_primaryOrder(element) != 0 && !continuation)
            ++weights;
    }
    ucol_closeElements(elements);
    return weights;
}

// The collation's name for a locale: C's is the root collation.
QByteArray collationName(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QByteArray() : locale.name().toLatin1();
}

}

const TextCollation &TextCollation::current()
{
    return forLocale(QLocale());
}

const TextCollation &TextCollation::forLocale(const QLocale &locale)
{
    static QMutex guard;
    static QHash<QString, std::shared_ptr<TextCollation>> made;
    const QMutexLocker locker(&guard);
    std::shared_ptr<TextCollation> &collation = made[locale.name()];
    if (!collation)
        collation = std::make_shared<TextCollation>(locale);
    return *collation;
}

TextCollation::TextCollation(const QLocale &locale)
    : m_locale(locale), m_weights(0x10000, 0)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(collationName(locale).constData(), &status);
    if (U_FAILURE(status) || !m_collator)
        throw std::runtime_error("the text collation of the locale cannot be opened");
    // Accents count, case does not; numbers in text are read digit by digit.
    ucol_setStrength(m_collator, UCOL_SECONDARY);
    weighLetters();
}

TextCollation::~TextCollation()
{
    ucol_close(m_collator);
}

int TextCollation::compare(QStringView a, QStringView b) const
{
    return ucol_strcoll(m_collator, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                        reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
}

// A unit weighs alone when the collation gives it exactly one first-level
// weight; the weights are those of its letter among all such units, the
// letters that compare equal at the first level sharing one. A letter that a
// contraction of the locale reads together with the next ("ch" in Czech)
// does not weigh alone: one unit of every contraction made only of such
// units is left to the collation, so that no text of weighed units holds one.
void TextCollation::weighLetters()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *firstLevel = ucol_clone(m_collator, &status);
    if (U_FAILURE(status))
        return;
    ucol_setStrength(firstLevel, UCOL_PRIMARY);
    const auto before = [firstLevel](char16_t a, char16_t b) {
        return ucol_strcoll(firstLevel, reinterpret_cast<const UChar *>(&a), 1, reinterpret_cast<const UChar *>(&b), 1)
            == UCOL_LESS;
    };

    std::vector<bool> single(0x10000, false);
    std::vector<char16_t> weighed;
    std::vector<char16_t> letters;   // one unit of each letter among the weighed
    for (const CollationBlock &block : weighedBlocks) {
        std::vector<char16_t> units;
        for (char32_t unit = block.first; unit <= block.last; ++unit) {
            if (firstLevelWeights(m_collator, char16_t(unit)) == 1)
                units.push_back(char16_t(unit));
        }
        std::vector<char16_t> withBlock = letters;
        for (char16_t unit : units) {
            const auto place = std::lower_bound(withBlock.begin(), withBlock.end(), unit, before);
            if (place == withBlock.end() || before(unit, *place))
                withBlock.insert(place, unit);
        }
        if (withBlock.size() > std::size_t(mostWeights))
            continue;
        letters.swap(withBlock);
        for (char16_t unit : units)
            single[unit] = true;
    }

    USet *contractions = uset_openEmpty();
    ucol_getContractionsAndExpansions(m_collator, contractions, nullptr, true, &status);
    for (int32_t item = 0; U_SUCCESS(status) && item < uset_getItemCount(contractions); ++item) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar text[64];
        UErrorCode itemStatus = U_ZERO_ERROR;
        const int32_t length = uset_getItem(contractions, item, &start, &end, text, 64, &itemStatus);
        if (length <= 0 || U_FAILURE(itemStatus))
            continue;
        if (std::all_of(text, text + length, [&](UChar unit) { return single[unit]; }))
            single[text[length - 1]] = false;
    }
    uset_close(contractions);

    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        if (!single[unit])
            continue;
        const auto place = std::lower_bound(letters.begin(), letters.end(), char16_t(unit), before);
        m_weights[unit] = quint8(place - letters.begin() + 1);
    }
    ucol_close(firstLevel);
}
