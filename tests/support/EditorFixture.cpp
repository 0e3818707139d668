#include "EditorFixture.h"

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
    const int line = list.addLine(number);
    list.setSubItem(line, 1, QStringLiteral("Account %1").arg(accountId));
    list.setSubItem(line, 2, QString::number(accountId));
    list.setSubItem(line, 3, QStringLiteral("Rs"));
}

void EditorFixture::addDepartmentLine(ListView &list, const QString &number, int accountId, int departmentId)
{
    const int line = list.addLine(number);
    list.setSubItem(line, 1, QStringLiteral("Account %1").arg(accountId));
    list.setSubItem(line, 2, QStringLiteral("Department %1").arg(departmentId));
    list.setSubItem(line, 3, QString::number(accountId));
    list.setSubItem(line, 4, QString::number(departmentId));
    list.setSubItem(line, 5, QStringLiteral("Rs"));
}
