#pragma once

#include "data/IGridlore.h"

// Stand-in for the suite's grid settings: applies the column widths the user
// last dragged in this grid and company, and keeps storing them as the user
// drags columns again.
class clsGridlore : public IGridlore
{
public:
    void fnGridSettings(qint16 userId, qint16 companyId, FlexGrid *grid, Connection *&connection) override;
};
