/*
 * Reads the next head id and checks id ranges with aggregate queries on the kind's table, limited
 * to one company, and sleeps a short random time between write retries.
 */
#include "HeadIds.h"

#include "data/HeadKind.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"

#include <QRandomGenerator>
#include <QThread>

qint32 HeadIds::next(Connection &connection, const HeadKind &kind, qint16 companyId)
{
    Recordset largest(connection,
                      QStringLiteral("select max(%1) from %2 where CompanyID=?").arg(kind.idColumn, kind.table),
                      {int(companyId)});
    // With a largest id of 41 the next id is 42; with no heads, max() gives no number and the
    // result is 1.
    return TextConversion::toInt32(TextConversion::leadingNumber(largest.text(0)) + 1);
}

bool HeadIds::taken(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 first, qint32 last)
{
    Recordset heads(connection,
                    QStringLiteral("select count(*) from %1 where CompanyID=? and %2 between ? and ?")
                        .arg(kind.table, kind.idColumn),
                    {int(companyId), first, last});
    return TextConversion::leadingNumber(heads.text(0)) > 0;
}

void HeadIds::backOff()
{
    // bounded(5, 30) excludes its upper bound, so the wait is 5 to 29 ms.
    QThread::msleep(QRandomGenerator::global()->bounded(5, 30));
}
