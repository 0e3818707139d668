#include "HeadCopy.h"

#include "HeadLoad.h"
#include "data/HeadKind.h"
#include "session/LineColumns.h"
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
    const std::optional<StoredHead> copied =
        StoredHead::read(m_session.adoConnection(), m_kind, m_session.gintCompanyId, headId);
    if (!copied)
        return false;
    editor.setWindowTitle(frmBudandTarget::copyCaption(m_kind.word, copied->code));
    HeadLoad(m_session, editor, commonDb, commonGen, m_kind, headId).copy(*copied);
    if (const int leftOut = leaveOutUnsoundLines(editor); leftOut > 0)
        inform(m_session, QStringLiteral("%1 of the copied head's lines were left out of the copy: each repeated an account "
                                         "of another line, or named an account or department that can no longer be chosen.")
                              .arg(leftOut));
    editor.txtBudgetcode->setFocus();
    return true;
}

// A head stored by other means, or before its accounts and departments
// changed, may hold lines that the picker never lets stand: an account twice on
// the account-wise list, an account-and-department pair twice, an account on
// both lists, an account that is no longer an income or expense one (the load
// shows it without a name) or a department that is gone. The copy keeps the
// first of the repeated ones and none of the others, so that the new head is
// sound. The number left out.
int HeadCopy::leaveOutUnsoundLines(frmBudandTarget &editor)
{
    ListView &accountwise = *editor.lvwAccountwise;
    ListView &departmentwise = *editor.lvwDepartmentwise;
    const int before = accountwise.count() + departmentwise.count();
    QSet<QString> accounts;
    for (int line = 0; line < accountwise.count();) {
        const QString account = accountwise.subItem(line, AccountwiseColumn::AccountID);
        if (accounts.contains(account) || accountwise.subItem(line, AccountwiseColumn::AccountDescription).isEmpty()) {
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
        if (accounts.contains(account) || pairs.contains(pair)
            || departmentwise.subItem(line, DepartmentwiseColumn::AccountDescription).isEmpty()
            || departmentwise.subItem(line, DepartmentwiseColumn::Department).isEmpty()) {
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
