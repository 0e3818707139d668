#include "EditorFixture.h"

#include "EditorLines.h"
#include "platform/ListView.h"
#include "session/Globals.h"
#include "session/SessionStart.h"

EditorFixture::EditorFixture()
{
    m_connected = SessionStart::ConnectDatabase();
    gintCompanyId = 1;
    glngUserId = 1;
    gstrMsgTitle = QStringLiteral("Orvane Vendral Ver 5.0");
    gintInterfaceId = 2201;
    gstrMasterTable = QStringLiteral("budgetmaster");
}

void EditorFixture::addAccountLine(ListView &list, const QString &number, int accountId)
{
    EditorLines::addAccountLine(list, number, QString::number(accountId));
}

void EditorFixture::addDepartmentLine(ListView &list, const QString &number, int accountId, int departmentId)
{
    EditorLines::addDepartmentLine(list, number, QString::number(accountId), QString::number(departmentId));
}
