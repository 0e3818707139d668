/*
 * Runs an event handler's body and turns any std::exception it raises into an AppError, which then
 * goes through three steps in order: the handler's own beforeReport, a TrackError report filled
 * from the registered session provider, and afterReport. Each step runs inside guarded, so a step
 * that throws only writes a console warning and the next step still runs. The session provider is
 * one process-wide function set by setReportSession; while it is empty, a report gets a null
 * connection, user 0 and an empty new/edit flag.
 */
#include "Trap.h"

#include "TrackError.h"

AppError asAppError(const std::exception &error)
{
    // An AppError keeps its own number, source and statement; any other exception becomes an
    // Unexpected error from "Budgeting" carrying its what() text, read in the local 8-bit
    // encoding.
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return *appError;
    return AppError(ErrorNumber::Unexpected, QStringLiteral("Budgeting"), QString::fromLocal8Bit(error.what()));
}

namespace {

std::function<ReportSession()> &reportSession()
{
    // A function-local static is built on the first call, so it exists before any setReportSession
    // call, whatever order other files' statics are set up in.
    static std::function<ReportSession()> session;
    return session;
}

// One step of the error path. When the error path itself fails (no error
// component, a lost connection during a rollback) it says so on the console
// and the trap goes on: reporting must never crash the program.
void guarded(const QString &windowName, const QString &routineName, const AppError &error,
             const std::function<void()> &step)
{
    try {
        step();
    } catch (const std::exception &failure) {
        qWarning("%s.%s: %s (while reporting: %s)", qPrintable(windowName), qPrintable(routineName),
                 qPrintable(error.description()), failure.what());
    }
}

}

void setReportSession(std::function<ReportSession()> session)
{
    reportSession() = std::move(session);
}

bool trap(const QString &windowName, const QString &routineName, const std::function<void()> &body,
          const std::function<void(const AppError &)> &beforeReport,
          const std::function<void(const AppError &)> &afterReport)
{
    try {
        body();
        return true;
    } catch (const std::exception &raised) {
        const AppError error = asAppError(raised);
        guarded(windowName, routineName, error, [&] {
            if (beforeReport)
                beforeReport(error);
        });
        guarded(windowName, routineName, error, [&] {
            qint32 number = error.number();
            // The provider is asked again on each report, so the report gets the session's
            // connection and flag as they are when the failure happens.
            const ReportSession session = reportSession() ? reportSession()() : ReportSession{};
            TrackError(windowName, session.userId, routineName, number, error.source(), error.description(),
                       session.newEditFlag, true, session.connection, error.statement());
        });
        guarded(windowName, routineName, error, [&] {
            if (afterReport)
                afterReport(error);
        });
        return false;
    }
}
