#pragma once

#include "session/Session.h"

// A session in the state a test starts from: fresh session values, the
// suite's stand-in components registered, the error log in a test folder, and
// the end of the process recorded instead of done.
class TestSession : public Session
{
public:
    TestSession();
    ~TestSession();

    int processEnds() const;
};

// The error component's log file as it stands, empty where there is none. Each suite
// removes the file before a test, so this is what that test logged.
QString errorLog();
