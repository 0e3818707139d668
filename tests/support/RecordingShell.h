#pragma once

#include "platform/Shell.h"

#include <QStringList>

#include <functional>

// A shell that records what it is asked to open or start, answers document
// openings with a chosen code, and is installed while it lives.
class RecordingShell : public Shell
{
public:
    RecordingShell();
    ~RecordingShell() override;

    int openDocument(const QString &path) override;
    void startProgram(const QString &path, const QStringList &arguments = {}) override;

    // The code openDocument answers; above 32 means opened.
    int openResult = 42;
    // Run on every openDocument before it answers: a test may raise from here.
    std::function<void()> onOpen;
    // Starting a program fails as for a missing file.
    bool failStart = false;

    QStringList opened;
    QStringList started;
    QList<QStringList> startArguments;
};
