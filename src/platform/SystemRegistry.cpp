#include "SystemRegistry.h"

#ifdef Q_OS_WIN

#include <windows.h>

namespace {

// Values longer than this are not the paths this module reads.
constexpr DWORD bufferBytes = 2048;

}

std::optional<RegistryValue> SystemRegistry::localMachineValue(const QString &keyName, const QString &valueName)
{
    HKEY key = nullptr;
    // Reading needs no more than the right to query, which every user has.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, reinterpret_cast<LPCWSTR>(keyName.utf16()), 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value;
    DWORD type = 0;
    DWORD size = bufferBytes;
    value.data.resize(bufferBytes);
    const LONG status = RegQueryValueExW(key, reinterpret_cast<LPCWSTR>(valueName.utf16()), nullptr, &type,
                                         reinterpret_cast<LPBYTE>(value.data.data()), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    value.type = type;
    value.data.resize(size);
    return value;
}

#else

std::optional<RegistryValue> SystemRegistry::localMachineValue(const QString &, const QString &)
{
    return std::nullopt;
}

#endif
