// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "map/model/placement.h"

#include <array>
#include <bitset>
#include <vector>

namespace Veltrana {

// Which markers the keyboard focus may visit, by index 1 to 50.
using FocusableMarkers = std::bitset<StateCount + 1>;

// The keyboard's way over the markers, from their anchors alone, so that it
// never depends on the zoom, the map's place or the window's size.
//
// Reading order: the map is read as a page, in rows ten percent of the
// picture's height deep, top to bottom; each row west to east (ties top to
// bottom, then by index). Alaska and Hawaii, drawn in the lower left, come
// with the southern rows.
//
// Spatial moves: from the focused marker, an arrow goes to the nearest
// marker ahead in its direction within 45 degrees either side of it,
// nearness being the distance along the direction plus a tenth of the
// distance across it; when none lies within that cone, the nearest one
// anywhere ahead. Distances are measured on the picture's proportions.
class MarkerFocus {
public:
    enum class Direction { Left, Right, Up, Down };
    // Depth of a reading row, in percent of the picture's height.
    static constexpr double RowDepth = 10;

    // Anchors indexed 1 to 50; slot 0 is ignored.
    explicit MarkerFocus(const std::array<Anchor, StateCount + 1> &anchors);
    // The anchors of the state data's position texts.
    static MarkerFocus fromStateData();

    const std::vector<int> &readingOrder() const { return m_order; }

    // The next focusable marker after current in reading order, wrapping
    // round; from 0 (no focus) the first. Backwards with forward false.
    // 0 when no marker is focusable.
    int next(int current, const FocusableMarkers &focusable, bool forward) const;

    // The focusable marker an arrow key leads to from current, or 0 when
    // none lies that way.
    int neighbour(int current, Direction direction, const FocusableMarkers &focusable) const;

private:
    struct Point {
        double x = 0;
        double y = 0;
    };
    std::array<Point, StateCount + 1> m_points {};
    std::vector<int> m_order;
    std::array<int, StateCount + 1> m_rank {}; // place in m_order, by index
};

} // namespace Veltrana
