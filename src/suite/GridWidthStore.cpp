#include "GridWidthStore.h"

#include "base/AppError.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "data/Trap.h"
#include "platform/FlexGrid.h"

#include <optional>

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
    std::optional<Recordset> read;
    try {
        read.emplace(*m_connection,
                     QStringLiteral("select colindex, colwidth from agridsettings "
                                    "where companyid = ? and userid = ? and gridname = ?"),
                     key());
    } catch (const AppError &error) {
        // The widths are this stand-in's own table, not the suite's: a database
        // without it shows the lists at their default widths and stores none.
        // A lost connection, or a failure inside a transaction, is the caller's to see.
        if (error.number() != ErrorNumber::StatementFailed || m_connection->isLost() || m_connection->inTransaction())
            throw;
        m_stored = false;
        return;
    }
    for (Recordset &widths = *read; !widths.eof(); widths.moveNext()) {
        const int col = widths.field(0).toInt();
        const int twips = widths.field(1).toInt();
        if (col >= 0 && col < m_grid->Cols() && twips >= 0)
            m_grid->setColWidth(col, twips);
    }
}

void GridWidthStore::store(int col)
{
    if (!m_stored)
        return;
    trap(m_grid->window()->objectName(), QStringLiteral("fnGridSettings"), [this, col] {
        const QVariantList column = key() << col;
        // One transaction: the old width never goes without the new, and a
        // session lost since the last command is found at the delete, which
        // then runs again on a new one.
        Transaction transaction(*m_connection);
        Command(*m_connection, QStringLiteral("delete from agridsettings "
                                              "where companyid = ? and userid = ? and gridname = ? and colindex = ?"))
            .execute(column);
        Command(*m_connection, QStringLiteral("insert into agridsettings (companyid, userid, gridname, colindex, colwidth) "
                                              "values (?, ?, ?, ?, ?)"))
            .execute(QVariantList(column) << m_grid->ColWidth(col));
        transaction.commit();
    });
}

#include "moc_GridWidthStore.cpp"
