#pragma once

#include "data/ICommonGen.h"

// Stand-in for the suite's common user-interface helpers.
class clsCommonGen : public ICommonGen
{
public:
    void selectcomboitembyvalue(QComboBox *combo, const QVariant &value) override;
};
