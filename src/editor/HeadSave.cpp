#include "HeadSave.h"
#include "HeadChangeText.h"
#include "HeadRules.h"
#include "HeadWriter.h"
#include "session/LineColumns.h"

#include "frmBudandTarget.h"

#include "base/AppError.h"
#include "data/ConflictRetry.h"
#include "data/HeadKind.h"
#include "base/TextConversion.h"
#include "data/Recordset.h"
#include "data/Transaction.h"
#include "data/Trap.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString savingWindow = QStringLiteral("frmBudandTarget");
const QString routineName = QStringLiteral("cmdOK_Click");

// An id that a list or the grid holds as text: its leading number, 0 for none.
double numberOf(const QString &cell)
{
    return TextConversion::leadingNumber(cell);
}

}

HeadSave::HeadSave(Session &session, frmBudandTarget &editor)
    : m_session(session)
    , m_editor(editor)
{
}

// A failure is shown once, by the error report, which the error log gets too.
// The transaction of a failed save has been rolled back by the time that
// message waits for the user: nothing of it stays, and no lock is held.
HeadSave::Outcome HeadSave::run()
{
    Outcome outcome = Outcome::Stopped;
    trap(savingWindow, routineName, [&] { outcome = save(); });
    return outcome;
}

HeadSave::Outcome HeadSave::save()
{
    if (!entriesComplete())
        return Outcome::Stopped;
    // The interface id still says whether the session saves a kind of head at all.
    if (!HeadKind::forInterfaceId(m_session.browser.gintInterfaceId))
        return Outcome::Unknown;
    const HeadKind *kind = &m_editor.kind();
    readEntries();
    if (!entriesFit())
        return Outcome::Stopped;
    checkDetailCount();
    const Outcome outcome = write(*kind);
    if (outcome != Outcome::Saved)
        return outcome;
    m_editor.cmdOK->setEnabled(false);
    RefreshMasterRow(m_session, m_editor.browserGrid(), kind->idColumn + QStringLiteral(" = ?"), {m_headId}, m_headId);
    return Outcome::Saved;
}

bool HeadSave::entriesComplete() const
{
    const QString &word = m_editor.strbudgettarget;
    // The code and head are saved trimmed: blanks alone would be saved as an
    // empty code or head, so they count as nothing typed.
    if (m_editor.txtBudgetcode->text().trimmed().isEmpty()) {
        stop(QStringLiteral("Enter ") + word + QStringLiteral(" code"), m_editor.txtBudgetcode);
        return false;
    }
    if (m_editor.cbocurrency->currentIndex() < 0) {
        stop(QStringLiteral("Select ") + word + QStringLiteral(" Currency"), m_editor.cbocurrency);
        return false;
    }
    if (m_editor.txtBudgethead->text().trimmed().isEmpty()) {
        stop(QStringLiteral("Enter ") + word + QStringLiteral(" head"), m_editor.txtBudgethead);
        return false;
    }
    if (m_editor.lvwAccountwise->count() == 0 && m_editor.lvwDepartmentwise->count() == 0) {
        stop(QStringLiteral("Please select Account"));
        return false;
    }
    return true;
}

void HeadSave::stop(const QString &message, QWidget *focus) const
{
    inform(m_session, message);
    if (focus)
        focus->setFocus();
}

// A change writes the head the editor loaded, whichever row the browser shows now.
void HeadSave::readEntries()
{
    m_change = m_editor.changesAHead();
    if (m_change)
        m_headId = m_editor.loadedHead().id;
    const qint32 currencyId = TextConversion::toInt32(m_editor.cbocurrency->currentData().toDouble());
    m_mine = StoredHead{.id = m_headId,
                        .code = m_editor.txtBudgetcode->text().trimmed(),
                        .head = m_editor.txtBudgethead->text().trimmed(),
                        .currencyId = StoredHead::idText(currencyId),
                        .links = StoredHead::linksOf(editorLines())};
    m_entries = m_mine;
}

