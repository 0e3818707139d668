#pragma once

#include <QtGlobal>

class Connection;
struct HeadKind;

// The ids of new heads. Nothing reserves an id: the company's lock keeps this
// module's writers apart, but another program of the suite may still take the
// next id first. A write then fails; the ids it was given are there to be read
// back, and the write is done again with fresh ones.
class HeadIds
{
public:
    // How often new heads are written again with fresh ids before the failure is reported.
    static constexpr int MaxRetries = 5;

    // The company's next free id: one more than its largest, 1 for none.
    static qint32 next(Connection &connection, const HeadKind &kind, qint16 companyId);
    // Whether the company has a head with an id from 'first' to 'last'.
    static bool taken(Connection &connection, const HeadKind &kind, qint16 companyId, qint32 first, qint32 last);
    // Waits a few milliseconds, differently each time, so that two programs that
    // took the same id do not take the next one together as well.
    static void backOff();
};
