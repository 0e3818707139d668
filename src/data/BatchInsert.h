#pragma once

#include "Command.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Connection;

// Inserts many rows of one table in a few statements: the rows go out in
// multi-row inserts of up to rowsPerStatement rows, every value bound, so that
// the number of round trips to the server does not grow with each row.
class BatchInsert
{
public:
    static constexpr int DefaultRowsPerStatement = 500;

    BatchInsert(Connection &connection, const QString &table, const QStringList &columns,
                int rowsPerStatement = DefaultRowsPerStatement);
    ~BatchInsert();

    // Takes one row, its values in the order of the columns; a full chunk is written at once.
    void add(const QVariantList &row);
    // Writes the rows still waiting.
    void finish();

private:
    void write(int rows);
    QString statementFor(int rows) const;

    Connection &m_connection;
    QString m_head;
    QString m_rowPlaceholders;
    int m_columns;
    int m_rowsPerStatement;
    QVariantList m_values;
    // The statement of a full chunk, prepared once and run for every full chunk.
    std::unique_ptr<Command> m_fullChunk;
};
