/*
 * Returns the installed shell when one is set, else a DesktopShell made on first use.
 */
#include "Shell.h"

#include "DesktopShell.h"

namespace {

Shell *installedShell = nullptr;

}

Shell &Shell::current()
{
    static DesktopShell desktop;
    return installedShell ? *installedShell : desktop;
}

void Shell::install(Shell *shell)
{
    installedShell = shell;
}
