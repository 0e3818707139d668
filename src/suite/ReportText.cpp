/*
 * Splits a template once into literal parts and placeholder parts. check then confirms that every
 * placeholder resolves, and expand fills them in. Placeholder names are simplified and
 * lower-cased, so "{ Print  Date }" looks up "print date", in line with the lower-case keys of a
 * ReportRow.
 */
#include "ReportText.h"

#include "ReportFileError.h"
#include "ReportValues.h"

ReportText::ReportText(const QString &text, const QString &path, int line)
    : m_path(path)
    , m_line(line)
{
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'{', pos);
        const qsizetype stray = text.indexOf(u'}', pos);
        // A '}' that comes before the next '{' closes nothing.
        if (stray >= 0 && (open < 0 || stray < open))
            throw reportFileError(path, line, QStringLiteral("'}' without '{'."));
        if (open < 0) {
            m_parts.append({text.mid(pos), false});
            break;
        }
        const qsizetype close = text.indexOf(u'}', open);
        const qsizetype nested = text.indexOf(u'{', open + 1);
        // A second '{' before the closing '}' counts as an unclosed brace, because placeholders do
        // not nest.
        if (close < 0 || (nested >= 0 && nested < close))
            throw reportFileError(path, line, QStringLiteral("'{' without '}'."));
        // For example, "{ Page  Count}" gives the name "page count".
        const QString name = text.mid(open + 1, close - open - 1).simplified().toLower();
        if (name.isEmpty())
            throw reportFileError(path, line, QStringLiteral("'{}' names nothing."));
        if (open > pos)
            m_parts.append({text.mid(pos, open - pos), false});
        m_parts.append({name, true});
        pos = close + 1;
    }
}

void ReportText::check(const ReportValues &values) const
{
    for (const Part &part : m_parts) {
        // Only an unknown name fails here. A known name whose value is empty passes.
        if (part.placeholder && !values.value(part.text))
            throw reportFileError(m_path, m_line,
                                  QStringLiteral("{%1} names neither a field of the query nor a value of the report.")
                                      .arg(part.text));
    }
}

QString ReportText::expand(const ReportValues &values) const
{
    QString result;
    for (const Part &part : m_parts)
        result += part.placeholder ? values.value(part.text).value_or(QString()) : part.text;
    return result;
}
