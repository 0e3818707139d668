#include "StoredHead.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"

std::optional<StoredHead> StoredHead::read(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 id)
{
    const QVariantList key{int(companyId), id};
    Recordset row(connection,
                  QStringLiteral("select %1, %2, %3 from %4 where CompanyID = ? and %5 = ?")
                      .arg(kind.codeColumn, kind.headColumn, kind.currencyColumn, kind.table, kind.idColumn),
                  key);
    if (row.eof())
        return std::nullopt;
    StoredHead stored{.id = id, .code = row.text(0), .head = row.text(1), .currencyId = row.text(2), .links = {}};
    row.close();
    Recordset links(connection,
                    QStringLiteral("select %1, %2 from %3 where %4 = ? and %5 = ? order by %6")
                        .arg(kind.linkAccountColumn, kind.linkDepartmentColumn, kind.linkTable, kind.linkCompanyColumn,
                             kind.linkHeadColumn, kind.linkDetailColumn),
                    key);
    for (; !links.eof(); links.moveNext())
        stored.links << links.text(0) + u':' + links.text(1);
    return stored;
}
