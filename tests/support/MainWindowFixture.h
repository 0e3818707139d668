#pragma once

#include "ModalScripts.h"
#include "ScriptedPrompter.h"
#include "TestDatabase.h"
#include "TestSession.h"

// What the main window's tests start from: a session, message boxes and modal
// windows answered by scripts, and a fresh database without demo data, to which
// each suite adds the company it needs.
class MainWindowFixture
{
public:
    TestSession session;
    ScriptedPrompter prompter;
    ModalScripts scripts;
    TestDatabase db{false};
};
