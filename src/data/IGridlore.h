#pragma once

#include "base/Component.h"

#include <QtGlobal>

class Connection;
class FlexGrid;

// The suite's grid settings: a user's stored column widths per company.
class IGridlore : public Component
{
public:
    virtual void fnGridSettings(qint16 userId, qint16 companyId, FlexGrid *grid, Connection *&connection) = 0;
};
