#include "ModuleImages.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

const QString fallbackIconTheme = QStringLiteral("Adwaita");
// Where Debian's adwaita-icon-theme installs it.
const QString systemIconFolder = QStringLiteral("/usr/share/icons");

// The module's mark, drawn on a 32 by 32 grid and scaled to each size: rising
// bars under a target ring, white on a teal tile.
QPixmap logoTile(int size)
{
    constexpr qreal grid = 32.0;
    const QColor colour(0x1f, 0x5f, 0x6b);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / grid, size / grid);
    QLinearGradient shade(0, 0, 0, grid);
    shade.setColorAt(0, colour.lighter(125));
    shade.setColorAt(1, colour.darker(115));
    painter.setPen(QPen(colour.darker(140), 1));
    painter.setBrush(shade);
    painter.drawRoundedRect(QRectF(1, 1, grid - 2, grid - 2), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 19, 4, 7));
    painter.drawRect(QRectF(13, 15, 4, 11));
    painter.drawRect(QRectF(19, 11, 4, 15));
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(22, 8), 3.5, 3.5);
    return pixmap;
}

QIcon logoIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48})
        icon.addPixmap(logoTile(size));
    return icon;
}

bool holdsFallbackTheme(const QStringList &folders)
{
    for (const QString &folder : folders) {
        if (QFileInfo::exists(QDir(folder).filePath(fallbackIconTheme + QStringLiteral("/index.theme"))))
            return true;
    }
    return false;
}

}

// A spreadsheet for the allocation of money to heads, a document for the
// reports, a calculator for the transactions (entries of figures), and the
// standard exit.
QString ModuleImages::themeName(const QString &key)
{
    if (key == QLatin1String("BudgetAllocation") || key == QLatin1String("BAlloc"))
        return QStringLiteral("x-office-spreadsheet");
    if (key == QLatin1String("Reports"))
        return QStringLiteral("x-office-document");
    if (key == QLatin1String("Exit"))
        return QStringLiteral("application-exit");
    if (key == QLatin1String("Tran"))
        return QStringLiteral("accessories-calculator");
    return {};
}

QIcon ModuleImages::image(const QString &key)
{
    if (key == QLatin1String("Logo"))
        return logoIcon();
    const QString name = themeName(key);
    return name.isEmpty() ? QIcon() : QIcon::fromTheme(name);
}

void ModuleImages::useAdwaitaBehindTheDesktopTheme()
{
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(fallbackIconTheme);
    const QStringList folders = QIcon::themeSearchPaths();
    if (!holdsFallbackTheme(folders) && holdsFallbackTheme({systemIconFolder}))
        QIcon::setThemeSearchPaths(folders + QStringList{systemIconFolder});
    // A platform without a desktop (offscreen, a bare X server) may name no theme at all.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(fallbackIconTheme);
}
