#pragma once

#include <QString>

// The module's message boxes. All of them go through the current Prompter, so
// that a test can state the answers it gives and read the messages it got.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgResult { OK, Cancel, Yes, No };

struct Prompt
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::OK;
    int defaultButton = 1;   // 1-based, in the order the buttons are listed
};

class Prompter
{
public:
    virtual ~Prompter() = default;
    virtual MsgResult show(const Prompt &prompt) = 0;

    static Prompter &current();
    // Installs another prompter (not owned); nullptr restores the message boxes.
    static void install(Prompter *prompter);
};

// Shows a message through the current prompter.
MsgResult msgBox(const QString &text, MsgButtons buttons, MsgIcon icon, const QString &title,
                 int defaultButton = 1);
