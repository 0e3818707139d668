/*
 * Computes relative luminance from sRGB channels and the contrast ratio of two luminances. When a
 * colour falls short of a ratio, its HSL lightness is stepped in twentieths towards black or white
 * until the ratio is met.
 */
#include "ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace ReadableColour {

static double channelLuminance(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

static double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channelLuminance(rgb.redF()) + 0.7152 * channelLuminance(rgb.greenF())
           + 0.0722 * channelLuminance(rgb.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from giving a zero divisor: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor against(const QColor &wanted, const QColor &background, double ratio)
{
    if (contrast(wanted, background) >= ratio)
        return wanted;
    // Black or white stands out most from any background: the hue moves towards
    // the one that does, a step of lightness at a time.
    const bool darker = contrast(Qt::black, background) >= contrast(Qt::white, background);
    const QColor hsl = wanted.toHsl();
    QColor candidate = wanted;
    for (int step = 1; step <= 20; ++step) {
        const double towards = step / 20.0;
        // For example, lightness 0.6 at step 5 becomes 0.45 when darkening and 0.7 when
        // lightening.
        const double lightness = darker ? hsl.lightnessF() * (1 - towards) : hsl.lightnessF() + (1 - hsl.lightnessF()) * towards;
        candidate = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
        if (contrast(candidate, background) >= ratio)
            return candidate;
    }
    // After step 20 the lightness is 0 or 1, that is, black or white, and this is returned even if
    // it still falls short.
    return candidate;
}

}
