#pragma once

#include <QtGlobal>

class ICommonDb;
class ICommonGen;
class ListView;
class Session;
class frmBudandTarget;
struct HeadKind;

// The browser's Copy: a new head started from a stored one. The editor, a new
// head's, gets the stored head's currency and both its lists of lines; code and
// head stay empty for the user, and OK saves it as any new head.
class HeadCopy
{
public:
    HeadCopy(Session &session, const HeadKind &kind);

    // Fills 'editor' from the company's head 'headId' and puts the focus on the
    // code; false, leaving the editor empty, when the session's company stores no
    // such head (another user deleted it). 'commonDb' and 'commonGen' are the opener's, as for Edit's load.
    bool fill(frmBudandTarget &editor, ICommonDb &commonDb, ICommonGen &commonGen, qint32 headId) const;

private:
    static int leaveOutUnsoundLines(frmBudandTarget &editor);
    static void numberLines(ListView &list);

    Session &m_session;
    const HeadKind &m_kind;
};
