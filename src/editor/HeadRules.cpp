#include "HeadRules.h"

#include <QList>

#include <algorithm>

namespace {

// A control character, or the line and paragraph separators, which break a
// line of a list or a report as a line feed does.
bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph;
    });
}

}

QString HeadRules::codeProblem(const QString &word, const QString &code)
{
    return textProblem(word + QStringLiteral(" code"), code, MaxCodeLength);
}

QString HeadRules::headProblem(const QString &word, const QString &head)
{
    return textProblem(word + QStringLiteral(" head"), head, MaxHeadLength);
}

// SQLite does not hold a text to its column's width, so the module does, for
// both engines alike; a control character would break the lists and reports.
// U+FFFD stands where stored bytes (or a file's) were not valid UTF-8: saving
// it would store the mark in place of what was meant, unseen, so the user
// types the text again; a head stored so still loads and shows the mark.
QString HeadRules::textProblem(const QString &name, const QString &text, int maxLength)
{
    if (text.toUcs4().size() > maxLength)
        return name + QStringLiteral(" is longer than ") + QString::number(maxLength) + QStringLiteral(" characters");
    if (hasControlCharacter(text))
        return name + QStringLiteral(" may not contain a tab, a line break or another control character");
    if (text.contains(QChar::ReplacementCharacter))
        return name + QStringLiteral(" holds a character that could not be read (shown as \uFFFD): type the ")
            + name.section(u' ', -1) + QStringLiteral(" again as it should read");
    return {};
}
