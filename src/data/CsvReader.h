#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct csv_parser;

// Reads comma-separated values (RFC 4180, UTF-8) through libcsv, in its
// strict mode: a quote where none may stand, or a quoted field left open, is
// no CSV. Each record keeps the number of the line it starts on, as a text
// editor counts lines, so that a problem can be pointed at; a field that
// holds line breaks does not shift the numbers of the records after it.
class CsvReader
{
public:
    struct Record
    {
        int line = 0;
        QStringList fields;
    };

    // False when the data is not CSV text in UTF-8: error() then says why,
    // and what to do where the file is text in another character set, and
    // errorLine() where. Blank lines hold no record; a byte-order mark is skipped.
    bool read(const QByteArray &data);

    const QList<Record> &records() const { return m_records; }
    const QString &error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

private:
    static void fieldRead(void *text, std::size_t length, void *reader);
    static void recordRead(int terminator, void *reader);
    bool parseLines(csv_parser &parser, const QByteArray &data);
    bool fail(const QString &error, int line);

    QList<Record> m_records;
    Record m_record;
    int m_line = 0;
    bool m_betweenRecords = true;
    bool m_textValid = true;
    QString m_error;
    int m_errorLine = 0;
};
