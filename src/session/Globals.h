#pragma once

#include <QDate>
#include <QString>

#include <memory>

class Connection;
class ITintset;
class ITrailmark;

// The session values every window reads, alive for the whole process. One
// thread uses them, so they carry no locking.

extern Connection *gAdoCon;              // the one connection; see adoConnection()
extern QString gstrDsn;
extern QString gstrDbUser;
extern QString gstrDbPassword;
extern qint16 gintCompanyId;
extern qint16 gintSessionField2;
extern qint16 gintSessionField3;
extern qint32 glngUserId;                // 0 is the administrator
extern QDate gdtProcessDate;
extern QString gstrAccessToken;
extern std::unique_ptr<ITrailmark> gobjTrailmark;
extern std::unique_ptr<ITintset> gobjTintset;
extern QString gstrUserName;
extern QString gstrMsgTitle;
extern qint16 gintInterfaceId;           // 2201 budget heads, 2202 target heads
extern qint16 gintAuxId;
extern qint16 gintDepartmentId;          // below 1: no department
extern QString gstrMasterTable;
extern QString gstrMasterSql;
extern QString gstrMasterRelation;
extern QString GStrMasterNewEditFlag;    // "N" new head, "E" change

// The zero date: what the process date holds until the command line sets it.
QDate zeroDate();

// gAdoCon, created unopened when it does not exist yet.
Connection &adoConnection();

// Puts every session value back to its start value and drops the connection.
void resetSession();
