// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/maprect.h"

#include <QChar>

namespace Veltrana {

// The navigation rules: each returns the rectangle after one command.
namespace Navigation {
constexpr float ZoomStep = 500.0f;
constexpr float MoveStep = 1000.0f;
constexpr float SmallestSide = 9000.0f;

MapRect zoomIn(MapRect r);
// Refused (rectangle unchanged) unless both sides are above the smallest side.
MapRect zoomOut(MapRect r);
MapRect moveDown(MapRect r);
MapRect moveUp(MapRect r);
MapRect moveLeft(MapRect r);
MapRect moveRight(MapRect r);
// Centres the map in an area of the given size (twips), without rounding.
MapRect centred(MapRect r, double areaWidth, double areaHeight);
// The whole area, from its top-left corner.
MapRect fitted(double areaWidth, double areaHeight);

// One command's rule: the rectangle after the command.
using Rule = MapRect (*)(MapRect);
// The rule a typed character runs: "+" and "-" zoom, "2", "4", "6" and "8"
// move the map down, left, right and up. Any other character runs none.
Rule ruleFor(QChar c);
} // namespace Navigation

// The rules behind pointer navigation: zooming the map around a point and
// moving it by the pointer's travel. Like the key commands they take a
// rectangle and return the next one; the input layer only measures.
namespace PointerNavigation {

// One wheel notch, in the wheel's angle units (eighths of a degree).
constexpr double NotchAngle = 120.0;
// How much one notch scales Width and Height.
constexpr double NotchZoomFactor = 1.2;
// Beyond this side, single-precision twips can no longer keep the point
// under the pointer in place, so zooming in stops there (2^23 twips).
constexpr float LargestSide = 8388608.0f;

// The zoom factor for a wheel turn of the given angle: NotchZoomFactor per
// notch, and the matching fraction of it for the finer steps of a touchpad,
// so that steps adding up to a notch zoom exactly as far as one notch.
double wheelZoomFactor(double angle);

// Moves the map sideways for a wheel turn of the given angle: one key move
// step per notch, to the right for a positive angle.
MapRect moveSideways(MapRect r, double angle);

// Scales Width and Height by factor so that the map point at (x, y), in twips
// of the client area, stays where it is. Zooming out is refused where the
// "-" key refuses it, unless both sides are above Navigation::SmallestSide;
// zooming in is refused where a side would pass LargestSide. A refused or
// meaningless step returns the rectangle unchanged.
MapRect zoomAround(MapRect r, double factor, double x, double y);

// Moves the map by a pointer movement given in pixels.
MapRect moveByPixels(MapRect r, double dx, double dy);

} // namespace PointerNavigation

} // namespace Veltrana
