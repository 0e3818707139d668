#include "GridWidthStore.h"

#include "data/AppError.h"
#include "data/Command.h"
#include "data/Recordset.h"
#include "data/Trap.h"
#include "platform/FlexGrid.h"

GridWidthStore::GridWidthStore(FlexGrid *grid, Connection *connection, qint16 companyId, qint16 userId)
    : QObject(grid)
    , m_grid(grid)
    , m_connection(connection)
    , m_companyId(companyId)
    , m_userId(userId)
    , m_gridName(grid->window()->objectName() + u'.' + grid->objectName())
{
    if (!m_connection)
        throw Errors::objectNotSet(QStringLiteral("Gridlore.clsGridlore"));
    connect(grid, &FlexGrid::colWidthChanged, this, &GridWidthStore::store);
}

QVariantList GridWidthStore::key() const
{
    return {int(m_companyId), int(m_userId), m_gridName};
}

void GridWidthStore::apply()
{
    Recordset widths(*m_connection,
                     QStringLiteral("select colindex, colwidth from agridsettings "
                                    "where companyid = ? and userid = ? and gridname = ?"),
                     key());
    for (; !widths.eof(); widths.moveNext()) {
        const int col = widths.field(0).toInt();
        const int twips = widths.field(1).toInt();
        if (col >= 0 && col < m_grid->Cols() && twips >= 0)
            m_grid->setColWidth(col, twips);
    }
}

void GridWidthStore::store(int col)
{
    trap(m_grid->window()->objectName(), QStringLiteral("fnGridSettings"), [this, col] {
        const QVariantList column = key() << col;
        Command(*m_connection, QStringLiteral("delete from agridsettings "
                                              "where companyid = ? and userid = ? and gridname = ? and colindex = ?"))
            .execute(column);
        Command(*m_connection, QStringLiteral("insert into agridsettings (companyid, userid, gridname, colindex, colwidth) "
                                              "values (?, ?, ?, ?, ?)"))
            .execute(QVariantList(column) << m_grid->ColWidth(col));
    });
}
