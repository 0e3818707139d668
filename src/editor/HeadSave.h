#pragma once

#include "HeadIds.h"
#include "StoredHead.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class AppError;
class QWidget;
class Session;
class Transaction;
class frmBudandTarget;
struct HeadKind;

// The save of the editor's OK button: checks the entries in order, then in one
// transaction, with the company's other head writers kept waiting, checks that
// a changed head is still as the editor loaded it, refuses a code or head that
// another head of the company has, and writes the head with all its account
// links; then refreshes the browser's row.
class HeadSave
{
public:
    enum class Outcome {
        Stopped,   // a message stopped it, or it failed: the editor stays open
        Saved,     // written and committed; cmdOK is disabled
        Unknown,   // the interface id names no kind of head: nothing written, the editor closes
        Gone       // another user deleted the head being changed: nothing written, the editor closes
    };

    // How often a new head is written again with a fresh id when another
    // program took the one it was given, before the failure is reported.
    static constexpr int MaxIdRetries = HeadIds::MaxRetries;

    HeadSave(Session &session, frmBudandTarget &editor);

    Outcome run();

private:
    // What the checks under the transaction found.
    enum class Check { Clear, Gone, Changed, CodeTaken, HeadTaken };

    Outcome save();
    bool entriesComplete() const;
    void stop(const QString &message, QWidget *focus = nullptr) const;
    void readEntries();
    bool entriesFit() const;
    bool textFits(const QString &problem, QWidget *box) const;
    void checkDetailCount() const;
    Outcome write(const HeadKind &kind);
    Check checkUnderLock(const HeadKind &kind, std::optional<StoredHead> &current) const;
    Check clash(const HeadKind &kind) const;
    Outcome refuse(Check check, const HeadKind &kind, const std::optional<StoredHead> &current) const;
    void offerReload(const HeadKind &kind, const StoredHead &current) const;
    void recordAudit() const;
    void updateMaster(const HeadKind &kind) const;
    void deleteLinks(const HeadKind &kind) const;
    bool insertMaster(const HeadKind &kind, Transaction &transaction, int retry);
    void insertLinks(const HeadKind &kind) const;
    void reportFailure(const AppError &error) const;

    Session &m_session;
    frmBudandTarget &m_editor;
    bool m_change = false;
    QString m_code;
    QString m_head;
    qint32 m_currencyId = 0;
    // lngHeadID: the id of the head being written.
    qint32 m_headId = 0;
};
