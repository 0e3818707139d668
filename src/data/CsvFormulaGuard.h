#pragma once

#include <QString>
#include <QStringList>

// Keeps a spreadsheet from reading a field of a CSV file as a formula, as the
// guidance on spreadsheet injection recommends: a field whose first character
// is '=', '+', '-', '@', a tab or a carriage return gets a single quote put
// before it. A field that itself begins with a single quote gets one too, so
// that unguarded() gives back every text exactly: it takes away the first
// character of a field that begins with a quote followed by one of those six
// characters or by another quote, and leaves any other field as it is.
class CsvFormulaGuard
{
public:
    static QString guarded(const QString &text);
    static QStringList guarded(const QStringList &texts);
    static QString unguarded(const QString &field);

private:
    static bool needsGuard(QStringView text);
};
