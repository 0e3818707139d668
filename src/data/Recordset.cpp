#include "Recordset.h"

#include "AppError.h"
#include "Connection.h"
#include "TextConversion.h"

#include <QSqlError>
#include <QSqlRecord>

Recordset::Recordset(Connection &connection, const QString &sql, const QVariantList &parameters)
    : m_connection(&connection)
    , m_query(connection.database())
{
    m_query.setForwardOnly(true);
    connection.countStatement();
    bool ok = false;
    if (parameters.isEmpty()) {
        ok = m_query.exec(sql);
    } else {
        ok = m_query.prepare(sql);
        if (ok) {
            for (const QVariant &value : parameters)
                m_query.addBindValue(connection.bindable(value));
            ok = m_query.exec();
        }
    }
    if (!ok)
        m_connection->raiseError(m_query.lastError());
    m_eof = !m_query.next();
    if (m_eof && m_query.lastError().isValid())
        m_connection->raiseError(m_query.lastError());
    m_empty = m_eof;
}

void Recordset::moveNext()
{
    if (m_eof)
        throw AppError(ErrorNumber::StatementFailed, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    m_eof = !m_query.next();
    if (m_eof && m_query.lastError().isValid())
        m_connection->raiseError(m_query.lastError());
}

int Recordset::fieldCount() const
{
    return m_query.record().count();
}

QString Recordset::fieldName(int index) const
{
    return m_query.record().fieldName(index);
}

QVariant Recordset::field(int index) const
{
    if (m_eof || index < 0 || index >= fieldCount())
        throw AppError(ErrorNumber::StatementFailed, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
    return m_query.value(index);
}

QVariant Recordset::field(const QString &name) const
{
    // Field names match without regard to case, as the server's identifiers do.
    return field(m_query.record().indexOf(name));
}

QString Recordset::text(int index) const
{
    return TextConversion::textOf(field(index));
}

QString Recordset::text(const QString &name) const
{
    return TextConversion::textOf(field(name));
}

void Recordset::close()
{
    m_query.finish();
    m_eof = true;
}
