/*
 * Converts twips to pixels and back at the widget's horizontal logical DPI, else 96.
 */
#include "Twips.h"

#include <QWidget>

#include <cmath>

namespace Twips {

namespace {

int dpiOf(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return dpi > 0 ? dpi : 96;
}

}

int toPixels(double twips, const QWidget *widget)
{
    // At 96 DPI, 1440 twips become 96 pixels.
    return static_cast<int>(std::lround(twips * dpiOf(widget) / 1440.0));
}

double fromPixels(int pixels, const QWidget *widget)
{
    return pixels * 1440.0 / dpiOf(widget);
}

}
