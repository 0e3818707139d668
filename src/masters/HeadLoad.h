#pragma once

#include <QString>
#include <QtGlobal>

class ICommonDb;
class ICommonGen;
class Session;
class frmBudandTarget;
struct HeadKind;
struct StoredHead;

// Edit's load of one head of the session's company into the editor: code,
// head and currency as the editor loaded them stored (its loadedHead()), the
// in-use checks that lock it, and its account-wise and department-wise lines,
// each list read by one query.
class HeadLoad
{
public:
    HeadLoad(Session &session, frmBudandTarget &editor, ICommonDb &commonDb, ICommonGen &commonGen,
             const HeadKind &kind, qint32 headId);

    void load();
    // A copy's load: the currency of the head as read ('head') and both its
    // lists of lines, without its code and head and without the in-use checks,
    // which lock the stored head and not a new one started from it.
    void copy(const StoredHead &head);

private:
    bool inUse() const;
    void showLoaded() const;
    void selectCurrency(const StoredHead &head) const;
    void lines() const;
    void accountwiseLines() const;
    void departmentwiseLines() const;

    Session &m_session;
    frmBudandTarget &m_editor;
    ICommonDb &m_commonDb;
    ICommonGen &m_commonGen;
    const HeadKind &m_kind;
    int m_company;
    qint32 m_id;
};
