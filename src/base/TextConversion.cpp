#include "TextConversion.h"

#include "AppError.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace TextConversion {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Length of the number that starts at 'pos' (after blanks), 0 when there is none.
qsizetype numberLength(const QString &text, qsizetype pos)
{
    const qsizetype start = pos;
    const qsizetype n = text.size();
    if (pos < n && (text[pos] == u'+' || text[pos] == u'-'))
        ++pos;
    qsizetype digits = 0;
    while (pos < n && text[pos].isDigit() && text[pos].unicode() < 128) {
        ++pos;
        ++digits;
    }
    if (pos < n && text[pos] == u'.') {
        ++pos;
        while (pos < n && text[pos].isDigit() && text[pos].unicode() < 128) {
            ++pos;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (pos < n && (text[pos] == u'e' || text[pos] == u'E')) {
        qsizetype e = pos + 1;
        if (e < n && (text[e] == u'+' || text[e] == u'-'))
            ++e;
        qsizetype expDigits = 0;
        while (e < n && text[e].isDigit() && text[e].unicode() < 128) {
            ++e;
            ++expDigits;
        }
        if (expDigits > 0)
            pos = e;
    }
    return pos - start;
}

qsizetype skipBlanks(const QString &text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

// The value of a number that numberLength found; infinite when it is too large
// for a double. A value too small for one is 0, the nearest there is.
double valueOf(QStringView number)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok || std::isinf(value) ? value : 0.0;
}

}

double leadingNumber(const QString &text)
{
    const qsizetype start = skipBlanks(text, 0);
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    const double value = valueOf(QStringView(text).mid(start, length));
    // A number too large to hold is an error, never 0: the caller would take it for a real value.
    if (std::isinf(value))
        throw Errors::overflow();
    return value;
}

bool isNumeric(const QString &text)
{
    double number = 0;
    return wholeNumber(text, number);
}

namespace {

template <typename View>
bool wholeNumberIn(View text, double &number)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    char digits[65];
    const qsizetype length = end - begin;
    if (length == 0 || length >= qsizetype(sizeof digits))
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t unit = QChar(text[begin + i]).unicode();
        if (!((unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u'e' || unit == u'E' || unit == u'+'
              || unit == u'-'))
            return false;
        digits[i] = char(unit);
    }
    const char *first = digits;
    const char *last = digits + length;
    if (*first == '+' && ++first != last && *first == '-')
        return false;   // from_chars knows no plus sign; "+-1" is no number
    const auto [stop, error] = std::from_chars(first, last, number);
    if (stop != last)
        return false;
    if (error != std::errc::result_out_of_range)
        return error == std::errc();
    // Too small for a double is 0, the nearest there is; too large is no number.
    digits[length] = '\0';
    number = std::strtod(first, nullptr);
    return !std::isinf(number);
}

}

bool wholeNumber(QStringView text, double &number)
{
    return wholeNumberIn(text, number);
}

bool wholeNumber(QLatin1StringView text, double &number)
{
    return wholeNumberIn(text, number);
}

double roundHalfEven(double value)
{
    return std::nearbyint(value);   // the default rounding mode rounds halves to even
}

qint16 toInt16(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        throw Errors::overflow();
    return static_cast<qint16>(rounded);
}

qint32 toInt32(double value)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        throw Errors::overflow();
    return static_cast<qint32>(rounded);
}

QString textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

QString inNumberFormat(const QString &text)
{
    if (!isNumeric(text))
        return text;
    // English grouping whatever the desktop's language: the suite's screens show numbers so.
    // Adding zero shows a negative zero as zero.
    QString shown = QLocale(QLocale::English).toString(leadingNumber(text) + 0.0, 'f', 8);
    // Eight decimals at most, two at least.
    const qsizetype point = shown.indexOf(u'.');
    while (shown.size() - point - 1 > 2 && shown.endsWith(u'0'))
        shown.chop(1);
    return shown;
}

}
