#include "HeadCopy.h"

#include "HeadLoad.h"
#include "editor/LineColumns.h"
#include "editor/StoredHead.h"
#include "editor/frmBudandTarget.h"
#include "platform/ListView.h"
#include "session/FormUtilities.h"
#include "session/Session.h"

#include <QLineEdit>
#include <QSet>

HeadCopy::HeadCopy(Session &session, const HeadKind &kind)
    : m_session(session)
    , m_kind(kind)
{
}

bool HeadCopy::fill(frmBudandTarget &editor, ICommonDb &commonDb, ICommonGen &commonGen, qint32 headId) const
{
    if (!StoredHead::read(m_session.adoConnection(), m_kind, m_session.gintCompanyId, headId))
        return false;
    HeadLoad(m_session, editor, commonDb, commonGen, m_kind, headId).copy();
    if (const int leftOut = leaveOutRepeatedLines(editor); leftOut > 0)
        inform(m_session, QStringLiteral("%1 of the copied head's lines repeated an account of another line and were left out "
                              "of the copy.")
                   .arg(leftOut));
    editor.txtBudgetcode->setFocus();
    return true;
}

// A head stored by other means may hold lines that the picker never lets stand
// together: an account twice on the account-wise list, an account-and-department
// pair twice, or an account on both lists. The copy keeps the first of them, as
// the picker would have, so that the new head is sound. The number left out.
int HeadCopy::leaveOutRepeatedLines(frmBudandTarget &editor)
{
    ListView &accountwise = *editor.lvwAccountwise;
    ListView &departmentwise = *editor.lvwDepartmentwise;
    const int before = accountwise.count() + departmentwise.count();
    QSet<QString> accounts;
    for (int line = 0; line < accountwise.count();) {
        const QString account = accountwise.subItem(line, AccountwiseColumn::AccountID);
        if (accounts.contains(account)) {
            accountwise.removeLine(line);
            continue;
        }
        accounts.insert(account);
        ++line;
    }
    QSet<QString> pairs;
    for (int line = 0; line < departmentwise.count();) {
        const QString account = departmentwise.subItem(line, DepartmentwiseColumn::AccountID);
        const QString pair = account + u':' + departmentwise.subItem(line, DepartmentwiseColumn::DepartmentID);
        if (accounts.contains(account) || pairs.contains(pair)) {
            departmentwise.removeLine(line);
            continue;
        }
        pairs.insert(pair);
        ++line;
    }
    numberLines(accountwise);
    numberLines(departmentwise);
    return before - accountwise.count() - departmentwise.count();
}

void HeadCopy::numberLines(ListView &list)
{
    for (int line = 0; line < list.count(); ++line)
        list.setLineText(line, QString::number(line + 1));
}
