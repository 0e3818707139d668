#pragma once

#include "Registry.h"

// The platform's registry: the native one on Windows; elsewhere there is no
// registry and every read fails.
class SystemRegistry : public Registry
{
public:
    std::optional<RegistryValue> localMachineValue(const QString &keyName, const QString &valueName) override;
};
