#pragma once

#include "base/TextView.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class Connection;
struct sqlite3;
struct sqlite3_stmt;

// A statement stepped on the handle under SQLite's own driver, prepared,
// bound and failing as the driver does it, with one difference: a cell's text
// is read from the bytes SQLite stores (sqliteText), where the driver asks
// SQLite for UTF-16, whose conversion reads a malformed byte as a character
// of its own (a stray 0xA9 as "©"). The list's reader and Recordset read
// through it, so that a value reads alike in the list, the editor and the
// reports, and a malformed one never reads as a valid one.
class SqliteStatement
{
public:
    SqliteStatement(Connection &connection, sqlite3 *db, const QString &sql, const QVariantList &parameters);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    const QStringList &fieldNames() const { return m_fieldNames; }
    // Moves to the next row, the first at the first call; false past the last.
    bool step();
    // The current row's cell typed as the driver types it: null (as a null
    // text), a whole number, a double, bytes, or text.
    QVariant value(int index) const;
    // The current row's cell as text, as TextConversion::textOf reads the
    // value; an ASCII text is read where SQLite keeps it, valid until the
    // next step, anything else is made in 'held'.
    TextView text(int index, QString &held) const;
    void finish();

private:
    void bind(int position, const QVariant &value);
    QSqlError sqliteError(const QString &driverText, QSqlError::ErrorType type, int code) const;
    [[noreturn]] void raiseError(const QSqlError &error);

    Connection &m_connection;
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QStringList m_fieldNames;
};

// The text of a stored value of SQLite, read from its UTF-8 bytes: a
// malformed sequence reads as U+FFFD, never as another character.
QString sqliteText(sqlite3_stmt *statement, int index);
