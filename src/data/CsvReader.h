#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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

    // What no file read here goes beyond: a physical line, or a record over
    // several lines, of more than maxLineBytes; a field of more than
    // maxFieldLength characters; more than maxRecords records.
    struct Limits
    {
        qsizetype maxLineBytes = 0;
        qsizetype maxFieldLength = 0;
        qsizetype maxRecords = 0;
    };
    explicit CsvReader(const Limits &limits);

    // False when the data is not CSV text in UTF-8 or goes beyond a limit:
    // error() then says why, and what to do where the file is text in another
    // character set, and errorLine() where; the reading stops there. Blank
    // lines hold no record; a byte-order mark is skipped.
    // carryOn, when given, is told every ProgressStep bytes how many have
    // been read; when it answers false the reading stops and cancelled() is true.
    static constexpr qsizetype ProgressStep = 64 * 1024;
    bool read(const QByteArray &data, const std::function<bool(qsizetype)> &carryOn = {});

    const QList<Record> &records() const { return m_records; }
    const QString &error() const { return m_error; }
    bool cancelled() const { return m_cancelled; }
    int errorLine() const { return m_errorLine; }

private:
    static void fieldRead(void *text, std::size_t length, void *reader);
    static void recordRead(int terminator, void *reader);
    bool parseLines(csv_parser &parser, const QByteArray &data, const std::function<bool(qsizetype)> &carryOn);
    bool fieldsSound();
    QString lineTooLong() const;
    bool cancel();
    bool fail(const QString &error, int line);

    const Limits m_limits;
    QList<Record> m_records;
    Record m_record;
    int m_line = 0;
    bool m_betweenRecords = true;
    bool m_textValid = true;
    bool m_fieldTooLong = false;
    bool m_cancelled = false;
    qsizetype m_recordBytes = 0;
    QString m_error;
    int m_errorLine = 0;
};
