#include "ModuleImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <functional>

namespace {

using Sign = std::function<void(QPainter &)>;

// Signs are drawn on a 32 by 32 grid and scaled to each size.
constexpr qreal grid = 32.0;
constexpr std::array sizes{16, 24, 32, 48};

QPen signPen(qreal width)
{
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

QPixmap tile(int size, const QColor &colour, const Sign &sign)
{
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
    sign(painter);
    return pixmap;
}

// A pie with one slice drawn out: money shared among heads.
void allocationSign(QPainter &painter)
{
    painter.setPen(signPen(1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPie(QRectF(6, 8, 18, 18), 90 * 16, 270 * 16);
    painter.setBrush(Qt::white);
    painter.drawPie(QRectF(9, 5, 18, 18), 0, 90 * 16);
}

// A page with lines of figures.
void reportSign(QPainter &painter)
{
    QPainterPath page;
    page.moveTo(9, 5);
    page.lineTo(19, 5);
    page.lineTo(24, 10);
    page.lineTo(24, 27);
    page.lineTo(9, 27);
    page.closeSubpath();
    painter.setPen(signPen(1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(page);
    painter.drawLine(QPointF(19, 5), QPointF(19, 10));
    painter.drawLine(QPointF(19, 10), QPointF(24, 10));
    for (const qreal y : {14.0, 18.0, 22.0})
        painter.drawLine(QPointF(12, y), QPointF(21, y));
}

// An open door with an arrow leaving through it.
void exitSign(QPainter &painter)
{
    painter.setPen(signPen(1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF{QPointF(16, 9), QPointF(16, 6), QPointF(8, 6), QPointF(8, 26), QPointF(16, 26),
                                   QPointF(16, 23)});
    painter.setPen(signPen(2));
    painter.drawLine(QPointF(12, 16), QPointF(25, 16));
    painter.drawPolyline(QPolygonF{QPointF(21, 12), QPointF(25, 16), QPointF(21, 20)});
}

// Two arrows passing each other: entries going in and out.
void transactionSign(QPainter &painter)
{
    painter.setPen(signPen(2));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(7, 12), QPointF(24, 12));
    painter.drawPolyline(QPolygonF{QPointF(20, 8), QPointF(24, 12), QPointF(20, 16)});
    painter.drawLine(QPointF(25, 21), QPointF(8, 21));
    painter.drawPolyline(QPolygonF{QPointF(12, 17), QPointF(8, 21), QPointF(12, 25)});
}

// Rising bars under a target ring: the module's mark.
void logoSign(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(7, 19, 4, 7));
    painter.drawRect(QRectF(13, 15, 4, 11));
    painter.drawRect(QRectF(19, 11, 4, 15));
    painter.setPen(signPen(1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(22, 8), 3.5, 3.5);
}

QIcon drawIcon(const QColor &colour, const Sign &sign)
{
    QIcon icon;
    for (const int size : sizes)
        icon.addPixmap(tile(size, colour, sign));
    return icon;
}

struct Look
{
    QColor colour;
    Sign sign;
};

// Each button's icon by its freedesktop theme name:
// a spreadsheet for the allocation of money to heads, a document for the
// reports, a calculator for the transactions (entries of figures), and the
// standard exit.
QString themeNameOf(const QString &key)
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

// Each key's tile colour and sign; the two allocation buttons share one image.
Look lookOf(const QString &key)
{
    if (key == QLatin1String("BudgetAllocation") || key == QLatin1String("BAlloc"))
        return {QColor(0x2e, 0x8b, 0x57), allocationSign};
    if (key == QLatin1String("Reports"))
        return {QColor(0x2b, 0x6c, 0xb0), reportSign};
    if (key == QLatin1String("Exit"))
        return {QColor(0xb8, 0x3b, 0x3b), exitSign};
    if (key == QLatin1String("Tran"))
        return {QColor(0xc2, 0x85, 0x1a), transactionSign};
    if (key == QLatin1String("Logo"))
        return {QColor(0x1f, 0x5f, 0x6b), logoSign};
    return {};
}

}

QIcon ModuleImages::image(const QString &key)
{
    const Look look = lookOf(key);
    const QIcon drawn = look.sign ? drawIcon(look.colour, look.sign) : QIcon();
    const QString name = themeNameOf(key);
    return name.isEmpty() ? drawn : QIcon::fromTheme(name, drawn);
}

void ModuleImages::useAdwaitaBehindTheDesktopTheme()
{
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}
