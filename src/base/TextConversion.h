#pragma once

#include <QString>
#include <QVariant>

// Conversions with the rules the module's data relies on.
namespace TextConversion {

// The numeric value at the start of a text: blanks skipped, an optional sign,
// digits with at most one decimal point and an optional exponent; reading stops
// at the first other character, and a text without a number gives 0. A number
// too large for a double raises the overflow error.
double leadingNumber(const QString &text);

// True when the whole text, blanks around it allowed, is a number that a
// double can hold: an optional sign, digits with at most one decimal point and
// an optional exponent. The one rule for "is this text a number", which the
// grid's sort uses too; wholeNumber also gives the value, without allocating.
bool isNumeric(const QString &text);
bool wholeNumber(QStringView text, double &number);
bool wholeNumber(QLatin1StringView text, double &number);

// Rounds to the nearest whole number, halves to even.
double roundHalfEven(double value);

// Converts to a 16-bit or 32-bit whole number with the rounding above; a value
// outside the range raises the overflow error.
qint16 toInt16(double value);
qint32 toInt32(double value);

// A numeric text as "###,###,##0.00######" shows it: thousands separated by
// commas, two to eight decimals after a point; any other text unchanged.
QString inNumberFormat(const QString &text);

// The text of a value read from the database: empty for null, whole numbers
// without a decimal part, everything else as its text.
QString textOf(const QVariant &value);

}
