#pragma once

#include <QLocale>
#include <QStringView>
#include <QtGlobal>

#include <memory>
#include <vector>

struct UCollator;

// The order of text in a locale, as people of that locale expect it (ICU's
// collation): "é" beside "e" in French, "ö" after "z" in Swedish. Case does
// not order text; a text equal but for case ties.
//
// Comparing texts through ICU is too slow for the grid's million rows, so
// most letters get a weight of their own, a byte: the letter's place at the
// collation's first level, where letters that differ only in accent (as the
// locale counts accents) or case weigh the same. A text made only of such
// letters weighs as the sequence of its letters' weights, so most texts are
// ordered, and searched, by those bytes; the collation itself decides only
// between texts that weigh the same and for texts with letters that have no
// weight of their own (a combining accent, a letter the locale reads as two,
// a script beyond the common ones).
class TextCollation
{
public:
    // The collation of the user's locale (QLocale()), made once per locale.
    static const TextCollation &current();
    static const TextCollation &forLocale(const QLocale &locale);

    explicit TextCollation(const QLocale &locale);
    ~TextCollation();
    TextCollation(const TextCollation &) = delete;
    TextCollation &operator=(const TextCollation &) = delete;

    QLocale locale() const { return m_locale; }
    // 1 … 254, or 0 for a unit without a weight of its own.
    quint8 weight(char16_t unit) const { return m_weights[unit]; }
    // The collation's order: < 0, 0 or > 0.
    int compare(QStringView a, QStringView b) const;

private:
    void weighLetters();

    QLocale m_locale;
    UCollator *m_collator = nullptr;
    std::vector<quint8> m_weights;   // one per UTF-16 unit
};
