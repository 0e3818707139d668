#pragma once

#include <QString>

#include <chrono>
#include <functional>

class AppError;
class Connection;
class Transaction;

// A write whose commit the lost connection left in doubt: the server may have
// committed before the connection went, with only its answer lost. Telling the
// user that nothing was saved would then be false, and saving again would meet
// the user's own head. So the connection is opened again and what the write
// stored is read back: exactly as written, or exactly as before it, or neither.
class CommitInDoubt
{
public:
    enum class Found {
        Written,   // every row the write stored is there as it wrote it, and nothing of what it removed
        Before,    // everything is as it was before the write: nothing of it was stored
        Neither    // something else: stored in part, or another user has changed it since
    };

    // Opens the connection again and runs 'find', its reads seeing every
    // commit of a cluster (a Galera node applies another node's commits a
    // moment after they are certified: without waiting for them, a write
    // stored on the node that went would read as not stored). Returns normally only when
    // the write is stored as written; raises what the user is told otherwise:
    // 'lost' (the connection was lost, nothing saved) when nothing of it is
    // stored, changedDescription() when the rows are neither as written nor as
    // before, unknownDescription() when the connection cannot be made again
    // within the reconnect time (tried again meanwhile, with the busy pointer)
    // or the reading fails.
    static void resolve(Connection &connection, const AppError &lost, const std::function<Found()> &find);

    // Commits the transaction; when the connection is lost during the commit
    // itself, ends it and settles what was stored through resolve() and 'find'.
    static void commit(Connection &connection, Transaction &transaction, const std::function<Found()> &find);

    // How long resolve() goes on trying to make a connection that cannot be
    // made at once, before it tells unknownDescription().
    static constexpr std::chrono::milliseconds DefaultReconnectTime{2000};
    // For tests that need the answer sooner.
    static void setReconnectTime(std::chrono::milliseconds time);

    static QString unknownDescription();
    static QString changedDescription();
};
