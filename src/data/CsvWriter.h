#pragma once

#include <QByteArray>
#include <QStringList>

// Writes comma-separated values (RFC 4180, UTF-8) through libcsv: every field
// quoted, a quote within it doubled, records ended by a carriage return and a
// line feed. A field may hold commas, quotes, line breaks and any script.
class CsvWriter
{
public:
    static QByteArray record(const QStringList &fields);
};
