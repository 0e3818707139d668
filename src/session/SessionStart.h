#pragma once

#include <QDate>
#include <QString>

class Session;

// The start of a session: the command line the suite's launcher passes, and the
// connection to the suite's database.
namespace SessionStart {

// Parses the command line (fields separated by ':', the access token last)
// into the session's values; true when the text after the last colon is the
// access token. A field that cannot be converted is reported and refuses.
bool fnValidUser(Session &session, const QString &strCommand);

// Opens the one connection and creates the audit trail. A data source that
// does not exist (or SQLite file) is shown as such, by its name; any other
// failure goes to the error report, which logs it and shows the driver's own
// words, once. Either ends the process; false then.
bool ConnectDatabase(Session &session);

// The day-first date the launcher sends; an invalid date raises a type mismatch.
QDate parseProcessDate(const QString &text);

}
