#include "HeadSave.h"

#include "frmBudandTarget.h"

#include "data/AppError.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/ICommonDb.h"
#include "data/ITrailmark.h"
#include "data/Recordset.h"
#include "data/TextConversion.h"
#include "data/Trap.h"
#include "platform/FlexGrid.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "session/FormUtilities.h"
#include "session/Globals.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(lcHeadSave, "budgeting.headsave")

// The tables and texts of one kind of head.
struct HeadSave::Kind
{
    QString table;
    QString idColumn;
    QString clashSelect;
    QString clashCodeAndHead;
    QString clashOtherThan;
    bool lowerCaseClashCheck;
    QString codeTaken;
    QString headTaken;
    QString changedHeadTaken;
    QString update;
    QString insert;
    QString linkTable;
    QString linkCompanyColumn;
    QString linkHeadColumn;
    QString insertLink;
    bool audited;
};

namespace {

const QString windowName = QStringLiteral("frmBudandTarget");
const QString routineName = QStringLiteral("cmdOK_Click");

// The detail number of a link is 16-bit.
constexpr int MaxDetailNumber = 32767;
// The widths of the code and head columns, in characters.
constexpr int MaxCodeLength = 50;
constexpr int MaxHeadLength = 100;

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString companyText()
{
    return QString::number(gintCompanyId);
}

void inform(const QString &text)
{
    msgBox(text, MsgButtons::OK, MsgIcon::Information, gstrMsgTitle);
}

// An id that a list or the grid holds as text: its leading number, 0 for none.
double numberOf(const QString &cell)
{
    return TextConversion::leadingNumber(cell);
}

// Waits a few milliseconds, differently each time, so that two users who took
// the same id do not take the next one together as well.
void backOff()
{
    QThread::msleep(QRandomGenerator::global()->bounded(5, 30));
}

void rollbackOpenTransaction()
{
    Connection &connection = adoConnection();
    if (connection.inTransaction())
        connection.rollbackTrans();
}

}

HeadSave::HeadSave(frmBudandTarget &editor)
    : m_editor(editor)
{
}

HeadSave::Outcome HeadSave::run()
{
    Outcome outcome = Outcome::Stopped;
    trap(windowName, routineName, [&] { outcome = save(); }, reportFailure);
    return outcome;
}

// Nothing of a failed save may stay behind, and no lock may be held while the
// message waits for the user, so the rollback comes before the message.
void HeadSave::reportFailure(const AppError &error)
{
    rollbackOpenTransaction();
    inform(error.description());
}

HeadSave::Outcome HeadSave::save()
{
    if (!entriesComplete())
        return Outcome::Stopped;
    const Kind *kind = kindFor(gintInterfaceId);
    if (!kind)
        return Outcome::Unknown;
    readEntries();
    if (!entriesFit())
        return Outcome::Stopped;
    if (!clashFree(*kind))
        return Outcome::Stopped;
    checkDetailCount();
    write(*kind);
    m_editor.cmdOK->setEnabled(false);
    const QString condition = kind->idColumn + QStringLiteral(" = ") + QString::number(m_headId);
    RefreshMasterRow(m_editor.browserGrid(), condition, m_headId);
    return Outcome::Saved;
}