HeadLines HeadSave::editorLines() const
{
    HeadLines lines;
    const ListView &accountwise = *m_editor.lvwAccountwise;
    const ListView &departmentwise = *m_editor.lvwDepartmentwise;
    for (int line = 0; line < accountwise.count(); ++line)
        lines.accountwise.append(numberOf(accountwise.subItem(line, AccountwiseColumn::AccountID)));
    for (int line = 0; line < departmentwise.count(); ++line) {
        lines.departmentwise.append({numberOf(departmentwise.subItem(line, DepartmentwiseColumn::AccountID)),
                                     numberOf(departmentwise.subItem(line, DepartmentwiseColumn::DepartmentID))});
    }
    return lines;
}

bool HeadSave::entriesFit() const
{
    const QString &word = m_editor.strbudgettarget;
    return textFits(HeadRules::codeProblem(word, m_mine.code), m_editor.txtBudgetcode)
        && textFits(HeadRules::headProblem(word, m_mine.head), m_editor.txtBudgethead);
}

bool HeadSave::textFits(const QString &problem, QWidget *box) const
{
    if (problem.isEmpty())
        return true;
    stop(problem, box);
    return false;
}

void HeadSave::checkDetailCount() const
{
    const int lines = m_editor.lvwAccountwise->count() + m_editor.lvwDepartmentwise->count();
    if (lines > HeadRules::MaxDetailNumber)
        throw Errors::overflow();
}

// The checks and the writes share one transaction behind the company's lock
// (HeadWriter): what was checked is still true when it is written, so two
// users saving the same code at the same moment cannot both succeed. The
// questions about another user's change wait for the user outside it, and the
// checks are then made again: a further change made while the question was
// open is asked about too.
HeadSave::Outcome HeadSave::write(const HeadKind &kind)
{
    HeadWriter writer(m_session, kind);
    writer.takeIdsFrom(m_editor.commonDb());
    // The audit trail reads the code from the editor, which shows what is saved.
    writer.auditAs(m_session.browser.gintInterfaceId, m_session.browser.GStrMasterNewEditFlag, &m_editor);
    Outcome outcome = Outcome::Stopped;
    const bool completed = writer.run([&](Transaction &transaction) {
        std::optional<StoredHead> current;
        const Check check = checkUnderLock(kind, current);
        if (check == Check::Changed) {
            transaction.rollback();
            if (const std::optional<Outcome> answered = answerOtherUsersChange(kind, *current)) {
                outcome = *answered;
                return HeadWriter::Checked::Stop;
            }
            return HeadWriter::Checked::Again;
        }
        if (check != Check::Clear) {
            transaction.rollback();
            outcome = refuse(check, kind);
            return HeadWriter::Checked::Stop;
        }
        StoredHead written = m_entries;
        written.id = m_headId;
        if (m_change)
            writer.setChange(written, m_stored);
        else
            writer.setNewHeads({written});
        return HeadWriter::Checked::Write;
    });
    if (!completed) {
        stop(ConflictRetry::usedUpDescription());
        return Outcome::Stopped;
    }
    if (!writer.wrote())
        return outcome;
    m_headId = writer.heads().constFirst().id;
    return Outcome::Saved;
}

// A change is written onto the head as it is stored now: as the editor loaded
// it, or as it was when this user chose to keep their own changes over another
// user's. A head that is gone, or whose id another head has taken, is not written.
HeadSave::Check HeadSave::checkUnderLock(const HeadKind &kind, std::optional<StoredHead> &current)
{
    if (m_change) {
        const StoredHead &loaded = m_editor.loadedHead();
        current = StoredHead::read(m_session.adoConnection(), kind, m_session.gintCompanyId, m_headId);
        if (!current || !HeadMerge::sameHead(loaded, *current))
            return Check::Gone;
        if (*current != loaded && current != m_answered)
            return Check::Changed;
        m_stored = *current;
        m_entries = HeadMerge(loaded, m_mine, m_stored).merged(m_keepMine);
    }
    return clash(kind);
}

