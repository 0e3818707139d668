/*
 * Keeps the session's values as process-wide globals that any code can read or write.
 * adoConnection creates the one connection on first use. The error-report callback reads the
 * globals each time it runs. resetSession restores every start value and drops the components
 * before the connection.
 */
#include "Globals.h"

#include "data/Connection.h"
#include "data/ITintset.h"
#include "data/ITrailmark.h"
#include "data/Trap.h"

namespace {

std::unique_ptr<Connection> &ownedConnection()
{
    // A function-local static exists from its first use, so it does not depend on the order in
    // which files' globals are built.
    static std::unique_ptr<Connection> connection;
    return connection;
}

}

Connection *gAdoCon = nullptr;
QString gstrDsn;
QString gstrDbUser;
QString gstrDbPassword;
qint16 gintCompanyId = 0;
qint16 gintSessionField2 = 0;
qint16 gintSessionField3 = 0;
qint32 glngUserId = 0;
QDate gdtProcessDate = zeroDate();
QString gstrAccessToken;
std::unique_ptr<ITrailmark> gobjTrailmark;
std::unique_ptr<ITintset> gobjTintset;
QString gstrUserName;
QString gstrMsgTitle;
qint16 gintInterfaceId = 0;
qint16 gintAuxId = 0;
qint16 gintDepartmentId = 0;
QString gstrMasterTable;
QString gstrMasterSql;
QString gstrMasterRelation;
QString GStrMasterNewEditFlag;

namespace {

// The error path reads the session's values through this, not from the globals.
const bool reportSessionTold = [] {
    // The lambda reads the globals when a report runs, not at registration, so it sees values set
    // later by the command line.
    setReportSession([] { return ReportSession{gAdoCon, glngUserId, GStrMasterNewEditFlag}; });
    return true;
}();

}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

Connection &adoConnection()
{
    // The connection is created unopened; its first caller must open it.
    if (!gAdoCon) {
        ownedConnection() = std::make_unique<Connection>();
        gAdoCon = ownedConnection().get();
    }
    return *gAdoCon;
}

void resetSession()
{
    // The components go before the connection.
    gobjTrailmark.reset();
    gobjTintset.reset();
    // gAdoCon is cleared before its owner frees the connection, so it never points at a freed
    // object.
    gAdoCon = nullptr;
    ownedConnection().reset();
    gstrDsn.clear();
    gstrDbUser.clear();
    gstrDbPassword.clear();
    gintCompanyId = 0;
    gintSessionField2 = 0;
    gintSessionField3 = 0;
    glngUserId = 0;
    gdtProcessDate = zeroDate();
    gstrAccessToken.clear();
    gstrUserName.clear();
    gstrMsgTitle.clear();
    gintInterfaceId = 0;
    gintAuxId = 0;
    gintDepartmentId = 0;
    gstrMasterTable.clear();
    gstrMasterSql.clear();
    gstrMasterRelation.clear();
    GStrMasterNewEditFlag.clear();
}
