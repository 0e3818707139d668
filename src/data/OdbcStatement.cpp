#include "OdbcStatement.h"

#include "Connection.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <iterator>

#include <sql.h>
#include <sqlext.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide text is UTF-16");

// A bound value, kept where the driver reads it until the statement has run.
struct OdbcStatement::Bound
{
    QByteArray bytes;
    SQLLEN indicator = 0;
};

namespace {

// The diagnostic records of one handle as QtSql's ODBC driver joins them: the
// texts apart by a space (one repeated in a row once), the last native code.
void appendOdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, QString &text, int &nativeCode)
{
    if (!handle)
        return;
    QString joined;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetDiagRecW(handleType, handle, record, state, &native, nullptr, 0, &length);
        if (!SQL_SUCCEEDED(r))
            break;
        std::vector<SQLWCHAR> message(std::size_t(length) + 1);
        r = SQLGetDiagRecW(handleType, handle, record, state, &native, message.data(), SQLSMALLINT(message.size()),
                           &length);
        if (!SQL_SUCCEEDED(r))
            break;
        nativeCode = int(native);
        const QString one = QString::fromUtf16(reinterpret_cast<const char16_t *>(message.data()),
                                               std::min<qsizetype>(length, qsizetype(message.size()) - 1));
        if (joined != one) {
            if (!joined.isEmpty())
                joined += u' ';
            joined += one;
        }
    }
    if (joined.isEmpty())
        return;
    if (!text.isEmpty())
        text += u' ';
    text += joined;
}

QString firstOdbcSqlState(SQLHSTMT handle)
{
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!handle || !SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, handle, 1, state, &native, nullptr, 0, &length)))
        return {};
    return QString::fromLatin1(reinterpret_cast<const char *>(state));
}

// A column's value type as QtSql's ODBC driver decides it from the SQL type.
QMetaType::Type odbcValueType(SQLLEN sqlType, SQLLEN datetimeCode, bool isSigned)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return QMetaType::Double;
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
        return isSigned ? QMetaType::Int : QMetaType::UInt;
    case SQL_TINYINT:
        return QMetaType::UInt;
    case SQL_BIGINT:
        return isSigned ? QMetaType::LongLong : QMetaType::ULongLong;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QMetaType::QByteArray;
    case SQL_DATETIME:
        // The verbose type of a date, a time or a time stamp (ODBC 2's date):
        // the subcode tells which.
        if (datetimeCode == SQL_CODE_TIME)
            return QMetaType::QTime;
        if (datetimeCode == SQL_CODE_TIMESTAMP)
            return QMetaType::QDateTime;
        return QMetaType::QDate;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_GUID:
    case SQL_LONGVARCHAR:
        return QMetaType::QString;
    default:
        return QMetaType::QByteArray;
    }
}

template<typename T>
QByteArray odbcBytesOf(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// How a value is bound: its C and SQL types, and the length the driver reads
// (0 for a value of fixed size).
struct OdbcBinding
{
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    SQLLEN length = 0;
};

OdbcBinding holdOdbcDateOrTime(const QVariant &value, QByteArray &bytes)
{
    if (value.typeId() == QMetaType::QDate) {
        const QDate date = value.toDate();
        bytes = odbcBytesOf(DATE_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day())});
        return {SQL_C_DATE, SQL_DATE};
    }
    if (value.typeId() == QMetaType::QTime) {
        const QTime time = value.toTime();
        bytes = odbcBytesOf(TIME_STRUCT{SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second())});
        return {SQL_C_TIME, SQL_TIME};
    }
    const QDateTime stamp = value.toDateTime();
    const QDate date = stamp.date();
    const QTime time = stamp.time();
    bytes = odbcBytesOf(TIMESTAMP_STRUCT{SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                                         SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()),
                                         SQLUSMALLINT(time.second()), SQLUINTEGER(time.msec()) * 1000000});
    return {SQL_C_TIMESTAMP, SQL_TIMESTAMP, 23, 3};
}

