#include "clsGridlore.h"

#include "GridWidthStore.h"
#include "platform/FlexGrid.h"

void clsGridlore::fnGridSettings(qint16 userId, qint16 companyId, FlexGrid *grid, Connection *&connection)
{
    // One store per grid: each fill of the grid replaces the store of the fill before.
    delete grid->findChild<GridWidthStore *>(QString(), Qt::FindDirectChildrenOnly);
    auto *store = new GridWidthStore(grid, connection, companyId, userId);
    store->apply();
}
