#include "DirectedIcon.h"

#include <QImage>
#include <QPixmap>

namespace DirectedIcon {

QIcon forDirection(const QIcon &leftToRight, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft || leftToRight.isNull())
        return leftToRight;
    // A theme's scalable icon names no sizes: the sizes buttons and toolbars use.
    QList<QSize> sizes = leftToRight.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    QIcon mirrored;
    for (const QSize &size : std::as_const(sizes))
        mirrored.addPixmap(QPixmap::fromImage(leftToRight.pixmap(size).toImage().mirrored(true, false)));
    return mirrored;
}

}