// Wide text, ended by a NUL, as a driver may look for one.
OdbcBinding holdOdbcText(const QString &text, QByteArray &bytes)
{
    bytes = QByteArray(reinterpret_cast<const char *>(text.utf16()), (text.size() + 1) * qsizetype(sizeof(char16_t)));
    return {SQL_C_WCHAR, SQLSMALLINT(text.size() > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR), SQLULEN(std::max<qsizetype>(text.size(), 1)),
            0, SQLLEN(text.size() * qsizetype(sizeof(char16_t)))};
}

// Bytes (MariaDB's text as UTF-8 among them), and whatever else as its bytes.
OdbcBinding holdOdbcBytes(const QVariant &value, QByteArray &bytes)
{
    bytes = value.toByteArray();
    return {SQL_C_BINARY, SQLSMALLINT(value.typeId() == QMetaType::QByteArray ? SQL_LONGVARBINARY : SQL_VARBINARY),
            SQLULEN(std::max<qsizetype>(bytes.size(), 1)), 0, SQLLEN(bytes.size())};
}

// Puts the value in 'bytes' as QtSql's ODBC driver binds its type.
OdbcBinding holdOdbcValue(const QVariant &value, QByteArray &bytes)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        bytes = odbcBytesOf(SQLCHAR(value.toBool() ? 1 : 0));
        return {SQL_C_BIT, SQL_BIT};
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        bytes = odbcBytesOf(SQLINTEGER(value.toInt()));
        return {SQL_C_SLONG, SQL_INTEGER};
    case QMetaType::UInt:
        bytes = odbcBytesOf(SQLUINTEGER(value.toUInt()));
        return {SQL_C_ULONG, SQL_NUMERIC, 15};
    case QMetaType::Long:
    case QMetaType::LongLong:
        bytes = odbcBytesOf(SQLBIGINT(value.toLongLong()));
        return {SQL_C_SBIGINT, SQL_BIGINT};
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        bytes = odbcBytesOf(SQLUBIGINT(value.toULongLong()));
        return {SQL_C_UBIGINT, SQL_BIGINT};
    case QMetaType::Float:
    case QMetaType::Double:
        bytes = odbcBytesOf(SQLDOUBLE(value.toDouble()));
        return {SQL_C_DOUBLE, SQL_DOUBLE};
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return holdOdbcDateOrTime(value, bytes);
    case QMetaType::QString:
        return holdOdbcText(value.toString(), bytes);
    default:
        return holdOdbcBytes(value, bytes);
    }
}

// A cell of fixed size; a null one is a null value of the column's type.
template<typename T, typename Convert>
bool readOdbcFixedCell(SQLHSTMT handle, SQLUSMALLINT column, SQLSMALLINT cType, QMetaType::Type type, QVariant &cell,
                       Convert convert)
{
    T value{};
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(handle, column, cType, &value, SQLLEN(sizeof value), &indicator)))
        return false;
    cell = indicator == SQL_NULL_DATA ? QVariant(QMetaType(type)) : convert(value);
    return true;
}

// Text in pieces: a long one comes in as many as it needs. A null text is no
// value at all, as QtSql's driver reads it.
bool readOdbcTextCell(SQLHSTMT handle, SQLUSMALLINT column, QVariant &cell)
{
    QString text;
    SQLWCHAR piece[2048];
    SQLLEN indicator = 0;
    for (;;) {
        const SQLRETURN r = SQLGetData(handle, column, SQL_C_WCHAR, piece, SQLLEN(sizeof piece), &indicator);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicator == SQL_NULL_DATA) {
            cell = QVariant();
            return true;
        }
        const qsizetype room = qsizetype(std::size(piece)) - 1;
        const qsizetype chars = indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(SQLWCHAR)) > room
                                    ? room
                                    : indicator / qsizetype(sizeof(SQLWCHAR));
        text.append(QStringView(reinterpret_cast<const char16_t *>(piece), chars));
        if (r == SQL_SUCCESS)
            break;
    }
    cell = text;
    return true;
}

