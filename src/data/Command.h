#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class Connection;

// A statement with '?' placeholders, prepared once and run with positional
// values; a null QVariant of the column's type writes NULL. It writes, so it
// is never run a second time after a lost connection, except as the first
// statement of a transaction, of which the lost session kept nothing.
class Command
{
public:
    Command(Connection &connection, const QString &sql);

    // Runs the statement with the values in placeholder order; the rows changed.
    int execute(const QVariantList &parameters);

private:
    bool run(const QVariantList &parameters, int &rows, QSqlError &error, QString &sqlState);
    void prepare();

    Connection &m_connection;
    QString m_sql;
    bool m_direct = false;
    // The session the statement was made for: it runs there, as a prepared one would.
    QSqlDatabase m_database;
    QSqlQuery m_query;
};
