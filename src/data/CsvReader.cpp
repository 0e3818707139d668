#include "CsvReader.h"

#include <QLocale>
#include <QStringDecoder>

#include <algorithm>
#include <new>

#include <csv.h>

namespace {

// The end of the physical line that starts at 'from': after a line feed, a
// carriage return with its line feed, or a carriage return alone.
qsizetype lineEnd(const QByteArray &data, qsizetype from)
{
    for (qsizetype at = from; at < data.size(); ++at) {
        if (data[at] == '\n')
            return at + 1;
        if (data[at] == '\r')
            return at + 1 < data.size() && data[at + 1] == '\n' ? at + 2 : at + 1;
    }
    return data.size();
}

// The number, counted as the reading counts lines, of the line that holds the byte at 'at'.
int csvLineOfByte(const QByteArray &data, qsizetype at)
{
    int line = 1;
    for (qsizetype end = lineEnd(data, 0); end <= at && end < data.size(); end = lineEnd(data, end))
        ++line;
    return line;
}

// A field's length in characters: a character beyond 16 bits is one, not two.
qsizetype csvFieldCharacters(const QString &field)
{
    return field.size() - std::count_if(field.cbegin(), field.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

// What a user does with text in another character set.
QString saveAsUtf8()
{
    return QStringLiteral("save it as CSV (UTF-8)");
}

QString notUtf8()
{
    return QStringLiteral("the text is in another character set than UTF-8: ") + saveAsUtf8();
}

// Between records the parser passes over blanks and line ends alone.
bool isBlank(QByteArrayView line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// A count as the user reads it, with thousands separated.
QString number(qsizetype count)
{
    return QLocale(QLocale::English).toString(qint64(count));
}

}

CsvReader::CsvReader(const Limits &limits)
    : m_limits(limits)
{
}

bool CsvReader::read(const QByteArray &bytes, const std::function<bool(qsizetype)> &carryOn)
{
    m_records.clear();
    m_record = {};
    m_line = 0;
    m_betweenRecords = true;
    m_textValid = true;
    m_fieldTooLong = false;
    m_cancelled = false;
    m_recordBytes = 0;
    m_error.clear();
    m_errorLine = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return fail(QStringLiteral("the file is in UTF-16, not UTF-8: ") + saveAsUtf8(), 1);
    const QByteArray data = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0)
        return fail(QStringLiteral("this is not a CSV file: the file is not text"), csvLineOfByte(data, nul));
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    const bool parsed = parseLines(parser, data, carryOn);
    csv_free(&parser);
    return parsed;
}

// The data goes to the parser one physical line at a time, so that the line
// a record starts on is known when its first field arrives.
bool CsvReader::parseLines(csv_parser &parser, const QByteArray &data, const std::function<bool(qsizetype)> &carryOn)
{
    qsizetype told = 0;
    for (qsizetype from = 0; from < data.size();) {
        if (carryOn && from - told >= ProgressStep) {
            told = from;
            if (!carryOn(from))
                return cancel();
        }
        const qsizetype to = lineEnd(data, from);
        const QByteArrayView line(data.constData() + from, to - from);
        ++m_line;
        if (line.size() > m_limits.maxLineBytes)
            return fail(lineTooLong(), m_line);
        if (m_betweenRecords && !isBlank(line)) {
            if (m_records.size() == m_limits.maxRecords)
                return fail(QStringLiteral("the file has more than ") + number(m_limits.maxRecords)
                                + QStringLiteral(" lines, more than a file of this kind ever holds"),
                            m_line);
            m_record.line = m_line;
            m_betweenRecords = false;
            m_recordBytes = 0;
        }
        m_recordBytes += m_betweenRecords ? 0 : line.size();
        if (m_recordBytes > m_limits.maxLineBytes)
            return fail(lineTooLong(), m_record.line);
        if (csv_parse(&parser, line.data(), std::size_t(line.size()), fieldRead, recordRead, this)
            != std::size_t(line.size()))
            return fail(QStringLiteral("this is not a CSV file: a quote stands where none may, or a quoted field is not closed"),
                        m_line);
        if (!fieldsSound())
            return false;
        from = to;
    }
    // The end is told only where a step was: a small file is read in one go.
    if (told > 0 && !carryOn(data.size()))
        return cancel();
    if (csv_fini(&parser, fieldRead, recordRead, this) != 0)
        return fail(QStringLiteral("this is not a CSV file: a quoted field is not closed"), m_record.line);
    return fieldsSound();
}

// The fields of the record read so far are text in UTF-8, none of them too long.
bool CsvReader::fieldsSound()
{
    if (!m_textValid)
        return fail(notUtf8(), m_record.line);
    if (m_fieldTooLong)
        return fail(QStringLiteral("a field is longer than ") + number(m_limits.maxFieldLength)
                        + QStringLiteral(" characters, more than a file of this kind ever holds"),
                    m_record.line);
    return true;
}

void CsvReader::fieldRead(void *text, std::size_t length, void *reader)
{
    auto &self = *static_cast<CsvReader *>(reader);
    // Stateless: a sequence cut off at the end of a field is an error, not left for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    self.m_record.fields.append(utf8.decode(QByteArrayView(static_cast<const char *>(text), qsizetype(length))));
    self.m_textValid = self.m_textValid && !utf8.hasError();
    self.m_fieldTooLong =
        self.m_fieldTooLong || csvFieldCharacters(self.m_record.fields.constLast()) > self.m_limits.maxFieldLength;
}

void CsvReader::recordRead(int, void *reader)
{
    auto &self = *static_cast<CsvReader *>(reader);
    self.m_records.append(self.m_record);
    self.m_record.fields.clear();
    self.m_betweenRecords = true;
}

QString CsvReader::lineTooLong() const
{
    return QStringLiteral("the line is longer than ") + number(m_limits.maxLineBytes)
        + QStringLiteral(" bytes, more than a file of this kind ever holds");
}

bool CsvReader::cancel()
{
    m_cancelled = true;
    return fail(QStringLiteral("the reading was cancelled"), m_line);
}

bool CsvReader::fail(const QString &error, int line)
{
    m_records.clear();
    m_error = error;
    m_errorLine = line;
    return false;
}