bool readOdbcBytesCell(SQLHSTMT handle, SQLUSMALLINT column, QMetaType::Type type, QVariant &cell)
{
    QByteArray bytes;
    char piece[8192];
    SQLLEN indicator = 0;
    for (;;) {
        const SQLRETURN r = SQLGetData(handle, column, SQL_C_BINARY, piece, SQLLEN(sizeof piece), &indicator);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicator == SQL_NULL_DATA) {
            cell = QVariant(QMetaType(type));
            return true;
        }
        const qsizetype size = indicator == SQL_NO_TOTAL || indicator > qsizetype(sizeof piece)
                                   ? qsizetype(sizeof piece)
                                   : qsizetype(indicator);
        bytes.append(piece, size);
        if (r == SQL_SUCCESS)
            break;
    }
    cell = bytes;
    return true;
}

}

OdbcStatement::OdbcStatement(Connection &connection, void *dbc, const QString &sql, const QVariantList &parameters)
    : m_connection(connection)
    , m_dbc(dbc)
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!m_dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &handle))) {
        fail(QStringLiteral("Unable to allocate statement"), QSqlError::StatementError);
        return;
    }
    m_handle = handle;
    m_connection.statementOpened();
    // Every value stays where the driver reads it until the statement has run.
    m_bound.resize(std::size_t(parameters.size()));
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        if (!bind(int(i), m_connection.bindable(parameters.at(i)))) {
            fail(QStringLiteral("Unable to bind variable"), QSqlError::StatementError);
            return;
        }
    }
    const SQLRETURN r = SQLExecDirectW(handle, const_cast<SQLWCHAR *>(reinterpret_cast<const SQLWCHAR *>(sql.utf16())),
                                       SQLINTEGER(sql.size()));
    // A searched update or delete that changed no row answers 'no data'.
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO && r != SQL_NO_DATA) {
        fail(QStringLiteral("Unable to execute statement"), QSqlError::StatementError);
        return;
    }
    SQLLEN rows = 0;
    m_rowsAffected = SQL_SUCCEEDED(SQLRowCount(handle, &rows)) ? int(rows) : -1;
    m_ran = true;
    describeColumns();
    if (m_columns.empty())
        finish();
}

OdbcStatement::~OdbcStatement()
{
    finish();
}

// Bound as QtSql's ODBC driver binds each type, a null as a null of its type.
bool OdbcStatement::bind(int index, const QVariant &value)
{
    Bound &bound = m_bound[std::size_t(index)];
    const OdbcBinding binding = holdOdbcValue(value, bound.bytes);
    bound.indicator = value.isNull() ? SQL_NULL_DATA : binding.length;
    if (bound.bytes.isEmpty())
        bound.bytes = QByteArray(sizeof(SQLWCHAR), '\0');
    const SQLRETURN r = SQLBindParameter(m_handle, SQLUSMALLINT(index + 1), SQL_PARAM_INPUT, binding.cType,
                                         binding.sqlType, binding.columnSize, binding.digits, bound.bytes.data(),
                                         SQLLEN(bound.bytes.size()), &bound.indicator);
    return SQL_SUCCEEDED(r);
}

// Names and types from what the driver knows of the result: the attributes
// asked for here need no look-up in the server's catalogue, where psqlODBC
// goes for SQLDescribeCol's and the concise type's the first time a table
// shows in a result (asked only of a date or time column).
void OdbcStatement::describeColumns()
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_handle, &count)))
        return;
    for (SQLUSMALLINT column = 1; column <= count; ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameBytes = 0;
        SQLLEN sqlType = 0;
        SQLLEN datetimeCode = 0;
        SQLLEN isUnsigned = SQL_FALSE;
        SQLColAttributeW(m_handle, column, SQL_DESC_NAME, name, SQLSMALLINT(sizeof name), &nameBytes, nullptr);
        SQLColAttributeW(m_handle, column, SQL_DESC_TYPE, nullptr, 0, nullptr, &sqlType);
        // A date, a time or a time stamp: drivers that leave the subcode out
        // (psqlODBC, MariaDB's) give the concise type.
        if (sqlType == SQL_DATETIME) {
            SQLColAttributeW(m_handle, column, SQL_DESC_DATETIME_INTERVAL_CODE, nullptr, 0, nullptr, &datetimeCode);
            if (datetimeCode == 0)
                SQLColAttributeW(m_handle, column, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &sqlType);
        }
        SQLColAttributeW(m_handle, column, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        const qsizetype chars = std::min<qsizetype>(nameBytes / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(name)) - 1);
        m_fieldNames.append(QString::fromUtf16(reinterpret_cast<const char16_t *>(name), std::max<qsizetype>(chars, 0)));
        m_columns.push_back({odbcValueType(sqlType, datetimeCode, isUnsigned == SQL_FALSE)});
    }
    m_row.resize(qsizetype(m_columns.size()));
}

