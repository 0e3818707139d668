#pragma once

#include <QString>

// Messages as the user reads them, written out here rather than taken from the
// code that shows them: a test that compared the program's words with
// themselves would pass whatever they said.
namespace ShownText {

inline const QString connectionLost =
    QStringLiteral("The connection to the database was lost, and nothing of this command was saved. "
                   "Try it again: the program connects to the database again first.");
inline const QString waitCancelled =
    QStringLiteral("The database was busy with another user's work, and the wait was cancelled: "
                   "this command stopped there, and nothing of it was saved.");
inline const QString readCancelled =
    QStringLiteral("The database was busy with another user's work, and the wait was cancelled: "
                   "this command stopped there, before it had read everything it needs.");
inline const QString waitTimedOut =
    QStringLiteral("The database stayed busy with another user's work for longer than a command may wait: "
                   "this command stopped there, and nothing of it was saved. Try it again later.");
inline const QString commitUnknown =
    QStringLiteral("The connection to the database was lost while this command was being completed, and it "
                   "could not be made again to see whether the command was stored: it may or may not have "
                   "been. When the database is back, refresh the list and check before you try it again.");
inline const QString commitChanged =
    QStringLiteral("The connection to the database was lost while this command was being completed, and what "
                   "the database holds now is not what this command wrote: it may not have been stored, or "
                   "another user has changed it since. Refresh the list and check before you try it again.");
inline const QString stillWaiting = QStringLiteral("The program is still waiting for the database for another "
                                                   "command. Try this again when that command has ended.");
inline const QString conflictsUsedUp = QStringLiteral(
    "Other users kept changing the same data at the same moment, and nothing was saved. Try it again.");

// For a head of the kind "Budget" or "Target": what the save and the import say
// of a code or head that another head of the company has; a changed target's
// head is spelt with a capital H.
inline QString codeTaken(const QString &word)
{
    return word + QStringLiteral(" code already existed");
}

inline QString headTaken(const QString &word)
{
    return word + QStringLiteral(" head already existed");
}

inline QString changedHeadTaken(const QString &word)
{
    return word == QLatin1String("Target") ? QStringLiteral("Target Head already existed") : headTaken(word);
}

// For a head of the kind "Budget" or "Target".
inline QString headDeleted(const QString &word)
{
    return QStringLiteral("This ") + word.toLower()
        + QStringLiteral(" head was deleted by another user. It is no longer in the list.");
}

}
