#pragma once

#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"

#include <QList>
#include <QString>
#include <QStringList>

class frmMaster;

// What the browser's tests start from: a session of company 1 connected to a
// fresh database without demo data, message boxes answered by a script.
class BrowserFixture
{
public:
    explicit BrowserFixture(qint32 userId = 1);

    TestSession &session() { return m_session; }
    TestDatabase &db() { return m_db; }
    ScriptedPrompter &prompter() { return m_prompter; }
    bool connected() const { return m_connected; }

    // The column catalogue of a master table, one row per column of the list
    // query: by default the table's id, code, head and currency columns.
    void setHeaders(const QStringList &headers, const QString &table = QStringLiteral("budgetmaster"),
                    const QStringList &columns = {});
    // Budget heads as id, code, head.
    void addHeads(const QList<QStringList> &heads, int companyId = 1);

    // The fixture's user's function rights on the list of budget heads.
    void grantBudgetRights(const QString &letters);
    // Lists the budget heads, checks the rights and shows the browser as the main
    // window opens it: its activation sets the commands for the selected row.
    // False when the window did not become active.
    static bool openBudgetList(frmMaster &browser);

    // The browser's list query of budget heads, as the main window builds it.
    static QString budgetQuery(int companyId = 1);
    // The letters of the browser's enabled commands: New, Edit, Delete, Preview.
    static QString enabledCommands(const frmMaster &browser);

private:
    static QStringList columnsOf(const QString &table);

    TestSession m_session;
    ScriptedPrompter m_prompter;
    TestDatabase m_db;
    bool m_connected = false;
    int m_tables = 0;
};
