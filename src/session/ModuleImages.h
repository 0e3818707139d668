#pragma once

#include <QIcon>
#include <QString>

// The module's own images, drawn when asked for in one consistent style: a
// coloured tile with a white sign, keyed as the toolbar buttons are
// ("BudgetAllocation", "BAlloc", "Reports", "Exit", "Tran"), plus "Logo" for
// the About box. The disabled look of a button comes from the icon's disabled mode.
class ModuleImages
{
public:
    // The image for a key; an empty icon for a key without one.
    static QIcon image(const QString &key);
};
