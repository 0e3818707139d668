/*
 * Keeps a window's frame inside a screen's available area. fitFrame does the rectangle arithmetic.
 * fitWithin applies it to the window's inner geometry by adding the frame margins from
 * frameMargins and then removing them again. fitToScreen gives fitWithin the window's own screen.
 * clearPlace uses fitFrame to score candidate positions by how much of the given areas each would
 * cover.
 */
#include "ScreenFit.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace ScreenFit {

QRect fitFrame(const QRect &frame, const QRect &available)
{
    // The size is bounded first so that each clamp's upper limit never falls below its lower one.
    // For example, in 1000x800 a 300x200 frame at x 900 moves to x 700.
    const QSize size = frame.size().boundedTo(available.size());
    const int left = std::clamp(frame.left(), available.left(), available.left() + available.width() - size.width());
    const int top = std::clamp(frame.top(), available.top(), available.top() + available.height() - size.height());
    return {QPoint(left, top), size};
}

QMargins frameMargins(const QWidget &window)
{
    const auto measured = [](const QWidget &shown) {
        const QRect frame = shown.frameGeometry();
        const QRect inner = shown.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    // A window that is visible but not yet framed can report equal geometries, which gives null
    // margins, so the opener is measured instead.
    if (window.isVisible() && !measured(window).isNull())
        return measured(window);
    // Before the window is mapped its frame is not known: its opener's is the best guess.
    for (const QWidget *opener = window.parentWidget(); opener; opener = opener->parentWidget()) {
        if (opener->isWindow() && opener->isVisible())
            return measured(*opener);
    }
    return {};
}

void fitWithin(QWidget &window, const QRect &available, const QMargins &margins)
{
    // An empty available area leaves the window as it is.
    if (available.isEmpty())
        return;
    const QRect inner = window.geometry();
    const QRect fitted = fitFrame(inner.marginsAdded(margins), available).marginsRemoved(margins);
    // The window never shrinks below its minimum size, even where that overflows the available
    // area.
    const QSize size = fitted.size().expandedTo(window.minimumSize());
    if (size != inner.size())
        window.resize(size);
    // A window's position is that of its frame.
    if (window.testAttribute(Qt::WA_Moved) && fitted.topLeft() != inner.topLeft())
        window.move(fitted.topLeft() - QPoint(margins.left(), margins.top()));
}

void fitToScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    fitWithin(window, screen->availableGeometry(), frameMargins(window));
}

QPoint clearPlace(const QSize &size, const QList<QPoint> &places, const QList<QRect> &keepClear,
                  const QRect &available)
{
    const auto covered = [&keepClear](const QRect &frame) {
        qint64 area = 0;
        for (const QRect &clear : keepClear) {
            const QRect both = frame.intersected(clear);
            // Overlap areas are summed in 64 bits so that large rectangles cannot overflow an int.
            area += qint64(both.width()) * both.height();
        }
        return area;
    };
    QPoint best = available.topLeft();
    qint64 least = std::numeric_limits<qint64>::max();
    for (const QPoint &place : places) {
        const QRect frame = fitFrame(QRect(place, size), available);
        const qint64 area = covered(frame);
        // A place used unshifted with no overlap wins at once. Otherwise the fitted position with
        // the least overlap wins, and ties keep the earlier one.
        if (area == 0 && frame.topLeft() == place)
            return place;
        if (area < least) {
            least = area;
            best = frame.topLeft();
        }
    }
    return best;
}

}
