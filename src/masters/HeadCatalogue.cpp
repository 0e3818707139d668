#include "HeadCatalogue.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"

HeadCatalogue::HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId)
{
    const QVariantList company{int(companyId)};
    readNames(connection, m_accounts,
              QStringLiteral("select ac.accountdesc, ac.AccountID from aaccountmaster ac, agroupmaster ag, asettings s "
                             "where ac.groupid=ag.groupid and (ag.accounttype='I' or ag.accounttype='E') "
                             "and ac.companyid=s.companyid and ac.CompanyID=?"),
              company);
    readNames(connection, m_departments,
              QStringLiteral("select DepartmentName, DepartmentID from adepartmentmaster where CompanyID=?"), company);
    readNames(connection, m_currencies, QStringLiteral("select Currencyname, currencyid from acurrencymaster"));
    readHeads(connection, kind, companyId);
}

void HeadCatalogue::readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                              const QVariantList &parameters)
{
    for (Recordset rows(connection, sql, parameters); !rows.eof(); rows.moveNext())
        names.insert(key(rows.text(0)), rows.field(1).toDouble());
}

void HeadCatalogue::readHeads(Connection &connection, const HeadKind &kind, qint16 companyId)
{
    for (Recordset heads(connection,
                         QStringLiteral("select %1, %2 from %3 where CompanyID=?")
                             .arg(kind.codeColumn, kind.headColumn, kind.table),
                         {int(companyId)});
         !heads.eof(); heads.moveNext()) {
        m_codes.insert(key(heads.text(0)));
        m_heads.insert(key(heads.text(1)));
    }
}
