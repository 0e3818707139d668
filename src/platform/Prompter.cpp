#include "Prompter.h"

#include "QtPrompter.h"

namespace {

Prompter *installed = nullptr;

}

Prompter &Prompter::current()
{
    static QtPrompter onScreen;
    return installed ? *installed : onScreen;
}

void Prompter::install(Prompter *prompter)
{
    installed = prompter;
}

MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title, int defaultButton)
{
    return Prompter::current().show(Prompt{text, title, icon, buttons, defaultButton});
}
