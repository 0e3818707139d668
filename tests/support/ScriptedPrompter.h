#pragma once

#include "platform/Prompter.h"

#include <QList>

#include <functional>

// Answers message boxes from a script and keeps every message it was shown.
// Without a scripted answer it takes the box's default button.
class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    MsgResult show(const Prompt &prompt) override;

    void answer(MsgResult result) { m_answers.append(result); }
    // Runs as each message is shown, before it is answered: a test can look
    // at the windows while the message waits for the user.
    std::function<void(const Prompt &)> onShow;
    const QList<Prompt> &prompts() const { return m_prompts; }
    QStringList texts() const;
    void clear() { m_prompts.clear(); }

private:
    QList<MsgResult> m_answers;
    QList<Prompt> m_prompts;
};
