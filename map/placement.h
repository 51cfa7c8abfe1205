// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace Veltrana {

constexpr float TwipsPerPixel = 15.0f;

// The map picture's rectangle in twips, relative to the client area. Kept in
// single precision because every command reads and writes it that way.
struct MapRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const MapRect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// The numeric value that a text's leading characters spell (an optional sign,
// digits and one decimal point); 0 when it starts with anything else.
double leadingNumber(const QString &text);

// The anchor (x %, y %) read from a position text such as "67 68". Pieces are
// split at every single blank, so two blanks in a row leave an empty piece;
// a missing or unreadable piece counts as 0.
struct Anchor {
    double x = 0;
    double y = 0;
};
Anchor parseAnchor(const QString &positionText);

// Where a marker sits for the given anchor: its left edge on the anchor, its
// box centred vertically on it. Results are whole twips, halves rounded to
// the even neighbour, which is what the default floating-point rounding mode
// of std::nearbyint does.
float markerLeft(const MapRect &map, const Anchor &anchor);
float markerTop(const MapRect &map, const Anchor &anchor, float markerHeight);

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

} // namespace Veltrana
