#include "CommitInDoubt.h"

#include "base/AppError.h"
#include "Connection.h"
#include "Transaction.h"

#include <QLoggingCategory>
#include <QSqlQuery>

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

}

void CommitInDoubt::resolve(Connection &connection, const AppError &lost, const std::function<Found()> &find)
{
    Found found = Found::Neither;
    try {
        waitForClusterCommits(connection, true);
        found = find();
        waitForClusterCommits(connection, false);
    } catch (const AppError &error) {
        qCWarning(lcCommitInDoubt, "whether the commit was stored could not be read: %s", qPrintable(error.description()));
        raiseInDoubt(lost, unknownDescription());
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
