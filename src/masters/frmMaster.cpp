#include "frmMaster.h"

#include "session/Globals.h"

frmMaster::frmMaster(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMaster"));
    setWindowTitle(QStringLiteral("Budget Master"));
}

void frmMaster::GridPopulate(const QString &strSql, const QString &strtablemain, const QString &strTableRelation)
{
    gstrMasterTable = strtablemain;
    gstrMasterRelation = strTableRelation;
    gstrMasterSql = strSql;
}

void frmMaster::SecurityCheck(qint32 intInterfaceid)
{
    Q_UNUSED(intInterfaceid)
}
