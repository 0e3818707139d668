#pragma once

#include <QColor>

// Colours that carry a meaning (no match, another currency) are read on
// whatever palette the desktop gives: light, dark or high contrast.
namespace ReadableColour {

// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);

// 'wanted' itself when it stands out from 'background' by 'ratio'; else the
// same hue made darker on a light background, lighter on a dark one, until it does.
QColor against(const QColor &wanted, const QColor &background, double ratio = 4.5);

}
