#pragma once

class QWidget;

// Widths are kept in twips (1440 to the inch) and shown in pixels of the
// widget's screen.
namespace Twips {
int toPixels(double twips, const QWidget *widget);
double fromPixels(int pixels, const QWidget *widget);
}
