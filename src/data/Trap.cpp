#include "Trap.h"

#include "TrackError.h"
#include "session/Globals.h"

AppError asAppError(const std::exception &error)
{
    if (const auto *appError = dynamic_cast<const AppError *>(&error))
        return *appError;
    return AppError(ErrorNumber::Unexpected, QStringLiteral("Budgeting"), QString::fromLocal8Bit(error.what()));
}

namespace {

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
            TrackError(windowName, glngUserId, routineName, number, error.source(), error.description(),
                       GStrMasterNewEditFlag, true);
        });
        guarded(windowName, routineName, error, [&] {
            if (afterReport)
                afterReport(error);
        });
        return false;
    }
}
