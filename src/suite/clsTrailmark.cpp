/*
 * Remembers the connection, company, user and time passed to OpenObject, then writes one
 * atrailmark row through that connection for each save that reports success.
 */
#include "clsTrailmark.h"

#include "base/AppError.h"
#include "data/Command.h"

#include <QLineEdit>
#include <QWidget>

void clsTrailmark::OpenObject(Connection *&connection, qint16 &companyId, qint32 &userId, qint16 &auxId, qint16 mode,
                              const QDateTime &when)
{
    Q_UNUSED(auxId)
    Q_UNUSED(mode)
    m_connection = connection;
    m_companyId = companyId;
    m_userId = userId;
    m_when = when;
}

void clsTrailmark::SaveTrailmarkInfo(qint16 &interfaceId, const QString &caption, bool saved, QString &newEditFlag,
                                     QWidget *window)
{
    // Saving before OpenObject leaves no connection to write on, so it is raised as ObjectNotSet
    // rather than skipped.
    if (!m_connection)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("Trailmark.clsTrailmark"), QStringLiteral("OpenObject was not called"));
    if (!saved)
        return;
    // The head code is read from the window's txtBudgetcode edit; with no window or no such child,
    // an empty code is stored.
    const auto *code = window ? window->findChild<QLineEdit *>(QStringLiteral("txtBudgetcode")) : nullptr;
    Command insert(*m_connection,
                   QStringLiteral("insert into atrailmark(companyid,userid,interfaceid,caption,headcode,editflag,savedat) "
                                  "values(?,?,?,?,?,?,?)"));
    // The stored time is the one given to OpenObject, not the moment of the save, written as
    // year-month-day and 24-hour time.
    insert.execute({int(m_companyId), m_userId, int(interfaceId), caption, code ? code->text().trimmed() : QString(),
                    newEditFlag, m_when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}
