#pragma once

// Puts the process in the state a test starts from: fresh session values, the
// suite's stand-in components registered, the error log in a test folder, and
// the end of the process recorded instead of done.
class TestSession
{
public:
    TestSession();
    ~TestSession();

    int processEnds() const;
};
