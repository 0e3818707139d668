#pragma once

#include "Prompter.h"

// Message boxes on screen, owned by the active window.
class QtPrompter : public Prompter
{
public:
    MsgResult show(const Prompt &prompt) override;
};