bool HeadSave::entriesComplete() const
{
    const QString &word = m_editor.strbudgettarget;
    // Only an empty text counts: a code of blanks is saved empty.
    if (m_editor.txtBudgetcode->text().isEmpty()) {
        stop(QStringLiteral("Enter ") + word + QStringLiteral(" code"), m_editor.txtBudgetcode);
        return false;
    }
    if (m_editor.cbocurrency->currentIndex() < 0) {
        stop(QStringLiteral("Select ") + word + QStringLiteral(" Currency"), m_editor.cbocurrency);
        return false;
    }
    if (m_editor.txtBudgethead->text().isEmpty()) {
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
    inform(message);
    if (focus)
        focus->setFocus();
}

void HeadSave::readEntries()
{
    m_change = GStrMasterNewEditFlag == QLatin1String("E");
    m_code = m_editor.txtBudgetcode->text().trimmed();
    m_head = m_editor.txtBudgethead->text().trimmed();
    m_currencyId = TextConversion::toInt32(m_editor.cbocurrency->currentData().toDouble());
    if (!m_change)
        return;
    const FlexGrid &grid = m_editor.browserGrid();
    m_headId = TextConversion::toInt32(numberOf(grid.TextMatrix(grid.Row(), 0)));
    m_rowCode = grid.TextMatrix(grid.Row(), 1);
    m_rowHead = grid.TextMatrix(grid.Row(), 2);
}

// SQLite does not hold a text to its column's width, so the module does, for
// both engines alike; a control character would break the lists and reports.
bool HeadSave::entriesFit() const
{
    return textFits(m_code, QStringLiteral(" code"), MaxCodeLength, m_editor.txtBudgetcode)
        && textFits(m_head, QStringLiteral(" head"), MaxHeadLength, m_editor.txtBudgethead);
}

bool HeadSave::textFits(const QString &text, const QString &field, int maxLength, QWidget *box) const
{
    const QString name = m_editor.strbudgettarget + field;
    if (text.toUcs4().size() > maxLength) {
        stop(name + QStringLiteral(" is longer than ") + QString::number(maxLength) + QStringLiteral(" characters"), box);
        return false;
    }
    if (hasControlCharacter(text)) {
        stop(name + QStringLiteral(" may not contain a tab, a line break or another control character"), box);
        return false;
    }
    return true;
}

bool HeadSave::clashFree(const Kind &kind) const
{
    QString sql = kind.clashSelect + QStringLiteral(" where CompanyID=") + companyText() + kind.clashCodeAndHead;
    if (m_change)
        sql += kind.clashOtherThan + QString::number(m_headId);
    const QString code = kind.lowerCaseClashCheck ? m_code.toLower() : m_code;
    const QString head = kind.lowerCaseClashCheck ? m_head.toLower() : m_head;
    Recordset clash(adoConnection(), sql, {code, head});
    if (clash.eof())
        return true;
    // The first row alone decides; a code or head the user kept is no clash.
    const bool codeClashes = clash.text(0).compare(m_code, Qt::CaseInsensitive) == 0;
    const bool headClashes = clash.text(1).compare(m_head, Qt::CaseInsensitive) == 0;
    clash.close();
    if (codeClashes && (!m_change || m_code != m_rowCode)) {
        stop(kind.codeTaken, m_editor.txtBudgetcode);
        return false;
    }
    if (headClashes && (!m_change || m_head != m_rowHead)) {
        stop(m_change ? kind.changedHeadTaken : kind.headTaken, m_editor.txtBudgethead);
        return false;
    }
    return true;
}

void HeadSave::checkDetailCount() const
{
    const int lines = m_editor.lvwAccountwise->count() + m_editor.lvwDepartmentwise->count();
    if (lines > MaxDetailNumber)
        throw AppError(ErrorNumber::Overflow, QStringLiteral("Budgeting"), QStringLiteral("Overflow"));
}

void HeadSave::write(const Kind &kind)
{
    for (int retry = 0;; ++retry) {
        adoConnection().beginTrans();
        if (kind.audited)
            recordAudit();
        if (m_change) {
            updateMaster(kind);
            deleteLinks(kind);
        } else if (!insertMaster(kind, retry)) {
            continue;
        }
        insertLinks(kind);
        adoConnection().commitTrans();
        return;
    }
}

void HeadSave::recordAudit() const
{
    if (!gobjTrailmark)
        throw AppError(ErrorNumber::ObjectNotSet, QStringLiteral("Budgeting"),
                       QStringLiteral("Object variable or With block variable not set"));
    gobjTrailmark->OpenObject(gAdoCon, gintCompanyId, glngUserId, gintAuxId, 0, QDateTime::currentDateTime());
    gobjTrailmark->SaveTrailmarkInfo(gintInterfaceId, m_editor.windowTitle(), true, GStrMasterNewEditFlag, &m_editor);
}

// Ids are per company: without the company the update would rewrite the
// same-numbered head of every company.
void HeadSave::updateMaster(const Kind &kind) const
{
    Command update(adoConnection(), kind.update + QStringLiteral(" where ") + kind.idColumn + QStringLiteral("=")
                                         + QString::number(m_headId) + QStringLiteral(" and CompanyID=") + companyText());
    update.execute({m_code, m_head, m_currencyId});
}

void HeadSave::deleteLinks(const Kind &kind) const
{
    adoConnection().execute(QStringLiteral("delete from  ") + kind.linkTable + QStringLiteral(" where  ")
                            + kind.linkCompanyColumn + QStringLiteral("=") + companyText() + QStringLiteral("  and  ")
                            + kind.linkHeadColumn + QStringLiteral(" = ") + QString::number(m_headId));
}

// Nothing reserves the next id: another user saving a head of the company at
// the same time may take it first. The insert then fails (on the server, only
// after the other transaction has committed); the head with that id is there
// to be read back, and the whole save is done again with a fresh id. The
// server's error code is not used: it does not reach us through every driver.
bool HeadSave::insertMaster(const Kind &kind, int retry)
{
    Connection &connection = adoConnection();
    if (retry > 0)
        lockHeads(kind);
    ICommonDb &commonDb = m_editor.commonDb();
    commonDb.setStrTablename(kind.table + QStringLiteral("  where companyid= ") + companyText());
    m_headId = TextConversion::toInt32(commonDb.fnGetNextMaxNo(kind.idColumn));
    try {
        Command insert(connection, kind.insert);
        insert.execute({int(gintCompanyId), m_headId, m_code, m_head, m_currencyId});
        return true;
    } catch (const AppError &) {
        // Some drivers undo only the failed statement: the transaction must go as a whole.
        connection.rollbackTrans();
        // A lost connection is no taken id: nothing to read back, nothing to retry.
        if (connection.isLost() || retry == MaxIdRetries || !headExists(kind))
            throw;
        qCInfo(lcHeadSave, "%s %d of company %d was taken by another user; saving again with a fresh id",
               qPrintable(kind.idColumn), m_headId, int(gintCompanyId));
        backOff();
        return false;
    }
}

// A save that lost its id waits for the saves under way and keeps new ones
// out until it commits, so that a user who saves head after head cannot take
// its fresh id as well. SQLite's write transaction keeps other writers out already.
void HeadSave::lockHeads(const Kind &kind) const
{
    Connection &connection = adoConnection();
    if (!connection.isSqlite())
        connection.execute(QStringLiteral("lock table ") + kind.table + QStringLiteral(" in share row exclusive mode"));
}

bool HeadSave::headExists(const Kind &kind) const
{
    Recordset head(adoConnection(), QStringLiteral("select count(*) from ") + kind.table + QStringLiteral(" where CompanyID=")
                                        + companyText() + QStringLiteral(" and ") + kind.idColumn
                                        + QStringLiteral("=") + QString::number(m_headId));
    return numberOf(head.text(0)) > 0;
}

// Detail numbers run over both lists: 1..a for the account-wise lines, then
// a+1..a+d for the department-wise ones.
void HeadSave::insertLinks(const Kind &kind) const
{
    Command insert(adoConnection(), kind.insertLink);
    const int company = gintCompanyId;
    const QVariant noDepartment(QMetaType::fromType<double>());
    const ListView &accountwise = *m_editor.lvwAccountwise;
    const ListView &departmentwise = *m_editor.lvwDepartmentwise;
    const int accountLines = accountwise.count();
    for (int line = 0; line < accountLines; ++line)
        insert.execute({company, m_headId, line + 1, numberOf(accountwise.subItem(line, 2)), noDepartment});
    for (int line = 0; line < departmentwise.count(); ++line) {
        insert.execute({company, m_headId, accountLines + line + 1, numberOf(departmentwise.subItem(line, 3)),
                        numberOf(departmentwise.subItem(line, 4))});
    }
}

// The interface id names the kind: 2201 budget heads, 2202 target heads.
const HeadSave::Kind *HeadSave::kindFor(qint16 interfaceId)
{
    static const Kind budget{
        .table = QStringLiteral("budgetmaster"),
        .idColumn = QStringLiteral("BudgetID"),
        .clashSelect = QStringLiteral("select BudgetCode,budgethead from budgetmaster"),
        .clashCodeAndHead = QStringLiteral(" and (budgetcode=? or budgethead=?)"),
        .clashOtherThan = QStringLiteral(" and BudgetId <> "),
        .lowerCaseClashCheck = false,
        .codeTaken = QStringLiteral("Budget code already existed"),
        .headTaken = QStringLiteral("Budget head already existed"),
        .changedHeadTaken = QStringLiteral("Budget head already existed"),
        .update = QStringLiteral("update budgetmaster set BudgetCode =?, BudgetHead =?,budcurid = ? "),
        .insert = QStringLiteral("insert into budgetmaster(CompanyID,BudgetID,  BudgetCode,BudgetHead,budcurid)values(?,?,?,?,?)"),
        .linkTable = QStringLiteral("BudgetAccountsLink"),
        .linkCompanyColumn = QStringLiteral("bacCompanyID"),
        .linkHeadColumn = QStringLiteral("bacBudgetID"),
        .insertLink = QStringLiteral("insert into BudgetAccountsLink(bacCompanyID,bacBudgetID, "
                                     "bacDetailID,bacAccountID,bacDepartmentID) values(?,?,?,?,?)"),
        .audited = false,
    };
    // Only target saves are audited, and their clash check compares lower-case texts.
    static const Kind target{
        .table = QStringLiteral("targetmaster"),
        .idColumn = QStringLiteral("TargetID"),
        .clashSelect = QStringLiteral("select TargetCode,targethead from targetmaster"),
        .clashCodeAndHead = QStringLiteral(" and (TargetCode =? or Targethead=?)"),
        .clashOtherThan = QStringLiteral(" and TargetId <> "),
        .lowerCaseClashCheck = true,
        .codeTaken = QStringLiteral("Target code already existed"),
        .headTaken = QStringLiteral("Target head already existed"),
        .changedHeadTaken = QStringLiteral("Target Head already existed"),
        .update = QStringLiteral("update targetmaster set TargetCode =?, TargetHead =? ,tarcurid = ?"),
        .insert = QStringLiteral("insert into targetmaster(CompanyID,TargetID,  TargetCode,TargetHead,tarcurid)values(?,?,?,?,?)"),
        .linkTable = QStringLiteral("targetaccountslink"),
        .linkCompanyColumn = QStringLiteral("tacCompanyID"),
        .linkHeadColumn = QStringLiteral("tacTargetID"),
        .insertLink = QStringLiteral("insert into targetaccountslink(tacCompanyID,tacTargetID, "
                                     "tacDetailID,tacAccountID,tacDepartmentID) values(?,?,?,?,?)"),
        .audited = true,
    };
    switch (interfaceId) {
    case 2201:
        return &budget;
    case 2202:
        return &target;
    default:
        return nullptr;
    }
}