bool OdbcStatement::step()
{
    if (!m_handle)
        return false;
    const SQLRETURN r = SQLFetch(m_handle);
    if (r == SQL_NO_DATA) {
        finish();
        return false;
    }
    if (!SQL_SUCCEEDED(r)) {
        fail(QStringLiteral("Unable to fetch next"), QSqlError::ConnectionError);
        return false;
    }
    // Every cell in column order, as the driver hands them over.
    for (std::size_t index = 0; index < m_columns.size(); ++index) {
        if (!readCell(int(index), m_row[qsizetype(index)])) {
            fail(QStringLiteral("Unable to fetch next"), QSqlError::ConnectionError);
            return false;
        }
    }
    return true;
}

bool OdbcStatement::readCell(int index, QVariant &cell)
{
    const QMetaType::Type type = m_columns[std::size_t(index)].type;
    const SQLUSMALLINT column = SQLUSMALLINT(index + 1);
    switch (type) {
    case QMetaType::Int:
        return readOdbcFixedCell<SQLINTEGER>(m_handle, column, SQL_C_SLONG, type, cell, [](SQLINTEGER v) { return QVariant(int(v)); });
    case QMetaType::UInt:
        return readOdbcFixedCell<SQLUINTEGER>(m_handle, column, SQL_C_ULONG, type, cell, [](SQLUINTEGER v) { return QVariant(uint(v)); });
    case QMetaType::LongLong:
        return readOdbcFixedCell<SQLBIGINT>(m_handle, column, SQL_C_SBIGINT, type, cell, [](SQLBIGINT v) { return QVariant(qint64(v)); });
    case QMetaType::ULongLong:
        return readOdbcFixedCell<SQLUBIGINT>(m_handle, column, SQL_C_UBIGINT, type, cell, [](SQLUBIGINT v) { return QVariant(quint64(v)); });
    case QMetaType::Double:
        return readOdbcFixedCell<SQLDOUBLE>(m_handle, column, SQL_C_DOUBLE, type, cell, [](SQLDOUBLE v) { return QVariant(double(v)); });
    case QMetaType::QDate:
        return readOdbcFixedCell<DATE_STRUCT>(m_handle, column, SQL_C_DATE, type, cell, [](const DATE_STRUCT &v) {
            return QVariant(QDate(v.year, v.month, v.day));
        });
    case QMetaType::QTime:
        return readOdbcFixedCell<TIME_STRUCT>(m_handle, column, SQL_C_TIME, type, cell, [](const TIME_STRUCT &v) {
            return QVariant(QTime(v.hour, v.minute, v.second));
        });
    case QMetaType::QDateTime:
        return readOdbcFixedCell<TIMESTAMP_STRUCT>(m_handle, column, SQL_C_TIMESTAMP, type, cell, [](const TIMESTAMP_STRUCT &v) {
            return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                      QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
        });
    case QMetaType::QString:
        return readOdbcTextCell(m_handle, column, cell);
    default:
        return readOdbcBytesCell(m_handle, column, type, cell);
    }
}

// The failure as QtSql's ODBC driver gives it, read before the handle goes.
void OdbcStatement::fail(const QString &driverText, QSqlError::ErrorType type)
{
    QString text;
    int nativeCode = -1;
    appendOdbcDiagnostics(SQL_HANDLE_DBC, m_dbc, text, nativeCode);
    appendOdbcDiagnostics(SQL_HANDLE_STMT, m_handle, text, nativeCode);
    m_sqlState = firstOdbcSqlState(m_handle);
    m_error = QSqlError(QStringLiteral("QODBC: ") + driverText, text, type,
                        nativeCode != -1 ? QString::number(nativeCode) : QString());
    m_ran = m_ran && type != QSqlError::StatementError;
    finish();
}

void OdbcStatement::finish()
{
    if (!m_handle)
        return;
    SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    m_handle = nullptr;
    m_connection.statementClosed();
}
