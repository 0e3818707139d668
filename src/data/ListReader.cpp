/*
 * Reads a query's rows forward as text through one of two backends, chosen once at construction,
 * with field names and one held string per column kept alike for both.
 */
#include "ListReader.h"

#include "Connection.h"
#include "Recordset.h"
#include "SqliteHandle.h"
#include "SqliteStatement.h"

ListReader::ListReader(Connection &connection, const QString &sql, const QVariantList &parameters)
{
    if (sqlite3 *db = sqliteHandle(connection.database())) {
        m_statement = std::make_unique<SqliteStatement>(connection, db, sql, parameters);
        m_fieldNames = m_statement->fieldNames();
    } else {
        m_records = std::make_unique<Recordset>(connection, sql, parameters);
        for (int index = 0; index < m_records->fieldCount(); ++index)
            m_fieldNames.append(m_records->fieldName(index));
    }
    m_held.resize(m_fieldNames.size());
}

ListReader::~ListReader() = default;

bool ListReader::next()
{
    if (m_records) {
        // The Recordset already stands on its first row, so the first call only marks the start;
        // each later call moves on, and never past the end.
        if (m_started && !m_records->eof())
            m_records->moveNext();
        m_started = true;
        return !m_records->eof();
    }
    return m_statement->step();
}

TextView ListReader::text(int index)
{
    // The held string keeps the returned view's text alive until the next call overwrites it.
    QString &held = m_held.at(std::size_t(index));
    if (m_records) {
        held = m_records->text(index);
        return held;
    }
    return m_statement->text(index, held);
}
