/*
 * Sends every message box to one process-wide prompter: the installed one if set, else a
 * QtPrompter made on first use.
 */
#include "Prompter.h"

#include "QtPrompter.h"

namespace {

Prompter *installedPrompter = nullptr;

}

Prompter &Prompter::current()
{
    static QtPrompter onScreen;
    return installedPrompter ? *installedPrompter : onScreen;
}

void Prompter::install(Prompter *prompter)
{
    installedPrompter = prompter;
}

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, int defaultButton)
{
    return Prompter::current().show(Prompt{text, title, icon, buttons, defaultButton});
}
