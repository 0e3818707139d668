/*
 * Installs itself as the prompter for its lifetime. Each prompt shown is kept and offered to
 * onShow. It is then answered from the queued answers in order or, once those run out, from the
 * box's default button.
 */
#include "ScriptedPrompter.h"

#include <QStringList>

namespace {

MsgResult defaultOf(const Prompt &prompt)
{
    switch (prompt.buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    // defaultButton counts from 1: 2 picks the second button and any other value the first, e.g.
    // YesNoCancel with 3 answers Cancel.
    case MsgButtons::OKCancel: return prompt.defaultButton == 2 ? MsgResult::Cancel : MsgResult::OK;
    case MsgButtons::YesNo: return prompt.defaultButton == 2 ? MsgResult::No : MsgResult::Yes;
    case MsgButtons::YesNoCancel:
        return prompt.defaultButton == 3 ? MsgResult::Cancel : prompt.defaultButton == 2 ? MsgResult::No : MsgResult::Yes;
    }
    return MsgResult::OK;
}

}

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(nullptr);
}

MsgResult ScriptedPrompter::show(const Prompt &prompt)
{
    m_prompts.append(prompt);
    if (onShow)
        onShow(prompt);
    return m_answers.isEmpty() ? defaultOf(prompt) : m_answers.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Prompt &prompt : m_prompts)
        result.append(prompt.text);
    return result;
}
