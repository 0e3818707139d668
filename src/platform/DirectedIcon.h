#pragma once

#include <QIcon>

// Arrows that point the way they move: drawn for a left-to-right layout, they
// are mirrored under a right-to-left one, where "next" lies to the left.
namespace DirectedIcon {

// The icon as drawn for left to right, mirrored when 'direction' is right to left.
QIcon forDirection(const QIcon &leftToRight, Qt::LayoutDirection direction);

}
