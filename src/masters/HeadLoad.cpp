#include "HeadLoad.h"

#include "data/HeadKind.h"
#include "data/ICommonDb.h"
#include "data/ICommonGen.h"
#include "data/Recordset.h"
#include "base/TextConversion.h"
#include "editor/StoredHead.h"
#include "session/LineColumns.h"
#include "editor/frmBudandTarget.h"
#include "platform/ListView.h"
#include "platform/Prompter.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A line's description is that of an income or expense account of the company.
QString descriptionOf(const Recordset &row, int description, int group)
{
    return row.field(group).isNull() ? QString() : row.text(description);
}

}

HeadLoad::HeadLoad(Session &session, frmBudandTarget &editor, ICommonDb &commonDb, ICommonGen &commonGen,
                   const HeadKind &kind, qint32 headId)
    : m_session(session)
    , m_editor(editor)
    , m_commonDb(commonDb)
    , m_commonGen(commonGen)
    , m_kind(kind)
    , m_company(m_session.gintCompanyId)
    , m_id(headId)
{
}

void HeadLoad::load()
{
    if (&m_kind == &HeadKind::budget())
        budget();
    else
        target();
}

void HeadLoad::copy(const StoredHead &head)
{
    selectCurrency(head);
    lines();
}

// The head's code, head and currency are those the editor loaded as stored
// (StoredHead), read once with its links.
void HeadLoad::budget()
{
    showLoaded();
    if (hasRows(QStringLiteral("budgetallocationdetail"), QStringLiteral("badBudgetHeadID = ? and badCompanyID = ?"))) {
        m_editor.cbocurrency->setEnabled(false);
        inform(m_session, QStringLiteral("This Budget Code Used already "));
        m_editor.cmdOK->setEnabled(false);
    }
    lines();
}

// A fixed target is shown with its lines but cannot be saved, nor its currency changed.
void HeadLoad::target()
{
    const bool isFixed = fixed();
    if (isFixed) {
        inform(m_session, QStringLiteral("Target fixation for selected target exist Can't be edited"));
        m_editor.cmdOK->setEnabled(false);
    }
    showLoaded();
    if (isFixed)
        m_editor.cbocurrency->setEnabled(false);
    lines();
}

bool HeadLoad::fixed() const
{
    Recordset fixation(m_session.adoConnection(),
                       QStringLiteral("select tfdTargetID from TargetFixationdetail  where tfdCompanyID = ? and tfdTargetID= ?"),
                       {m_company, m_id});
    return !fixation.eof();
}

// 'condition' names the head first, then the company.
bool HeadLoad::hasRows(const QString &table, const QString &condition) const
{
    m_commonDb.setStrTablename(table);
    const QVariant rows = m_commonDb.fnreturnfield(QStringLiteral("count(*)"), condition, {m_id, m_company});
    return TextConversion::leadingNumber(TextConversion::textOf(rows)) > 0;
}

void HeadLoad::showLoaded() const
{
    const StoredHead &head = m_editor.loadedHead();
    m_editor.txtBudgetcode->setText(head.code);
    m_editor.txtBudgethead->setText(head.head);
    selectCurrency(head);
}

void HeadLoad::selectCurrency(const StoredHead &head) const
{
    if (!head.currencyId.isEmpty())
        m_commonGen.selectcomboitembyvalue(m_editor.cbocurrency, head.currencyId);
}

// A link without a department is an account-wise line, any other a
// department-wise one; each list keeps the order the lines were saved in. The
// account, its group, the department and the currency are each found by their
// key, so that a head of thousands of lines is read by one statement per list.
void HeadLoad::lines() const
{
    accountwiseLines();
    departmentwiseLines();
}

void HeadLoad::accountwiseLines() const
{
    Recordset rows(m_session.adoConnection(),
                   QStringLiteral("select l.%1, a.accountdesc, g.groupid, c.Symbol from %2 l").arg(m_kind.linkAccountColumn, m_kind.linkTable)
                       + accountJoins() + QStringLiteral(" left join acurrencymaster c on c.Currencyid = a.currencyid")
                       + linksOfHead()
                       + QStringLiteral(" and l.%1 is null order by l.%2").arg(m_kind.linkDepartmentColumn, m_kind.linkDetailColumn),
                   {m_company, m_company, m_id});
    ListView &list = *m_editor.lvwAccountwise;
    for (int serial = 1; !rows.eof(); rows.moveNext(), ++serial) {
        const int line = list.addLine(QString::number(serial));
        list.setSubItem(line, AccountwiseColumn::AccountDescription, descriptionOf(rows, 1, 2));
        list.setSubItem(line, AccountwiseColumn::AccountID, rows.text(0));
        list.setSubItem(line, AccountwiseColumn::Currency, rows.text(3));
    }
}

// A budget's department-wise line shows the department's currency, a target's the account's.
void HeadLoad::departmentwiseLines() const
{
    const QString &department = m_kind.linkDepartmentColumn;
    Recordset rows(m_session.adoConnection(),
                   QStringLiteral("select l.%1, l.%2, a.accountdesc, g.groupid, m.DepartmentName, c.Symbol from %3 l")
                           .arg(m_kind.linkAccountColumn, department, m_kind.linkTable)
                       + accountJoins()
                       + QStringLiteral(" left join adepartmentmaster m on m.DepartmentID = l.%1 and m.CompanyID = ?")
                             .arg(department)
                       + QStringLiteral(" left join acurrencymaster c on c.Currencyid = %1")
                             .arg(m_kind.departmentCurrencyOnLines ? QStringLiteral("m.depcurrencyid") : QStringLiteral("a.currencyid"))
                       + linksOfHead()
                       + QStringLiteral(" and l.%1 is not null order by l.%2").arg(department, m_kind.linkDetailColumn),
                   {m_company, m_company, m_company, m_id});
    ListView &list = *m_editor.lvwDepartmentwise;
    for (int serial = 1; !rows.eof(); rows.moveNext(), ++serial) {
        const int line = list.addLine(QString::number(serial));
        list.setSubItem(line, DepartmentwiseColumn::AccountDescription, descriptionOf(rows, 2, 3));
        list.setSubItem(line, DepartmentwiseColumn::Department, rows.text(4));
        list.setSubItem(line, DepartmentwiseColumn::AccountID, rows.text(0));
        list.setSubItem(line, DepartmentwiseColumn::DepartmentID, rows.text(1));
        list.setSubItem(line, DepartmentwiseColumn::Currency, rows.text(5));
    }
}

// The line's account of the company, and its group when that is an income or expense one. Binds the company.
QString HeadLoad::accountJoins() const
{
    return QStringLiteral(" left join aaccountmaster a on a.AccountID = l.%1 and a.CompanyID = ?"
                          " left join agroupmaster g on g.groupid = a.groupid and (g.accounttype='I' or g.accounttype='E')")
        .arg(m_kind.linkAccountColumn);
}

// Binds the company, then the head.
QString HeadLoad::linksOfHead() const
{
    return QStringLiteral(" where l.%1 = ? and l.%2 = ?").arg(m_kind.linkCompanyColumn, m_kind.linkHeadColumn);
}
