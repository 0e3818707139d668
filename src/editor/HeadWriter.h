#pragma once

#include "StoredHead.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <functional>

class Connection;
class ICommonDb;
class QLineEdit;
class Session;
class Transaction;
struct HeadKind;

// The window the audit trail reads a head's code from, where no editor shows
// it: the trail looks for the code box by the editor's name.
class HeadCodeWindow : public QWidget
{
public:
    HeadCodeWindow();
    void showCode(const QString &code);

private:
    QLineEdit *m_code;
};

// The one writer of a kind's heads and links, for the editor's save and for
// the import: in one transaction behind the company's lock, after the
// caller's checks, it records the audit, writes the head rows (new heads take
// the ids after the company's largest; a change rewrites its head) and their
// link rows, and commits, settling a commit whose answer a lost connection
// took by reading the heads back. A run that another user's transaction cut
// is run again whole (ConflictRetry); new heads whose id another program of
// the suite took first are written again with fresh ids.
class HeadWriter
{
public:
    // How often new heads are written again with fresh ids before the failure is reported.
    static constexpr int MaxIdRetries = 5;

    // What the caller's checks under the lock found.
    enum class Checked {
        Write,   // write the heads given (setNewHeads or setChange)
        Stop,    // write nothing: the transaction goes back and the run ends
        Again    // the caller rolled the transaction back: a new one, the lock and the checks again
    };
    // Runs under the lock at the start of each transaction; it may roll the
    // transaction back to ask the user something, and then answers Again or Stop.
    using Check = std::function<Checked(Transaction &transaction)>;

    // Into the session's company, audited (for a kind that is) with the session's user and values.
    HeadWriter(Session &session, const HeadKind &kind);

    // New heads' ids come from this data component (the editor's own), as
    // the suite's other masters take theirs; without one the writer reads them.
    void takeIdsFrom(ICommonDb &commonDb) { m_commonDb = &commonDb; }
    // The audit record's interface id, new-or-change flag and window (which
    // holds the code); by default the kind's id, "N" or "E", and a HeadCodeWindow.
    void auditAs(qint16 &interfaceId, QString &newEditFlag, QWidget *window);

    // The heads a run writes, set by the check before it answers Write: new
    // heads (their ids are the writer's), or one head changed from how it is stored.
    void setNewHeads(QList<StoredHead> heads);
    void setChange(const StoredHead &written, const StoredHead &stored);

    // False when every run was cut by another user's transaction: nothing was
    // written, and the caller tells the user ConflictRetry::usedUpDescription().
    bool run(const Check &check);

    // Whether the last run committed, and the heads it wrote, with their ids.
    bool wrote() const { return m_wrote; }
    // Whether the run before refused new heads by a unique index (another
    // program's head, or two texts that the server takes for one).
    bool refusedByUniqueIndex() const { return m_refusedByUniqueIndex; }
    const QList<StoredHead> &heads() const { return m_heads; }

private:
    void write(const Check &check);
    qint32 nextId() const;
    bool taken(qint32 first, qint32 last) const;
    static void backOff();
    void recordAudit();
    bool insertHeads(Transaction &transaction, int retry);
    void updateHead();
    void writeLinks();
    void commit(Transaction &transaction);

    Session &m_session;
    Connection &m_connection;
    const HeadKind &m_kind;
    qint16 m_companyId;
    ICommonDb *m_commonDb = nullptr;
    qint16 m_interfaceId;
    QString m_newEditFlag;
    qint16 *m_auditInterfaceId = nullptr;
    QString *m_auditFlag = nullptr;
    QWidget *m_auditWindow = nullptr;
    QList<StoredHead> m_heads;
    // For a change: the head as it was stored when the checks read it.
    std::optional<StoredHead> m_stored;
    bool m_wrote = false;
    bool m_refusedByUniqueIndex = false;
};
