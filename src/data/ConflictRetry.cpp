/*
 * Runs a unit of work again and again while it fails with a conflict or a duplicate, with a random
 * pause before each new run, until it completes or MaxRuns runs have failed. Any other error, or
 * any error while the connection is lost or a transaction is still open, is thrown on at once. A
 * process-wide atomic counter tallies the runs that were done again.
 */
#include "ConflictRetry.h"

#include "base/AppError.h"
#include "Connection.h"

#include <QAtomicInt>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>

Q_LOGGING_CATEGORY(lcConflictRetry, "budgeting.conflictretry")

namespace {

QAtomicInt runsAgainCount;

// Up to 20 ms before the second run, doubling the range each time up to 320
// ms, so that two users whose units met do not meet again at once.
void backOff(int run)
{
    // The range doubles with each run: run 1 waits up to 20 ms, run 5 up to 320 ms. Run 6 never
    // gets here, so the cap of 4 shifts is never exceeded.
    const int most = 20 << qMin(run - 1, 4);
    QThread::msleep(QRandomGenerator::global()->bounded(1, most + 1));
}

}

bool ConflictRetry::isConflict(const AppError &error, const Connection &connection)
{
    // A transaction still open after the error, or a lost session, means the unit did not end
    // cleanly, so it is not run again.
    if (connection.isLost() || connection.inTransaction())
        return false;
    return error.cause() == AppError::Cause::Conflict || error.cause() == AppError::Cause::Duplicate;
}

bool ConflictRetry::run(Connection &connection, const std::function<void()> &unit)
{
    for (int run = 1;; ++run) {
        try {
            unit();
            return true;
        } catch (const AppError &error) {
            if (!isConflict(error, connection))
                throw;
            // The last conflict is swallowed: the caller learns of it only through the false
            // result.
            if (run == MaxRuns) {
                qCWarning(lcConflictRetry, "other users' transactions met this one %d times: given up (%s)", run,
                          qPrintable(error.description()));
                return false;
            }
            qCInfo(lcConflictRetry, "another user's transaction met this one; running it again (%s)",
                   qPrintable(error.description()));
            runsAgainCount.fetchAndAddRelaxed(1);
            backOff(run);
        }
    }
}

QString ConflictRetry::usedUpDescription()
{
    return QStringLiteral("Other users kept changing the same data at the same moment, and nothing was saved. "
                          "Try it again.");
}

int ConflictRetry::runsAgain()
{
    return runsAgainCount.loadRelaxed();
}
