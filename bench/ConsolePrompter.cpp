/*
 * Installs itself as the prompter for its lifetime and answers each prompt on stderr. Yes/No
 * prompts get Yes when defaultButton is 1 and No otherwise, OK/Cancel prompts get OK or Cancel the
 * same way, and a lone OK gets OK.
 */
#include "ConsolePrompter.h"

#include <cstdio>

ConsolePrompter::ConsolePrompter()
{
    Prompter::install(this);
}

ConsolePrompter::~ConsolePrompter()
{
    Prompter::install(nullptr);
}

MsgResult ConsolePrompter::show(const Prompt &prompt)
{
    ++m_shown;
    std::fprintf(stderr, "message: %s\n", qPrintable(prompt.text));
    switch (prompt.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return prompt.defaultButton == 1 ? MsgResult::Yes : MsgResult::No;
    case MsgButtons::OKCancel:
        return prompt.defaultButton == 1 ? MsgResult::OK : MsgResult::Cancel;
    case MsgButtons::OK:
        break;
    }
    return MsgResult::OK;
}
