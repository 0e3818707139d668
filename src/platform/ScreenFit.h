#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

// Windows open within the screen's free area (panels left out): never larger
// than it (their frame included) and never partly off it.
namespace ScreenFit {

// The frame moved and, where it must be, shrunk to lie within 'available'.
QRect fitFrame(const QRect &frame, const QRect &available);

// The window's frame as the window system draws it: measured on the window once
// it is shown, else on the shown window it belongs to, else none.
QMargins frameMargins(const QWidget &window);

// Fits a window into 'available' with frame 'margins'. A window not yet placed
// keeps the placement its platform gives it (a dialog over its opener), which
// keeps it on the screen: only its size is limited.
void fitWithin(QWidget &window, const QRect &available, const QMargins &margins);

// Fits a window into its screen's available area; called before it is shown.
void fitToScreen(QWidget &window);

// Where a window of frame size 'size' stands clear of the areas 'keepClear'
// (each in screen coordinates): the first of 'places' (frame top-left corners)
// whose frame lies within 'available' and covers none of them; where none does,
// the place within 'available' that covers the least of them.
QPoint clearPlace(const QSize &size, const QList<QPoint> &places, const QList<QRect> &keepClear,
                  const QRect &available);

}
