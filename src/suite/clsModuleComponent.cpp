/*
 * Keeps each property set on it, in order and with repeats, and Show presents them with its title
 * in a modal window.
 */
#include "clsModuleComponent.h"

#include "platform/Modal.h"

#include <QApplication>

clsModuleComponent::clsModuleComponent(QString title)
    : m_title(std::move(title))
{
}

void clsModuleComponent::setProperty(const QString &name, const QVariant &value)
{
    m_received.append({name, value});
}

void clsModuleComponent::Show()
{
    ModuleComponentWindow window(m_title, m_received, QApplication::activeWindow());
    showModal(window);
}
