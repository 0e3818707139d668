#pragma once

#include "ModuleComponentWindow.h"
#include "data/IModuleComponent.h"

// Stand-in for the suite's module components: one class serves all six
// ProgIDs, each with its own title. It keeps what it is handed and shows it.
class clsModuleComponent : public IModuleComponent
{
public:
    explicit clsModuleComponent(QString title);

    void setProperty(const QString &name, const QVariant &value) override;
    // Shows the received values modally; the module releases the component afterwards.
    void Show() override;

    const QString &title() const { return m_title; }
    const ModuleComponentWindow::ReceivedValues &received() const { return m_received; }

private:
    QString m_title;
    ModuleComponentWindow::ReceivedValues m_received;
};
