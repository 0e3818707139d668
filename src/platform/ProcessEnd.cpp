/*
 * endProcess runs the installed handler when one is set. Otherwise it flushes all C streams and
 * calls _Exit(0), which skips destructors and atexit handlers.
 */
#include "ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::function<void()> &handler()
{
    static std::function<void()> installed;
    return installed;
}

}

void endProcess()
{
    if (handler()) {
        handler()();
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

void setProcessEndHandler(std::function<void()> installed)
{
    handler() = std::move(installed);
}
