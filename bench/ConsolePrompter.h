#pragma once

#include "platform/Prompter.h"

// Message boxes of a run without a user: printed, answered with the default
// button, and counted, so that a failure inside a timed step is seen.
class ConsolePrompter : public Prompter
{
public:
    ConsolePrompter();
    ~ConsolePrompter() override;

    MsgResult show(const Prompt &prompt) override;
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};
