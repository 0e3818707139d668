#pragma once

#include "base/TextView.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

class Connection;
class Recordset;
class SqliteStatement;

// The rows of a long list, read forward, each cell as the text Recordset::text
// gives. On SQLite's own driver the rows are stepped on the driver's handle
// (SqliteStatement) and an ASCII cell is read where SQLite keeps it, without a
// value or a string made for it: a list of a million heads costs little more
// than SQLite's own read. On any other driver the rows come through a Recordset. Values are
// bound to '?' placeholders, as Recordset binds them.
class ListReader
{
public:
    ListReader(Connection &connection, const QString &sql, const QVariantList &parameters = {});
    ~ListReader();
    ListReader(const ListReader &) = delete;
    ListReader &operator=(const ListReader &) = delete;

    int fieldCount() const { return int(m_fieldNames.size()); }
    QString fieldName(int index) const { return m_fieldNames.at(index); }
    // Moves to the next row, the first at the first call; false past the last.
    bool next();
    // The current row's cell; valid until the next call of next().
    TextView text(int index);

private:
    std::unique_ptr<SqliteStatement> m_statement;   // on SQLite's own driver
    std::unique_ptr<Recordset> m_records;           // on any other
    bool m_started = false;
    QStringList m_fieldNames;
    std::vector<QString> m_held;   // texts made for the current row
};
