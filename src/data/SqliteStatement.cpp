/*
 * Prepares, binds and steps one SQLite statement on a raw handle, with the error texts and types
 * of Qt's SQLite driver. The constructor counts the statement and prepares it, then marks it open
 * with the Connection, checks that only one statement was given and that the parameter count
 * matches, binds the values and records the column names. Any failure finalizes the statement and
 * raises through the Connection with the statement's text attached. step finalizes once the rows
 * run out, and finish clears the pointer, so statementClosed follows a statementOpened at most
 * once.
 */
#include "SqliteStatement.h"

#include "base/AppError.h"
#include "Connection.h"
#include "base/TextConversion.h"

#include <QByteArray>
#include <QStringView>

#include <sqlite3.h>

namespace {

// With every byte below 0x80, UTF-8 and Latin-1 read the same characters, so text() can view the
// bytes without converting them.
bool isAsciiText(const unsigned char *bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] >= 0x80)
            return false;
    }
    return true;
}

}

QString sqliteText(sqlite3_stmt *statement, int index)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
    // The length is asked for after sqlite3_column_text, so it counts the UTF-8 form just fetched
    // and keeps any embedded NUL bytes.
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement, index));
}

// As SQLite's own driver prepares and binds a statement, and with its words when it fails.
SqliteStatement::SqliteStatement(Connection &connection, sqlite3 *db, const QString &sql,
                                 const QVariantList &parameters)
    : m_connection(connection), m_db(db)
{
    m_connection.countStatement(sql);
    const void *tail = nullptr;
    // The length is in bytes, not characters: 10 UTF-16 units give 20. tail is set to the text
    // after the first statement.
    const int prepared = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_statement, &tail);
    // No statement exists yet and nothing is counted open, so the SQL is named from 'sql' itself.
    if (prepared != SQLITE_OK) {
        raiseNamingStatement(sql, [this, prepared] {
            raiseError(sqliteError(QStringLiteral("Unable to execute statement"), QSqlError::StatementError, prepared));
        });
    }
    // Counted open only once prepared; every raise after this goes through finish, which closes
    // the count.
    m_connection.statementOpened();
    // Only whitespace may follow the first statement: "SELECT 1; SELECT 2" fails, while "SELECT
    // 1;" followed by spaces passes.
    if (!QStringView(static_cast<const char16_t *>(tail)).trimmed().isEmpty())
        raiseError(QSqlError(QStringLiteral("Unable to execute multiple statements at a time"), QString(),
                             QSqlError::StatementError));
    // SQLite counts up to the highest placeholder index, so "?1, ?1" wants one value, not two.
    if (sqlite3_bind_parameter_count(m_statement) != parameters.size())
        raiseError(QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError));
    // SQLite numbers parameters from 1.
    for (qsizetype i = 0; i < parameters.size(); ++i)
        bind(int(i) + 1, parameters[i]);
    for (int index = 0; index < sqlite3_column_count(m_statement); ++index)
        m_fieldNames.append(QString::fromUtf8(sqlite3_column_name(m_statement, index)));
}

SqliteStatement::~SqliteStatement()
{
    finish();
}

void SqliteStatement::bind(int position, const QVariant &value)
{
    int bound;
    // A null of any type binds as NULL.
    if (value.isNull()) {
        bound = sqlite3_bind_null(m_statement, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since 'bytes' is gone at the end of
            // this block.
            bound = sqlite3_bind_blob(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            // Booleans and every integer type bind as 64-bit integers, so true binds as 1.
            bound = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            bound = sqlite3_bind_double(m_statement, position, value.toDouble());
            break;
        default: {
            // Any other type, dates included, binds as its QVariant::toString text.
            const QString text = value.toString();
            bound = sqlite3_bind_text16(m_statement, position, text.utf16(), int(text.size() * sizeof(char16_t)),
                                        SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (bound != SQLITE_OK)
        raiseError(sqliteError(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, bound));
}

bool SqliteStatement::step()
{
    // After finish, every further call returns false.
    if (!m_statement)
        return false;
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW)
        return true;
    // Any code other than a row or the end (busy, locked, I/O) raises as a ConnectionError.
    if (stepped != SQLITE_DONE)
        raiseError(sqliteError(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, stepped));
    // The end finalizes at once and releases the open count before the object is destroyed.
    finish();
    return false;
}

QVariant SqliteStatement::value(int index) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_NULL:
        // A null is a null QString-typed value, whatever the column declares.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER:
        // Every integer reads as qint64.
        return QVariant(qint64(sqlite3_column_int64(m_statement, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, index));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, index)),
                                   sqlite3_column_bytes(m_statement, index)));
    default:
        // Text, read from its UTF-8 bytes.
        return QVariant(sqliteText(m_statement, index));
    }
}

TextView SqliteStatement::text(int index, QString &held) const
{
    switch (sqlite3_column_type(m_statement, index)) {
    case SQLITE_NULL:
        // An empty view for null, the '' textOf gives.
        return TextView();
    case SQLITE_FLOAT:
    case SQLITE_BLOB:
        // Floats and blobs go through textOf on the typed value, kept alive in 'held'.
        held = TextConversion::textOf(value(index));
        return held;
    default: {
        // Integers too: SQLite writes them in decimal, as QString::number does.
        const unsigned char *bytes = sqlite3_column_text(m_statement, index);
        const int size = sqlite3_column_bytes(m_statement, index);
        if (isAsciiText(bytes, size))
            return QLatin1StringView(reinterpret_cast<const char *>(bytes), size);
        // Non-ASCII text is decoded, with U+FFFD for each malformed sequence.
        held = sqliteText(m_statement, index);
        return held;
    }
    }
}

// The error SQLite's own driver gives for a call that returned 'code'.
QSqlError SqliteStatement::sqliteError(const QString &driverText, QSqlError::ErrorType type, int code) const
{
    // The native code is SQLite's result code written in decimal; the message is read from the
    // handle before anything else can change it.
    return QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(m_db)), type, QString::number(code));
}

void SqliteStatement::raiseError(const QSqlError &error)
{
    // The text is taken before finish frees the statement it belongs to.
    const QString statement = m_statement ? QString::fromUtf8(sqlite3_sql(m_statement)) : QString();
    // Finishing first closes the open count before the raise leaves.
    finish();
    raiseNamingStatement(statement, [this, &error] { m_connection.raiseError(error); });
}

void SqliteStatement::finish()
{
    if (!m_statement)
        return;
    sqlite3_finalize(m_statement);
    // Cleared so that a second call, such as the destructor's after step has finished, does
    // nothing.
    m_statement = nullptr;
    m_connection.statementClosed();
}
