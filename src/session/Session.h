#pragma once

#include "MasterBrowserState.h"

#include <QDate>
#include <QString>

#include <memory>

class Connection;
class ITintset;
class ITrailmark;

// The values of one session of the module, set at start-up from the launcher's
// command line and the database, and the one connection. The process's main
// owns the only instance and hands it to every window that reads it. One
// thread uses it, so it carries no locking.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The zero date: what the process date holds until the command line sets it.
    static QDate zeroDate();

    // gAdoCon, created unopened when it does not exist yet.
    Connection &adoConnection();

    Connection *gAdoCon = nullptr;
    QString gstrDsn;
    QString gstrDbUser;
    qint16 gintCompanyId = 0;
    qint16 gintSessionField2 = 0;
    qint16 gintSessionField3 = 0;
    qint32 glngUserId = 0;               // 0 is the administrator
    QDate gdtProcessDate = zeroDate();
    QString gstrAccessToken;
    std::unique_ptr<ITrailmark> gobjTrailmark;
    std::unique_ptr<ITintset> gobjTintset;
    QString gstrUserName;
    QString gstrMsgTitle;
    qint16 gintAuxId = 0;                // handed to the audit trail and two module components; never set here
    qint16 gintDepartmentId = 0;         // below 1: no department

    MasterBrowserState browser;

private:
    std::unique_ptr<Connection> m_ownedConnection;
};
