#include "HeadSave.h"
#include "HeadIds.h"
#include "HeadLinkWriter.h"
#include "HeadRules.h"
#include "LineColumns.h"

#include "frmBudandTarget.h"

#include "data/AppError.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/ITrailmark.h"
#include "data/Recordset.h"
#include "data/TextConversion.h"
#include "data/Transaction.h"
#include "data/Trap.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcHeadSave, "budgeting.headsave")

namespace {

const QString windowName = QStringLiteral("frmBudandTarget");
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

HeadSave::Outcome HeadSave::run()
{
    Outcome outcome = Outcome::Stopped;
    const auto report = [this](const AppError &error) { reportFailure(error); };
    trap(windowName, routineName, [&] { outcome = save(); }, report);
    return outcome;
}

// The transaction of a failed save has been rolled back by the time its
// message waits for the user: nothing of it stays, and no lock is held.
void HeadSave::reportFailure(const AppError &error) const
{
    inform(m_session, error.description());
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
    m_code = m_editor.txtBudgetcode->text().trimmed();
    m_head = m_editor.txtBudgethead->text().trimmed();
    m_currencyId = TextConversion::toInt32(m_editor.cbocurrency->currentData().toDouble());
    if (m_change)
        m_headId = m_editor.loadedHead().id;
}

bool HeadSave::entriesFit() const
{
    const QString &word = m_editor.strbudgettarget;
    return textFits(HeadRules::codeProblem(word, m_code), m_editor.txtBudgetcode)
        && textFits(HeadRules::headProblem(word, m_head), m_editor.txtBudgethead);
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

// The checks and the writes share one transaction behind the company's lock:
// what was checked is still true when it is written, so two users saving the
// same code at the same moment cannot both succeed.
HeadSave::Outcome HeadSave::write(const HeadKind &kind)
{
    Connection &connection = m_session.adoConnection();
    for (int retry = 0;; ++retry) {
        Transaction transaction(connection);
        connection.lockCompany(m_session.gintCompanyId);
        std::optional<StoredHead> current;
        if (const Check check = checkUnderLock(kind, current); check != Check::Clear) {
            transaction.rollback();
            return refuse(check, kind, current);
        }
        if (kind.audited)
            recordAudit();
        if (m_change) {
            updateMaster(kind);
            deleteLinks(kind);
        } else if (!insertMaster(kind, transaction, retry)) {
            continue;
        }
        insertLinks(kind);
        transaction.commit();
        return Outcome::Saved;
    }
}

HeadSave::Check HeadSave::checkUnderLock(const HeadKind &kind, std::optional<StoredHead> &current) const
{
    if (m_change) {
        current = StoredHead::read(m_session.adoConnection(), kind, m_session.gintCompanyId, m_headId);
        if (!current)
            return Check::Gone;
        if (*current != m_editor.loadedHead())
            return Check::Changed;
    }
    return clash(kind);
}

// A code or head that the user kept from the loaded head is no clash, even
// where an older head of the company has it too.
HeadSave::Check HeadSave::clash(const HeadKind &kind) const
{
    QString sql = kind.clashSelect + QStringLiteral(" where CompanyID=?") + kind.clashCodeAndHead;
    const QString code = kind.lowerCaseClashCheck ? m_code.toLower() : m_code;
    const QString head = kind.lowerCaseClashCheck ? m_head.toLower() : m_head;
    QVariantList values{int(m_session.gintCompanyId), code, head};
    if (m_change) {
        sql += kind.clashOtherThan;
        values << m_headId;
    }
    Recordset clash(m_session.adoConnection(), sql, values);
    if (clash.eof())
        return Check::Clear;
    // The first row alone decides.
    const bool codeClashes = clash.text(0).compare(m_code, Qt::CaseInsensitive) == 0;
    const bool headClashes = clash.text(1).compare(m_head, Qt::CaseInsensitive) == 0;
    clash.close();
    const StoredHead *loaded = m_change ? &m_editor.loadedHead() : nullptr;
    if (codeClashes && (!loaded || m_code != loaded->code))
        return Check::CodeTaken;
    if (headClashes && (!loaded || m_head != loaded->head))
        return Check::HeadTaken;
    return Check::Clear;
}

// The message of a refused save, shown after the rollback.
HeadSave::Outcome HeadSave::refuse(Check check, const HeadKind &kind, const std::optional<StoredHead> &current) const
{
    switch (check) {
    case Check::CodeTaken:
        stop(kind.codeTaken, m_editor.txtBudgetcode);
        break;
    case Check::HeadTaken:
        stop(m_change ? kind.changedHeadTaken : kind.headTaken, m_editor.txtBudgethead);
        break;
    case Check::Gone:
        inform(m_session, kind.deletedByAnotherUser());
        return Outcome::Gone;
    case Check::Changed:
        offerReload(kind, *current);
        break;
    case Check::Clear:
        break;
    }
    return Outcome::Stopped;
}

// The user decides with the other user's change in view: either the editor
// shows the head as it is saved now, or the next OK writes over it knowingly.
void HeadSave::offerReload(const HeadKind &kind, const StoredHead &current) const
{
    const QString word = kind.word.toLower();
    const QString text = QStringLiteral("Another user changed this ") + word
        + QStringLiteral(" head after you opened it; nothing was saved.\n\n"
                         "Load the head as it is saved now? Yes replaces what you entered here. "
                         "No keeps your entries, and OK then saves them over the other user's change.");
    if (msgBox(text, MsgButtons::YesNo, MsgIcon::Exclamation, m_session.gstrMsgTitle) == MsgResult::Yes)
        m_editor.reloadHead();
    else
        m_editor.setLoadedHead(current);
}

void HeadSave::recordAudit() const
{
    if (!m_session.gobjTrailmark)
        throw Errors::objectNotSet();
    m_session.gobjTrailmark->OpenObject(m_session.gAdoCon, m_session.gintCompanyId, m_session.glngUserId,
                                        m_session.gintAuxId, 0, QDateTime::currentDateTime());
    m_session.gobjTrailmark->SaveTrailmarkInfo(m_session.browser.gintInterfaceId, m_editor.windowTitle(), true,
                                               m_session.browser.GStrMasterNewEditFlag, &m_editor);
}

// Ids are per company: without the company the update would rewrite the
// same-numbered head of every company.
void HeadSave::updateMaster(const HeadKind &kind) const
{
    Command update(m_session.adoConnection(),
                   kind.update + QStringLiteral(" where ") + kind.idColumn + QStringLiteral("=? and CompanyID=?"));
    update.execute({m_code, m_head, m_currencyId, m_headId, int(m_session.gintCompanyId)});
}

void HeadSave::deleteLinks(const HeadKind &kind) const
{
    Command(m_session.adoConnection(), QStringLiteral("delete from  ") + kind.linkTable + QStringLiteral(" where  ")
                                 + kind.linkCompanyColumn + QStringLiteral("=?  and  ") + kind.linkHeadColumn
                                 + QStringLiteral(" = ?"))
        .execute({int(m_session.gintCompanyId), m_headId});
}

// Another program of the suite may take the id first (see HeadIds): the whole
// save is then done again with a fresh id. The server's error code is not
// used: it does not reach us through every driver.
bool HeadSave::insertMaster(const HeadKind &kind, Transaction &transaction, int retry)
{
    Connection &connection = m_session.adoConnection();
    ICommonDb &commonDb = m_editor.commonDb();
    commonDb.setStrTablename(kind.table);
    m_headId = TextConversion::toInt32(
        commonDb.fnGetNextMaxNo(kind.idColumn, QStringLiteral("companyid = ?"), {int(m_session.gintCompanyId)}));
    try {
        Command insert(connection, kind.insert);
        insert.execute({int(m_session.gintCompanyId), m_headId, m_code, m_head, m_currencyId});
        return true;
    } catch (const AppError &) {
        // Some drivers undo only the failed statement: the transaction must go as a whole.
        transaction.rollback();
        // A lost connection is no taken id: nothing to read back, nothing to retry.
        if (connection.isLost() || retry == MaxIdRetries
            || !HeadIds::taken(connection, kind, m_session.gintCompanyId, m_headId, m_headId))
            throw;
        qCInfo(lcHeadSave, "%s %d of company %d was taken by another user; saving again with a fresh id",
               qPrintable(kind.idColumn), m_headId, int(m_session.gintCompanyId));
        HeadIds::backOff();
        return false;
    }
}

void HeadSave::insertLinks(const HeadKind &kind) const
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
    HeadLinkWriter links(m_session.adoConnection(), kind, m_session.gintCompanyId);
    links.add(m_headId, lines);
    links.finish();
}
