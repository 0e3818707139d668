#pragma once

#include "base/Component.h"

#include <QString>
#include <QVariant>

// One of the suite's module components (budget allocation, utilisation,
// ledger entry, target fixation, achievement, reports). The module hands over
// the session by setting properties by name, late-bound as the suite's
// components expect, then asks the component to show itself. The connection
// travels as a Connection pointer, numbers with their exact widths (qint16,
// qint32, double), the process date as a QDate.
class IModuleComponent : public Component
{
public:
    // Sets one property; a value the component rejects raises an error.
    virtual void setProperty(const QString &name, const QVariant &value) = 0;
    // Presents the component's own window.
    virtual void Show() = 0;
};
