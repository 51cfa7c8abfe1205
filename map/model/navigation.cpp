// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/navigation.h"

#include <cmath>

namespace Veltrana {

namespace Navigation {

// Only the sides grow, so the map widens to the right and downwards; nothing here bounds the size,
// unlike zoomAround.
MapRect zoomIn(MapRect r)
{
    r.width = r.width + ZoomStep;
    r.height = r.height + ZoomStep;
    return r;
}

MapRect zoomOut(MapRect r)
{
    // The test comes before shrinking, so a side just above the limit, such as 9100, still steps
    // to 8600.
    if (r.width > SmallestSide && r.height > SmallestSide) {
        r.width = r.width - ZoomStep;
        r.height = r.height - ZoomStep;
    }
    return r;
}

MapRect moveDown(MapRect r)
{
    r.top = r.top + MoveStep;
    return r;
}

MapRect moveUp(MapRect r)
{
    r.top = r.top - MoveStep;
    return r;
}

MapRect moveLeft(MapRect r)
{
    r.left = r.left - MoveStep;
    return r;
}

MapRect moveRight(MapRect r)
{
    r.left = r.left + MoveStep;
    return r;
}

// No rounding: an area 12000 wide with width 10000 gives left 1000, an odd difference leaves half
// a twip, and a map larger than the area gets a negative left.
MapRect centred(MapRect r, double areaWidth, double areaHeight)
{
    r.left = float(areaWidth / 2.0 - double(r.width) / 2.0);
    r.top = float(areaHeight / 2.0 - double(r.height) / 2.0);
    return r;
}

MapRect fitted(double areaWidth, double areaHeight)
{
    return MapRect {0.0f, 0.0f, float(areaWidth), float(areaHeight)};
}

namespace {
// The six navigation characters, as the digits of the numeric keypad lie.
struct CharacterRule {
    char16_t character;
    Rule rule;
};
constexpr CharacterRule CharacterRules[] = {
    {u'+', zoomIn},
    {u'-', zoomOut},
    {u'2', moveDown},
    {u'4', moveLeft},
    {u'6', moveRight},
    {u'8', moveUp},
};
} // namespace

// A linear scan of the six entries; callers must test for nullptr before running the rule.
Rule ruleFor(QChar c)
{
    for (const CharacterRule &entry : CharacterRules) {
        if (entry.character == c.unicode())
            return entry.rule;
    }
    return nullptr;
}

} // namespace Navigation

namespace PointerNavigation {

namespace {
bool finite(const MapRect &r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.width)
        && std::isfinite(r.height);
}
} // namespace

// NotchZoomFactor to the power angle / 120: one notch gives 1.2, -120 gives 1 / 1.2, and 60 gives
// about 1.095, whose square is 1.2.
double wheelZoomFactor(double angle) { return std::pow(NotchZoomFactor, angle / NotchAngle); }

MapRect moveSideways(MapRect r, double angle)
{
    MapRect m = r;
    m.left = float(double(r.left) + angle / NotchAngle * double(Navigation::MoveStep));
    return finite(m) ? m : r;
}

MapRect zoomAround(MapRect r, double factor, double x, double y)
{
    // !(factor > 0) also catches NaN; a factor of exactly 1 would change nothing, so the rectangle
    // comes back as it was.
    if (!(factor > 0) || !std::isfinite(factor) || factor == 1.0 || !std::isfinite(x)
        || !std::isfinite(y))
        return r;
    if (factor < 1.0
        && !(r.width > Navigation::SmallestSide && r.height > Navigation::SmallestSide))
        return r;
    MapRect z;
    // Worked out in double precision and stored once, so the only error
    // is the final rounding to single precision.
    z.width = float(double(r.width) * factor);
    z.height = float(double(r.height) * factor);
    // Each distance from the point scales by factor: left 0, x 3000 and factor 1.2 give left -600,
    // and the point, now 3600 twips into the map, stays at 3000.
    z.left = float(x - (x - double(r.left)) * factor);
    z.top = float(y - (y - double(r.top)) * factor);
    if (factor > 1.0 && (z.width > LargestSide || z.height > LargestSide))
        return r;
    return finite(z) ? z : r;
}

// At 15 twips per pixel, a 10-pixel drag moves the map 150 twips.
MapRect moveByPixels(MapRect r, double dx, double dy)
{
    MapRect m = r;
    m.left = float(double(r.left) + dx * double(TwipsPerPixel));
    m.top = float(double(r.top) + dy * double(TwipsPerPixel));
    return finite(m) ? m : r;
}

} // namespace PointerNavigation

} // namespace Veltrana
