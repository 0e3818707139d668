#pragma once

#include "HeadMerge.h"
#include "HeadWriter.h"
#include "StoredHead.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;
class Session;
class frmBudandTarget;
struct HeadKind;

// The save of the editor's OK button: checks the entries in order, then in one
// transaction, with the company's other head writers kept waiting, checks that
// a changed head is still as the editor loaded it, refuses a code or head that
// another head of the company has, and writes the head with all its account
// links; then refreshes the browser's row. A head that another user changed
// meanwhile is written only after this user has seen that change and chosen
// to keep their own changes, and then as the merge of both (HeadMerge).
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
    static constexpr int MaxIdRetries = HeadWriter::MaxIdRetries;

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
    HeadLines editorLines() const;
    Outcome write(const HeadKind &kind);
    Check checkUnderLock(const HeadKind &kind, std::optional<StoredHead> &current);
    Check clash(const HeadKind &kind) const;
    bool keptFromStored(const QString &value, HeadMerge::Field field) const;
    Outcome refuse(Check check, const HeadKind &kind) const;
    std::optional<Outcome> answerOtherUsersChange(const HeadKind &kind, const StoredHead &current);
    Outcome reload(const HeadKind &kind) const;
    Outcome gone(const HeadKind &kind) const;

    Session &m_session;
    frmBudandTarget &m_editor;
    bool m_change = false;
    // The head as the editor has it, code and head trimmed.
    StoredHead m_mine;
    // For a change: the head as it is stored now, checked under the lock.
    StoredHead m_stored;
    // What is written: the editor's head, or for a head that another user
    // changed, the merge of both users' changes.
    StoredHead m_entries;
    // The stored head whose change by another user this user has seen and
    // chosen to save over with their own changes; with the fields both changed
    // where this user confirmed their own value.
    std::optional<StoredHead> m_answered;
    QList<HeadMerge::Field> m_keepMine;
    // lngHeadID: the id of the head being written.
    qint32 m_headId = 0;
};