// Every head of the company that has the code or the head counts, not only
// the first one found: stored data may already hold the same code twice. The
// server says which of them equals the code and which the head, as its unique
// indexes compare: a second comparison here, by another rule, would let
// through what the index then refuses, run after run.
HeadSave::Check HeadSave::clash(const HeadKind &kind) const
{
    const QString &code = m_entries.code;
    const QString &head = m_entries.head;
    const QString codeValue = kind.clashValue(code);
    const QString headValue = kind.clashValue(head);
    QVariantList values{codeValue, headValue, int(m_session.gintCompanyId), codeValue, headValue};
    if (m_change)
        values << m_headId;
    bool codeClashes = false;
    bool headClashes = false;
    const QString sql = kind.clashStatement(m_change);
    for (Recordset clash(m_session.adoConnection(), sql, values); !clash.eof(); clash.moveNext()) {
        codeClashes = codeClashes || clash.field(0).toInt() == 1;
        headClashes = headClashes || clash.field(1).toInt() == 1;
    }
    if (codeClashes && !keptFromStored(code, HeadMerge::Field::Code))
        return Check::CodeTaken;
    if (headClashes && !keptFromStored(head, HeadMerge::Field::Head))
        return Check::HeadTaken;
    return Check::Clear;
}

// A code or head that a change keeps as it is stored is no clash, even where
// an older head of the company has it too.
bool HeadSave::keptFromStored(const QString &value, HeadMerge::Field field) const
{
    return m_change && value == HeadMerge::valueOf(m_stored, field);
}

// The message of a refused save, shown after the rollback.
HeadSave::Outcome HeadSave::refuse(Check check, const HeadKind &kind) const
{
    switch (check) {
    case Check::CodeTaken:
        stop(kind.codeTaken, m_editor.txtBudgetcode);
        break;
    case Check::HeadTaken:
        stop(m_change ? kind.changedHeadTaken : kind.headTaken, m_editor.txtBudgethead);
        break;
    case Check::Gone:
        return gone(kind);
    case Check::Changed:
    case Check::Clear:
        break;
    }
    return Outcome::Stopped;
}

// The user decides with the other user's change in view: the editor shows the
// head as it is saved now; or this user's changes are saved onto the other
// user's, with this user's value of a field both changed only where the user
// says so; or nothing happens. Nothing means going on with the save.
std::optional<HeadSave::Outcome> HeadSave::answerOtherUsersChange(const HeadKind &kind, const StoredHead &current)
{
    const HeadMerge merge(m_editor.loadedHead(), m_mine, current);
    const HeadChangeText text(m_session.adoConnection(), kind, m_session.gintCompanyId);
    switch (msgBox(text.otherUsersChange(merge), MsgButtons::YesNoCancel, MsgIcon::Exclamation, m_session.gstrMsgTitle, 3)) {
    case MsgResult::Yes:
        return reload(kind);
    case MsgResult::No:
        break;
    default:
        return Outcome::Stopped;
    }
    m_keepMine.clear();
    for (const HeadMerge::Field field : merge.conflicts()) {
        if (msgBox(text.keepMine(merge, field), MsgButtons::YesNo, MsgIcon::Question, m_session.gstrMsgTitle, 2)
            == MsgResult::Yes)
            m_keepMine << field;
    }
    m_answered = current;
    // The window shows the code, head and currency that are saved, and the audit trail reads the code there.
    m_editor.showHeader(merge.merged(m_keepMine));
    return std::nullopt;
}

// The head is read again for the window: it may have gone while the question was open.
HeadSave::Outcome HeadSave::reload(const HeadKind &kind) const
{
    const std::optional<StoredHead> now =
        StoredHead::read(m_session.adoConnection(), kind, m_session.gintCompanyId, m_headId);
    if (!now || !HeadMerge::sameHead(m_editor.loadedHead(), *now))
        return gone(kind);
    m_editor.reloadHead(*now);
    return Outcome::Stopped;
}

HeadSave::Outcome HeadSave::gone(const HeadKind &kind) const
{
    inform(m_session, kind.deletedByAnotherUser());
    return Outcome::Gone;
}
