#pragma once

#include <QString>

#include <functional>

class AppError;
class Connection;

// A unit of work that writes: one transaction (begun by the unit itself)
// behind the company's lock, with every check that the write rests on. When
// the server ends the transaction because another user's transaction changed
// the same rows at that moment (a deadlock, a serialization failure, a Galera
// node's certification), or refuses a value that a unique index of another
// user's write now holds, the unit is run again whole, after a short wait that
// differs each time: a new transaction, the lock, every check. The user sees
// nothing of it; the checks of the run that completes say what they find (a
// code taken, say). Nothing else is run again: a lost connection, a refused
// statement or a cancelled wait end the unit as they always did.
class ConflictRetry
{
public:
    // How often a unit is run in all before the user is told.
    static constexpr int MaxRuns = 6;

    // True when the unit completed (whatever it decided); false when every run
    // ended in a conflict: nothing of it is written, and the caller tells the
    // user usedUpDescription(), once.
    static bool run(Connection &connection, const std::function<void()> &unit);

    static bool isConflict(const AppError &error, const Connection &connection);
    static QString usedUpDescription();
    // Units run again since the program started, for the harnesses' figures.
    static int runsAgain();
};
