/*
 * Maps ProgIDs to factories in one process-wide registry. Ids are lowercased on every call, so
 * lookups ignore case, and create turns an unknown id or a null result into error 429.
 */
#include "ComponentRegistry.h"

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(const QString &progId, Factory factory)
{
    m_factories.insert(progId.toLower(), std::move(factory));
}

void ComponentRegistry::remove(const QString &progId)
{
    m_factories.remove(progId.toLower());
}

bool ComponentRegistry::contains(const QString &progId) const
{
    return m_factories.contains(progId.toLower());
}

std::unique_ptr<Component> ComponentRegistry::create(const QString &progId) const
{
    const auto it = m_factories.constFind(progId.toLower());
    if (it == m_factories.constEnd())
        throw cannotCreate(progId);
    // A factory may return null, which is reported as the same error as an unknown ProgID.
    std::unique_ptr<Component> component = (*it)();
    if (!component)
        throw cannotCreate(progId);
    return component;
}

AppError ComponentRegistry::cannotCreate(const QString &progId)
{
    return AppError(ErrorNumber::CannotCreateComponent, progId,
                    QStringLiteral("ActiveX component can't create object"));
}
