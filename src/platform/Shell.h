#pragma once

#include <QString>
#include <QStringList>

// Opening documents and starting programs, as the desktop does it. Tests
// install a recording shell.
class Shell
{
public:
    virtual ~Shell() = default;

    // Opens a document with the program registered for it: above 32 on
    // success; 0 and anything below 33 is a failure.
    virtual int openDocument(const QString &path) = 0;
    // Starts a program as a separate process without waiting for it; raises
    // error 53 when it cannot be started.
    virtual void startProgram(const QString &path, const QStringList &arguments = {}) = 0;

    static Shell &current();
    // Installs another shell (not owned); nullptr restores the desktop's.
    static void install(Shell *shell);
};
