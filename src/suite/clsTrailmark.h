#pragma once

#include "data/ITrailmark.h"

// Stand-in for the suite's audit trail: one row of atrailmark per save, written
// on the caller's connection so that it commits or rolls back with the save.
class clsTrailmark : public ITrailmark
{
public:
    void OpenObject(Connection *&connection, qint16 &companyId, qint32 &userId, qint16 &auxId, qint16 mode,
                    const QDateTime &when) override;
    void SaveTrailmarkInfo(qint16 &interfaceId, const QString &caption, bool saved, QString &newEditFlag,
                           QWidget *window) override;

private:
    Connection *m_connection = nullptr;
    qint16 m_companyId = 0;
    qint32 m_userId = 0;
    QDateTime m_when;
};
