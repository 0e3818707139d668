/*
 * Gathers rows into one flat value list and writes them as multi-row inserts with every value
 * bound. add() writes a full chunk through one prepared Command that is kept for later chunks, and
 * finish() writes the rest with a statement built for that many rows; rows still waiting are
 * written only when finish() is called.
 */
#include "BatchInsert.h"

BatchInsert::BatchInsert(Connection &connection, const QString &table, const QStringList &columns,
                         int rowsPerStatement)
    : m_connection(connection)
    , m_head(QStringLiteral("insert into %1(%2) values").arg(table, columns.join(u',')))
    , m_rowPlaceholders(QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',')
                        + QStringLiteral(")"))
    , m_columns(int(columns.size()))
    , m_rowsPerStatement(rowsPerStatement)
{
    m_values.reserve(m_columns * m_rowsPerStatement);
}

BatchInsert::~BatchInsert() = default;

void BatchInsert::add(const QVariantList &row)
{
    m_values.append(row);
    // The list is flat, so with 3 columns and 500 rows per statement a chunk is written when it
    // holds 1500 values; each row must bring exactly m_columns values.
    if (m_values.size() == m_columns * m_rowsPerStatement)
        write(m_rowsPerStatement);
}

void BatchInsert::finish()
{
    if (!m_values.isEmpty())
        write(int(m_values.size() / m_columns));
}

void BatchInsert::write(int rows)
{
    if (rows == m_rowsPerStatement) {
        if (!m_fullChunk)
            m_fullChunk = std::make_unique<Command>(m_connection, statementFor(rows));
        m_fullChunk->execute(m_values);
    } else {
        Command(m_connection, statementFor(rows)).execute(m_values);
    }
    m_values.clear();
}

QString BatchInsert::statementFor(int rows) const
{
    // With columns a,b and 2 rows this gives "insert into t(a,b) values(?,?),(?,?)".
    return m_head + QStringList(rows, m_rowPlaceholders).join(u',');
}
