#pragma once

#include <QIcon>
#include <QString>

// The module's images, keyed as the toolbar buttons are ("BudgetAllocation",
// "BAlloc", "Reports", "Exit", "Tran"), plus "Logo" for the About box. A
// button shows the icon theme's icon of its freedesktop name: the desktop's
// theme first, GNOME's Adwaita behind it (the package depends on Debian's
// adwaita-icon-theme). The logo is the module's own mark. The disabled look
// of a button comes from the icon's disabled mode.
class ModuleImages
{
public:
    // The image for a key; an empty icon for a key without one.
    static QIcon image(const QString &key);

    // The freedesktop name of a button's icon; empty for a key that is no button.
    static QString themeName(const QString &key);

    // Puts Adwaita behind a desktop theme that has nothing behind it but the
    // freedesktop base (hicolor), or names no theme at all, as a session
    // without a desktop has, and looks for it where Debian installs it when
    // the icon folders the session names do not hold it. To be called before the first icon is
    // looked up: a theme takes what stands behind it when it is first read.
    static void useAdwaitaBehindTheDesktopTheme();
};
