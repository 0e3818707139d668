#include "Session.h"

#include "data/Connection.h"
#include "data/ITintset.h"
#include "data/ITrailmark.h"
#include "data/Trap.h"

Session::Session()
{
    // The error path reads the session's values through this; the data layer knows no session.
    setReportSession([this] { return ReportSession{gAdoCon, glngUserId, browser.GStrMasterNewEditFlag}; });
}

Session::~Session()
{
    setReportSession({});
    // The components may still hold the connection, so they go first.
    gobjTrailmark.reset();
    gobjTintset.reset();
    gAdoCon = nullptr;
    m_ownedConnection.reset();
}

QDate Session::zeroDate()
{
    return QDate(1899, 12, 30);
}

Connection &Session::adoConnection()
{
    if (!gAdoCon) {
        m_ownedConnection = std::make_unique<Connection>();
        gAdoCon = m_ownedConnection.get();
    }
    return *gAdoCon;
}
