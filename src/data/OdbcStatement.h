#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

class Connection;

// A statement run on a statement handle of our own on the ODBC connection, in
// one go: its values bound with SQLBindParameter, the statement sent with
// SQLExecDirect. QtSql's ODBC driver prepares a statement with values first
// (a round trip of its own on a driver that prepares on the server, as
// MariaDB's does) and asks the driver for column attributes that psqlODBC
// reads from the server's catalogue the first time a table shows in a result.
// Here a statement is one round trip, and the columns are described only by
// what the driver knows from the result itself. Values and failures read as
// the QtSql driver gives them: the same value types, and a failure's QSqlError
// (driver text, native code, error type) and SQLSTATE from the same
// diagnostic records.
class OdbcStatement
{
public:
    // Runs the statement on 'dbc', the connection's ODBC handle
    // (OdbcInfo::connectionHandle); ran() tells whether it did, error() and
    // sqlState() why not. The values go through Connection::bindable, as
    // QtSql's were given. The caller counts the statement (countStatement);
    // the handle counts as held (statementOpened) until finished.
    OdbcStatement(Connection &connection, void *dbc, const QString &sql, const QVariantList &parameters);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    bool ran() const { return m_ran; }
    const QSqlError &error() const { return m_error; }
    const QString &sqlState() const { return m_sqlState; }
    // The rows the statement changed, as the driver counts them.
    int rowsAffected() const { return m_rowsAffected; }

    const QStringList &fieldNames() const { return m_fieldNames; }
    // Moves to the next row, the first at the first call; false past the last
    // and on a failure, which error() then tells.
    bool step();
    // The current row's cell, typed as QtSql's ODBC driver types it; a null
    // cell is a null value of the column's type.
    QVariant value(int index) const { return m_row.at(std::size_t(index)); }
    void finish();

private:
    struct Column
    {
        QMetaType::Type type;
    };
    struct Bound;

    bool bind(int position, const QVariant &value);
    void describeColumns();
    bool readCell(int index, QVariant &cell);
    void fail(const QString &driverText, QSqlError::ErrorType type);

    Connection &m_connection;
    void *m_dbc = nullptr;
    void *m_handle = nullptr;
    std::vector<Bound> m_bound;
    QStringList m_fieldNames;
    std::vector<Column> m_columns;
    QVariantList m_row;
    bool m_ran = false;
    int m_rowsAffected = -1;
    QSqlError m_error;
    QString m_sqlState;
};
