#include "Shell.h"

#include "DesktopShell.h"

namespace {

Shell *installed = nullptr;

}

Shell &Shell::current()
{
    static DesktopShell desktop;
    return installed ? *installed : desktop;
}

void Shell::install(Shell *shell)
{
    installed = shell;
}
