#include "Registry.h"

#include "SystemRegistry.h"

namespace {

Registry *installed = nullptr;

}

Registry &Registry::current()
{
    static SystemRegistry system;
    return installed ? *installed : system;
}

void Registry::install(Registry *registry)
{
    installed = registry;
}
