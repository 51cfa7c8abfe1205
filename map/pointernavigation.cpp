// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "pointernavigation.h"

#include <cmath>

namespace Veltrana {

namespace PointerNavigation {

namespace {
// Every navigation result passes through this check, so a move or zoom that overflows single
// precision or yields NaN leaves the rectangle as it was.
bool finite(const MapRect &r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width)
        && std::isfinite(r.height);
}
} // namespace

// The angle counts in notches, so an angle of two NotchAngle squares NotchZoomFactor and a
// negative angle gives its reciprocal.
double wheelZoomFactor(double angle) { return std::pow(NotchZoomFactor, angle / NotchAngle); }

MapRect moveSideways(MapRect r, double angle)
{
    MapRect m = r;
    // Only left moves, by MoveStep twips a notch: half a notch moves half a step.
    m.left = float(double(r.left) + angle / NotchAngle * double(Navigation::MoveStep));
    return finite(m) ? m : r;
}

MapRect zoomAround(MapRect r, double factor, double x, double y)
{
    // The negated test also catches a NaN factor; a factor of exactly 1 changes nothing.
    if (!(factor > 0) || !std::isfinite(factor) || factor == 1.0 || !std::isfinite(x)
        || !std::isfinite(y))
        return r;
    // Shrinking follows the zoomOut rule: both sides must stay above SmallestSide.
    if (factor < 1.0
        && !(r.width > Navigation::SmallestSide && r.height > Navigation::SmallestSide))
        return r;
    MapRect z;
    // Worked out in double precision and stored once, so the only error
    // is the final rounding to single precision.
    z.width = float(double(r.width) * factor);
    z.height = float(double(r.height) * factor);
    // The point (x, y) keeps its place on the map: left 0, x 1000, factor 2 gives left -1000, so x
    // stays 1000 twips in, now half as far across.
    z.left = float(x - (x - double(r.left)) * factor);
    z.top = float(y - (y - double(r.top)) * factor);
    // Growing past LargestSide on either side is refused outright.
    if (factor > 1.0 && (z.width > LargestSide || z.height > LargestSide))
        return r;
    return finite(z) ? z : r;
}

MapRect moveByPixels(MapRect r, double dx, double dy)
{
    MapRect m = r;
    // At 15 twips a pixel, a drag of 10 pixels moves the map 150 twips.
    m.left = float(double(r.left) + dx * double(TwipsPerPixel));
    m.top = float(double(r.top) + dy * double(TwipsPerPixel));
    return finite(m) ? m : r;
}

} // namespace PointerNavigation

} // namespace Veltrana
