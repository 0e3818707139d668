#include "CommitInDoubt.h"

#include "base/AppError.h"
#include "Connection.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCommitInDoubt, "budgeting.commitindoubt")

namespace {

// MariaDB's session wait for every commit the cluster has certified before a
// read; a server that is no Galera node does nothing with it, or does not know
// it (which leaves its reads as they are).
void waitForClusterCommits(Connection &connection, bool wait)
{
    if (connection.server() != Connection::Server::MariaDb)
        return;
    QSqlQuery query(connection.database());
    connection.countStatement();
    if (!query.exec(QStringLiteral("set session wsrep_sync_wait = %1").arg(wait ? 1 : 0)))
        qCInfo(lcCommitInDoubt, "the server keeps no cluster's commits to wait for");
}

[[noreturn]] void raiseInDoubt(const AppError &lost, const QString &description)
{
    throw AppError(lost.number(), lost.source(), description);
}

std::chrono::milliseconds inDoubtReconnectTime{CommitInDoubt::DefaultReconnectTime};
constexpr int inDoubtReconnectPauseMs = 250;
constexpr int inDoubtRepaintStepMs = 50;

// The busy pointer while the database is tried again, the windows repainted
// meanwhile. Nothing else is delivered until the answer is known: neither what
// the user does nor the windows' own deferred work, which may read the
// database whose connection is being made again.
class InDoubtBusyPointer
{
public:
    ~InDoubtBusyPointer()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }

    void pause(int ms)
    {
        const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (gui && !m_shown) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_shown = true;
        }
        QElapsedTimer paused;
        paused.start();
        while (paused.elapsed() < ms) {
            if (gui)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QThread::msleep(std::min<qint64>(inDoubtRepaintStepMs, std::max<qint64>(1, ms - paused.elapsed())));
        }
    }

private:
    bool m_shown = false;
};

}

void CommitInDoubt::setReconnectTime(std::chrono::milliseconds time)
{
    inDoubtReconnectTime = time;
}

// A connection that cannot be made again at once may be moving to another
// server (a cluster's proxy that takes the next node, a standby taking over):
// it is tried again for a short while before the answer is given up. A read
// that fails on an open connection is not tried again.
void CommitInDoubt::resolve(Connection &connection, const AppError &lost, const std::function<Found()> &find)
{
    Found found = Found::Neither;
    QElapsedTimer trying;
    trying.start();
    InDoubtBusyPointer busy;
    for (;;) {
        try {
            waitForClusterCommits(connection, true);
            found = find();
            waitForClusterCommits(connection, false);
            break;
        } catch (const AppError &error) {
            if (!connection.isLost() || trying.elapsed() >= inDoubtReconnectTime.count()) {
                qCWarning(lcCommitInDoubt, "whether the commit was stored could not be read: %s",
                          qPrintable(error.description()));
                raiseInDoubt(lost, unknownDescription());
            }
            qCInfo(lcCommitInDoubt, "the database could not be reached to see whether the commit was stored; "
                                    "trying again");
            busy.pause(int(std::min<qint64>(inDoubtReconnectPauseMs, inDoubtReconnectTime.count() - trying.elapsed())));
        }
    }
    switch (found) {
    case Found::Written:
        qCInfo(lcCommitInDoubt, "the commit whose answer was lost is stored as written");
        return;
    case Found::Before:
        qCInfo(lcCommitInDoubt, "the commit whose answer was lost was not stored");
        throw lost;
    case Found::Neither:
        break;
    }
    qCWarning(lcCommitInDoubt, "after the commit whose answer was lost the rows are neither as written nor as before");
    raiseInDoubt(lost, changedDescription());
}

QString CommitInDoubt::unknownDescription()
{
    return QStringLiteral("The connection to the database was lost while this command was being completed, and it "
                          "could not be made again to see whether the command was stored: it may or may not have "
                          "been. When the database is back, refresh the list and check before you try it again.");
}

QString CommitInDoubt::changedDescription()
{
    return QStringLiteral("The connection to the database was lost while this command was being completed, and what "
                          "the database holds now is not what this command wrote: it may not have been stored, or "
                          "another user has changed it since. Refresh the list and check before you try it again.");
}

void CommitInDoubt::commit(Connection &connection, Transaction &transaction, const std::function<Found()> &find)
{
    try {
        transaction.commit();
    } catch (const AppError &error) {
        if (error.cause() != AppError::Cause::CommitInDoubt)
            throw;
        transaction.rollback();
        resolve(connection, error, find);
    }
}
