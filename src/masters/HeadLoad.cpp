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

// The head's code, head and currency are those the editor loaded as stored
// (StoredHead), read once with its links. A head that another part of the
// suite uses (a budget's allocations, a target's fixation) is shown with its
// lines but cannot be saved, nor its currency changed.
void HeadLoad::load()
{
    showLoaded();
    if (inUse()) {
        m_editor.cbocurrency->setEnabled(false);
        inform(m_session, m_kind.usedOnEdit);
        m_editor.cmdOK->setEnabled(false);
    }
    lines();
}

void HeadLoad::copy(const StoredHead &head)
{
    selectCurrency(head);
    lines();
}

bool HeadLoad::inUse() const
{
    m_commonDb.setStrTablename(m_kind.usesTable);
    const QVariant rows = m_commonDb.fnreturnfield(QStringLiteral("count(*)"), m_kind.usesCondition(), {m_id, m_company});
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
    Recordset rows(m_session.adoConnection(), m_kind.accountwiseLinesStatement(), {m_company, m_company, m_id});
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
    Recordset rows(m_session.adoConnection(), m_kind.departmentwiseLinesStatement(),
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
