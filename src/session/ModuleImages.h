#pragma once

#include <QIcon>
#include <QString>

// The module's images, keyed as the toolbar buttons are ("BudgetAllocation",
// "BAlloc", "Reports", "Exit", "Tran"), plus "Logo" for the About box. A
// button shows the desktop's icon of its freedesktop name; where neither the
// desktop's theme nor the one behind it has that icon (no theme installed),
// the module draws its own in one consistent style: a coloured tile with a
// white sign. The logo is always the module's own. The disabled look of a
// button comes from the icon's disabled mode.
class ModuleImages
{
public:
    // The image for a key; an empty icon for a key without one.
    static QIcon image(const QString &key);

    // Puts GNOME's Adwaita theme (Debian's adwaita-icon-theme) behind a
    // desktop theme that has nothing behind it but the freedesktop base
    // (hicolor), as a session without a desktop has. To be called before the
    // first icon is looked up: a theme takes what stands behind it when it is
    // first read.
    static void useAdwaitaBehindTheDesktopTheme();
};
