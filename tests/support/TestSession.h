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
