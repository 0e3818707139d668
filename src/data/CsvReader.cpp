#include "CsvReader.h"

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

}

bool CsvReader::read(const QByteArray &bytes)
{
    m_records.clear();
    m_record = {};
    m_line = 0;
    m_betweenRecords = true;
    m_textValid = true;
    m_error.clear();
    m_errorLine = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return fail(QStringLiteral("the file is in UTF-16, not UTF-8: ") + saveAsUtf8(), 1);
    const QByteArray data = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    if (const qsizetype nul = data.indexOf('\0'); nul >= 0)
        return fail(QStringLiteral("this is not a CSV file: the file is not text"), int(data.left(nul).count('\n')) + 1);
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    const bool parsed = parseLines(parser, data);
    csv_free(&parser);
    return parsed;
}

// The data goes to the parser one physical line at a time, so that the line
// a record starts on is known when its first field arrives.
bool CsvReader::parseLines(csv_parser &parser, const QByteArray &data)
{
    for (qsizetype from = 0; from < data.size();) {
        const qsizetype to = lineEnd(data, from);
        const QByteArrayView line(data.constData() + from, to - from);
        ++m_line;
        if (m_betweenRecords && !isBlank(line)) {
            m_record.line = m_line;
            m_betweenRecords = false;
        }
        if (csv_parse(&parser, line.data(), std::size_t(line.size()), fieldRead, recordRead, this)
            != std::size_t(line.size()))
            return fail(QStringLiteral("this is not a CSV file: a quote stands where none may, or a quoted field is not closed"),
                        m_line);
        if (!m_textValid)
            return fail(notUtf8(), m_record.line);
        from = to;
    }
    if (csv_fini(&parser, fieldRead, recordRead, this) != 0)
        return fail(QStringLiteral("this is not a CSV file: a quoted field is not closed"), m_record.line);
    return m_textValid || fail(notUtf8(), m_record.line);
}

void CsvReader::fieldRead(void *text, std::size_t length, void *reader)
{
    auto &self = *static_cast<CsvReader *>(reader);
    // Stateless: a sequence cut off at the end of a field is an error, not left for more.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    self.m_record.fields.append(utf8.decode(QByteArrayView(static_cast<const char *>(text), qsizetype(length))));
    self.m_textValid = self.m_textValid && !utf8.hasError();
}

void CsvReader::recordRead(int, void *reader)
{
    auto &self = *static_cast<CsvReader *>(reader);
    self.m_records.append(self.m_record);
    self.m_record.fields.clear();
    self.m_betweenRecords = true;
}

bool CsvReader::fail(const QString &error, int line)
{
    m_records.clear();
    m_error = error;
    m_errorLine = line;
    return false;
}
