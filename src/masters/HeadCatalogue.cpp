#include "HeadCatalogue.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

HeadCatalogue::HeadCatalogue(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads)
    : m_kind(kind)
{
    const QVariantList company{int(companyId)};
    readNames(connection, m_accounts,
              QStringLiteral("select ac.accountdesc, ac.AccountID from aaccountmaster ac, agroupmaster ag, asettings s "
                             "where ac.groupid=ag.groupid and ")
                  + HeadKind::incomeOrExpense(QStringLiteral("ag"))
                  + QStringLiteral(" and ac.companyid=s.companyid and ac.CompanyID=?"),
              company);
    readNames(connection, m_departments,
              QStringLiteral("select DepartmentName, DepartmentID from adepartmentmaster where CompanyID=?"), company);
    readNames(connection, m_currencies, QStringLiteral("select Currencyname, currencyid from acurrencymaster"));
    readHeld(connection, kind, companyId, fileHeads);
}

void HeadCatalogue::readNames(Connection &connection, QMultiHash<QString, double> &names, const QString &sql,
                              const QVariantList &parameters)
{
    for (Recordset rows(connection, sql, parameters); !rows.eof(); rows.moveNext())
        names.insert(key(rows.text(0)), rows.field(1).toDouble());
}

namespace {

// The file's texts in the order they first appear, each once, as the clash check binds them.
QStringList distinctClashValues(const HeadKind &kind, const QList<HeadCatalogue::CodeAndHead> &fileHeads, bool codes)
{
    QStringList values;
    QSet<QString> seen;
    for (const HeadCatalogue::CodeAndHead &named : fileHeads) {
        const QString value = kind.clashValue(codes ? named.first : named.second);
        if (!seen.contains(value)) {
            seen.insert(value);
            values.append(value);
        }
    }
    return values;
}

}

// A statement for each chunk of the file's codes and heads, which finds the
// company's heads that have one of them and says for each which code and
// which head of the chunk it has. Every value is bound and compared with the
// column itself, so that the column's collation decides, as in the save's
// check (a value of a derived table would carry the connection's collation,
// which some servers refuse to compare with the column's). A head of the
// company that has several texts of the chunk, which differ only where the
// server's collation does not tell them apart, names the first of them.
void HeadCatalogue::readHeld(Connection &connection, const HeadKind &kind, qint16 companyId,
                             const QList<CodeAndHead> &fileHeads)
{
    const QStringList codes = distinctClashValues(kind, fileHeads, true);
    const QStringList heads = distinctClashValues(kind, fileHeads, false);
    const qsizetype total = std::max(codes.size(), heads.size());
    for (qsizetype first = 0; first < total; first += HeadsPerStatement) {
        QStringList columns;
        QStringList conditions;
        QVariantList chainValues;
        QVariantList conditionValues;
        for (const auto &[column, values] : {std::pair{&kind.codeColumn, &codes}, std::pair{&kind.headColumn, &heads}}) {
            const QStringList chunk = values->mid(first, HeadsPerStatement);
            if (chunk.isEmpty()) {
                columns.append(QStringLiteral("-1"));
                continue;
            }
            QString chain = QStringLiteral("case");
            for (qsizetype index = 0; index < chunk.size(); ++index)
                chain += QStringLiteral(" when ") + *column + QStringLiteral("=? then ") + QString::number(index);
            columns.append(chain + QStringLiteral(" else -1 end"));
            conditions.append(*column + QStringLiteral(" in (") + QStringList(chunk.size(), QStringLiteral("?")).join(u',')
                              + u')');
            for (const QString &value : chunk) {
                chainValues.append(value);
                conditionValues.append(value);
            }
        }
        const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from ")
            + kind.table + QStringLiteral(" where CompanyID=? and (") + conditions.join(QStringLiteral(" or ")) + u')';
        const QVariantList values = chainValues + QVariantList{int(companyId)} + conditionValues;
        for (Recordset held(connection, sql, values); !held.eof(); held.moveNext()) {
            const qsizetype code = first + held.field(0).toInt();
            const qsizetype head = first + held.field(1).toInt();
            if (code >= first && code < codes.size())
                m_codes.insert(codes.at(code));
            if (head >= first && head < heads.size())
                m_heads.insert(heads.at(head));
        }
    }
}
