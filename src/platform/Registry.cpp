/*
 * Returns the installed registry if one is set, else a SystemRegistry made on first use.
 */
#include "Registry.h"

#include "SystemRegistry.h"

namespace {

Registry *installedRegistry = nullptr;

}

Registry &Registry::current()
{
    static SystemRegistry system;
    return installedRegistry ? *installedRegistry : system;
}

void Registry::install(Registry *registry)
{
    installedRegistry = registry;
}
