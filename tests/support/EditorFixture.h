#pragma once

#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"
#include "platform/FlexGrid.h"

#include <QString>

class ListView;
class frmBudandTarget;

// What the editor's and the picker's tests start from: a session of company 1
// on a fresh database with the demo data, message boxes answered by a script,
// modal windows run by scripts, and a browser grid for the editor to refer to.
class EditorFixture
{
public:
    EditorFixture();

    TestSession &session() { return m_session; }
    TestDatabase &db() { return m_db; }
    ScriptedPrompter &prompter() { return m_prompter; }
    ModalScripts &scripts() { return m_scripts; }
    FlexGrid &grid() { return m_grid; }
    bool connected() const { return m_connected; }

    // A budget head's editor over the fixture's browser grid, as New opens it.
    frmBudandTarget budgetEditor();

    // A line as the picker writes it: the description and symbol are for show only.
    static void addAccountLine(ListView &list, const QString &number, int accountId);
    static void addDepartmentLine(ListView &list, const QString &number, int accountId, int departmentId);

private:
    TestSession m_session;
    ScriptedPrompter m_prompter;
    ModalScripts m_scripts;
    TestDatabase m_db;
    FlexGrid m_grid;
    bool m_connected = false;
};
