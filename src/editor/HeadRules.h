#pragma once

#include <QString>

// What a head's code and head must be to be saved, whether typed into the
// editor or read from a file: the one set of rules both follow.
class HeadRules
{
public:
    // The widths of the code and head columns, in characters.
    static constexpr int MaxCodeLength = 50;
    static constexpr int MaxHeadLength = 100;
    // The detail number of a link is 16-bit.
    static constexpr int MaxDetailNumber = 32767;

    // What is wrong with a trimmed code or head of a kind ("Budget", "Target"),
    // worded for the user; empty when it may be saved.
    static QString codeProblem(const QString &word, const QString &code);
    static QString headProblem(const QString &word, const QString &head);

private:
    static QString textProblem(const QString &name, const QString &text, int maxLength);
};
