// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/maprect.h"

#include <QString>

namespace Veltrana {

// The map picture's size in its own pixels: anchors are percentages of it.
constexpr double PictureWidth = 3304;
constexpr double PictureHeight = 2078;

// The numeric value that a text's leading characters spell (an optional sign,
// digits and one decimal point); 0 when it starts with anything else.
double leadingNumber(const QString &text);

// The anchor (x %, y %) read from a position text such as "67 68". Its words are
// split at every single blank, so two blanks in a row leave an empty word;
// a missing or unreadable word counts as 0.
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

} // namespace Veltrana
