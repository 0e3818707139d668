#pragma once

#include "base/Component.h"

#include <QVariant>

class QComboBox;

// The suite's common user-interface helpers.
class ICommonGen : public Component
{
public:
    // Selects the entry whose item data equals the value; leaves the combo as it is when none does.
    virtual void selectcomboitembyvalue(QComboBox *combo, const QVariant &value) = 0;
};
