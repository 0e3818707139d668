/*
 * Decides which CSV fields a spreadsheet could read as a formula, prefixes those with a single
 * quote, and strips that quote again when reading.
 */
#include "CsvFormulaGuard.h"

namespace {

constexpr QChar Guard = u'\'';

}

bool CsvFormulaGuard::needsGuard(QStringView text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case Guard.unicode():
        return true;
    default:
        return false;
    }
}

QString CsvFormulaGuard::guarded(const QString &text)
{
    return needsGuard(text) ? Guard + text : text;
}

QStringList CsvFormulaGuard::guarded(const QStringList &texts)
{
    QStringList fields;
    fields.reserve(texts.size());
    for (const QString &text : texts)
        fields.append(guarded(text));
    return fields;
}

QString CsvFormulaGuard::unguarded(const QString &field)
{
    // Only a quote followed by a text that needsGuard accepts is stripped: "'abc" stays as it is,
    // while "''abc" gives "'abc".
    return field.startsWith(Guard) && needsGuard(QStringView(field).mid(1)) ? field.mid(1) : field;
}
