/*
 * Connects a session to the test database as company 1 and user 1 on the budget heads' browser
 * interface, and builds budget editors and picker-style lines over it.
 */
#include "EditorFixture.h"

#include "EditorLines.h"
#include "data/HeadKind.h"
#include "editor/frmBudandTarget.h"
#include "platform/ListView.h"
#include "session/SessionStart.h"

EditorFixture::EditorFixture()
{
    // The result is kept for connected(); the session fields below are set even when connecting
    // fails.
    m_connected = SessionStart::ConnectDatabase(m_session);
    m_session.gintCompanyId = 1;
    m_session.glngUserId = 1;
    m_session.gstrMsgTitle = QStringLiteral("Orvane Vendral Ver 5.0");
    m_session.browser.gintInterfaceId = 2201;
    m_session.browser.gstrMasterTable = QStringLiteral("budgetmaster");
}

frmBudandTarget EditorFixture::budgetEditor()
{
    return frmBudandTarget(m_session, m_grid, HeadKind::budget());
}

void EditorFixture::addAccountLine(ListView &list, const QString &number, int accountId)
{
    // Ids go into the list as text, which is the form the list stores.
    EditorLines::addAccountLine(list, number, QString::number(accountId));
}

void EditorFixture::addDepartmentLine(ListView &list, const QString &number, int accountId, int departmentId)
{
    EditorLines::addDepartmentLine(list, number, QString::number(accountId), QString::number(departmentId));
}
