#pragma once

#include "base/Component.h"

#include <QDateTime>
#include <QString>

class Connection;
class QWidget;

// The suite's audit trail: records who saved which head when, on the module's
// connection and inside the caller's transaction.
class ITrailmark : public Component
{
public:
    virtual void OpenObject(Connection *&connection, qint16 &companyId, qint32 &userId, qint16 &auxId,
                            qint16 mode, const QDateTime &when) = 0;
    virtual void SaveTrailmarkInfo(qint16 &interfaceId, const QString &caption, bool saved,
                                   QString &newEditFlag, QWidget *window) = 0;
};
