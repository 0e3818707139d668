#include "StoredHead.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"

#include <QLocale>

namespace {

std::optional<double> numberOrNone(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return TextConversion::leadingNumber(text);
}

}

HeadLines StoredHead::lines() const
{
    HeadLines lines;
    for (const QString &link : links) {
        const double account = TextConversion::leadingNumber(link.section(u':', 0, 0));
        const std::optional<double> department = numberOrNone(link.section(u':', 1));
        if (department)
            lines.departmentwise.append({account, *department});
        else
            lines.accountwise.append(account);
    }
    return lines;
}

QString StoredHead::linkOf(double accountId, std::optional<double> departmentId)
{
    return idText(accountId) + u':' + (departmentId ? idText(*departmentId) : QString());
}

QStringList StoredHead::linksOf(const HeadLines &lines)
{
    QStringList links;
    for (const double account : lines.accountwise)
        links << linkOf(account, std::nullopt);
    for (const HeadLines::DepartmentLine &line : lines.departmentwise)
        links << linkOf(line.accountId, line.departmentId);
    return links;
}

QString StoredHead::idText(double id)
{
    return QString::number(id, 'g', QLocale::FloatingPointShortest);
}

std::optional<StoredHead> StoredHead::read(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id)
{
    const QVariantList key{int(companyId), id};
    Recordset row(connection,
                  QStringLiteral("select %1, %2, %3 from %4 where CompanyID = ? and %5 = ?")
                      .arg(kind.codeColumn, kind.headColumn, kind.currencyColumn, kind.table, kind.idColumn),
                  key);
    if (row.eof())
        return std::nullopt;
    const std::optional<double> currency = numberOrNone(row.text(2));
    StoredHead stored{.id = id,
                      .code = row.text(0),
                      .head = row.text(1),
                      .currencyId = currency ? idText(*currency) : QString(),
                      .links = {}};
    row.close();
    Recordset links(connection,
                    QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ? order by %6")
                        .arg(kind.linkAccountColumn, kind.linkDepartmentColumn, kind.linkTable, kind.linkCompanyColumn,
                             kind.linkHeadColumn, kind.linkDetailColumn),
                    key);
    for (; !links.eof(); links.moveNext())
        stored.links << linkOf(TextConversion::leadingNumber(links.text(0)), numberOrNone(links.text(1)));
    return stored;
}

int StoredHead::linkCount(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id)
{
    Recordset count(connection,
                    QStringLiteral("select count(*) from %1 where %2 = ? and %3 = ?")
                        .arg(kind.linkTable, kind.linkCompanyColumn, kind.linkHeadColumn),
                    {int(companyId), id});
    return int(TextConversion::leadingNumber(count.text(0)));
}
