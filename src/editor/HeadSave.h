#pragma once

#include <QString>
#include <QtGlobal>

class AppError;
class QWidget;
class frmBudandTarget;

// The save of the editor's OK button: checks the entries in order, refuses a
// code or head that another head of the company has, and writes the head with
// all its account links in one transaction; then refreshes the browser's row.
class HeadSave
{
public:
    enum class Outcome {
        Stopped,   // a message stopped it, or it failed: the editor stays open
        Saved,     // written and committed; cmdOK is disabled
        Unknown    // the interface id names no kind of head: nothing written, the editor closes
    };

    // How often a new head is written again with a fresh id when another user
    // took the one it was given, before the failure is reported.
    static constexpr int MaxIdRetries = 5;

    explicit HeadSave(frmBudandTarget &editor);

    Outcome run();

private:
    struct Kind;
    static const Kind *kindFor(qint16 interfaceId);

    Outcome save();
    bool entriesComplete() const;
    void stop(const QString &message, QWidget *focus = nullptr) const;
    void readEntries();
    bool entriesFit() const;
    bool textFits(const QString &text, const QString &field, int maxLength, QWidget *box) const;
    bool clashFree(const Kind &kind) const;
    void checkDetailCount() const;
    void write(const Kind &kind);
    void recordAudit() const;
    void updateMaster(const Kind &kind) const;
    void deleteLinks(const Kind &kind) const;
    bool insertMaster(const Kind &kind, int retry);
    void lockHeads(const Kind &kind) const;
    bool headExists(const Kind &kind) const;
    void insertLinks(const Kind &kind) const;
    static void reportFailure(const AppError &error);

    frmBudandTarget &m_editor;
    bool m_change = false;
    QString m_code;
    QString m_head;
    qint32 m_currencyId = 0;
    // lngHeadID: the id of the head being written.
    qint32 m_headId = 0;
    // The selected browser row's cells, for a change.
    QString m_rowCode;
    QString m_rowHead;
};
