#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class Connection;
class OdbcStatement;
class SqliteStatement;

// Rows of one query, read forward: it opens on its first row, eof() is true past
// the last. Values typed by a user are bound to '?' placeholders, never joined
// into the statement. Reads only: a query that finds the connection lost may
// run a second time. On SQLite's own driver the rows are stepped on its handle
// (SqliteStatement), so that stored text reads as the list reads it; on the
// ODBC driver each read is one statement sent with its values (OdbcStatement).
class Recordset
{
public:
    Recordset(Connection &connection, const QString &sql, const QVariantList &parameters = {});
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_empty; }
    void moveNext();

    int fieldCount() const;
    QString fieldName(int index) const;
    QVariant field(int index) const;
    QVariant field(const QString &name) const;
    // The field's value as text ('' for null).
    QString text(int index) const;
    QString text(const QString &name) const;

    void close();

private:
    bool run(const QString &sql, const QVariantList &parameters);
    bool nextRow();
    QSqlError lastError() const;
    QString lastSqlState() const;
    [[noreturn]] void raiseError();
    void release();

    Connection *m_connection;
    QSqlQuery m_query;
    std::unique_ptr<SqliteStatement> m_sqlite;
    std::unique_ptr<OdbcStatement> m_odbc;
    QString m_sql;
    int m_fieldCount = 0;
    bool m_holding = false;
    bool m_eof = true;
    bool m_empty = true;
};
