#pragma once

#include "Shell.h"

// The desktop's own shell: documents open with the program the desktop has
// registered for their type, programs start as detached processes.
class DesktopShell : public Shell
{
public:
    int openDocument(const QString &path) override;
    void startProgram(const QString &path, const QStringList &arguments = {}) override;

private:
    static int openWithXdg(const QString &xdgOpen, const QString &xdgMime, const QString &path);
    static bool hasRegisteredProgram(const QString &xdgMime, const QString &path);
};
