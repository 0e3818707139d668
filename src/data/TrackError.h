#pragma once

#include <QString>

class Connection;

// Reports one failure of a routine through the suite's error component, with
// the user's name looked up on the given connection (none: no name). The error
// number is cut, in the caller's variable, to the last five characters of its
// decimal text. The statement that failed, if one did, goes to the record, not to the user.
void TrackError(const QString &windowName, qint32 userId, const QString &routineName, qint32 &number,
                const QString &source, const QString &description, const QString &newEditFlag, bool flag,
                Connection *connection, const QString &statement = {});

// The last five characters of the number's decimal text, read back as a number.
qint32 lastFiveDigits(qint32 number);
