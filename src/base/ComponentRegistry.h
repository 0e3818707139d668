#pragma once

#include "Component.h"
#include "base/AppError.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

// Factories of the suite's components keyed by ProgID, matched without regard
// to case. Creating an unknown ProgID raises error 429, as a component that is
// not installed does. Tests register fakes here.
class ComponentRegistry
{
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static ComponentRegistry &instance();

    void add(const QString &progId, Factory factory);
    void remove(const QString &progId);
    bool contains(const QString &progId) const;

    std::unique_ptr<Component> create(const QString &progId) const;

    template<class Interface>
    std::unique_ptr<Interface> create(const QString &progId) const
    {
        std::unique_ptr<Component> component = create(progId);
        if (auto *typed = dynamic_cast<Interface *>(component.get())) {
            component.release();
            return std::unique_ptr<Interface>(typed);
        }
        throw cannotCreate(progId);
    }

private:
    static AppError cannotCreate(const QString &progId);

    QHash<QString, Factory> m_factories;
};

// Creates a component of the registry by ProgID, as the interface the caller uses.
template<class Interface>
std::unique_ptr<Interface> createComponent(const QString &progId)
{
    return ComponentRegistry::instance().create<Interface>(progId);
}
