#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// A registry value as it is stored: its type and its bytes (strings in UTF-16).
struct RegistryValue
{
    // The registry's own type numbers.
    enum Type : quint32 { String = 1, DoubleWord = 4 };
    quint32 type = 0;
    QByteArray data;
};

// Reading the system registry. Where the platform has none, every read fails,
// as it does for a key the user may not open. Tests install a registry of their own.
class Registry
{
public:
    virtual ~Registry() = default;

    // The value 'valueName' of the key 'keyName' under the local machine's
    // root; none when the key cannot be opened or the value cannot be read.
    virtual std::optional<RegistryValue> localMachineValue(const QString &keyName, const QString &valueName) = 0;

    static Registry &current();
    // Installs another registry (not owned); nullptr restores the system's.
    static void install(Registry *registry);
};
