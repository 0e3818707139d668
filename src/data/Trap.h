#pragma once

#include "base/AppError.h"

#include <QString>

#include <exception>
#include <functional>

class Connection;

// What an error report tells of the session: the connection on which the
// user's name is read, the user, and the new/edit flag of the moment.
struct ReportSession
{
    Connection *connection = nullptr;
    qint32 userId = 0;
    QString newEditFlag;
};

// The session tells the error path, once, how to learn those values; until it
// does, reports name no user.
void setReportSession(std::function<ReportSession()> session);

// The error trap of an event handler: runs the handler's body and, when it
// raises, runs 'beforeReport' (a message of the handler's own), reports the
// error through TrackError under the window's and the routine's names, then
// runs 'afterReport' (a rollback, say). The handler ends there.
// Returns true when the body completed.
bool trap(const QString &windowName, const QString &routineName, const std::function<void()> &body,
          const std::function<void(const AppError &)> &beforeReport = {},
          const std::function<void(const AppError &)> &afterReport = {});

// Any exception as the error the reports carry.
AppError asAppError(const std::exception &error);
