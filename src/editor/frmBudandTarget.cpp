#include "frmBudandTarget.h"

#include "data/ICommonDb.h"
#include "data/ICommonGen.h"

frmBudandTarget::frmBudandTarget(FlexGrid &FlexMaster, QWidget *parent)
    : QDialog(parent)
    , m_flexMaster(FlexMaster)
{
    setObjectName(QStringLiteral("frmBudandTarget"));
}

frmBudandTarget::~frmBudandTarget() = default;

void frmBudandTarget::cmdOK_Click()
{
}
