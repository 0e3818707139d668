#pragma once

#include <QString>
#include <QVariantList>

// What the master browser last opened, and the mode its New or Edit gave the
// editor. These change while the session runs; the session's own values do not.
class MasterBrowserState
{
public:
    qint16 gintInterfaceId = 0;          // 2201 budget heads, 2202 target heads
    QString gstrMasterTable;
    QString gstrMasterSql;
    QVariantList masterSqlValues;       // bound to the '?' of gstrMasterSql, in order
    QString GStrMasterNewEditFlag;       // "N" new head, "E" change
};
