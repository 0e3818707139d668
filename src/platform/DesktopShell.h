#pragma once

#include "Shell.h"

// The desktop's own shell: QDesktopServices and detached processes.
class DesktopShell : public Shell
{
public:
    int openDocument(const QString &path) override;
    void startProgram(const QString &path, const QStringList &arguments = {}) override;
};
