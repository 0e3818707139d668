/*
 * Turns one record's fields into a line of UTF-8 ended by CRLF, with libcsv quoting each field.
 */
#include "CsvWriter.h"

#include <csv.h>

QByteArray CsvWriter::record(const QStringList &fields)
{
    QByteArray line;
    for (const QString &field : fields) {
        const QByteArray text = field.toUtf8();
        // At most every character doubled, and the two quotes around it.
        QByteArray quoted(2 * text.size() + 2, Qt::Uninitialized);
        // csv_write returns the number of bytes it wrote, so truncating to that drops the unused
        // tail of the buffer.
        quoted.truncate(qsizetype(csv_write(quoted.data(), std::size_t(quoted.size()), text.constData(),
                                            std::size_t(text.size()))));
        // A quoted field is at least two bytes, so line is empty only before the first field.
        if (!line.isEmpty())
            line += ',';
        line += quoted;
    }
    return line + "\r\n";
}
