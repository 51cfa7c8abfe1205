// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "map/model/placement.h"

#include <QString>

#include <array>
#include <functional>

namespace Veltrana {

// Where each marker stands on the map, in words, for a player who listens
// rather than looks: the part of the map it lies in, its row and place in
// the keyboard's reading order, and the answered markers close by. Like the
// focus order it comes from the anchors alone, and it never names a marker
// that is not answered, so that it tells an open marker's place, never its
// answer. No two markers share a row and a place.
class MarkerPlaces {
public:
    // Anchors indexed 1 to 50; slot 0 is ignored.
    explicit MarkerPlaces(const std::array<Anchor, StateCount + 1> &anchors);
    // The anchors of the state data's position texts.
    static MarkerPlaces fromStateData();

    // The part of the map marker i lies in: "far north-west", "centre",
    // "south-east", or "lower-left inset" for the two states drawn there.
    QString region(int i) const;
    // Its row from the north, ten to the picture's height as the reading
    // order counts them, and its place in the row from the west:
    // "row 3, 2nd from the west".
    QString rowAndPlace(int i) const;
    // The answered markers nearest to i, at most two and only those close
    // by, each with the way it lies from i: "Montana to the east, Idaho to
    // the south". nameOf(j) is marker j's name, empty while it is open.
    QString answeredNeighbours(int i, const std::function<QString(int)> &nameOf) const;

private:
    struct Point {
        double x = 0; // pixels of the picture
        double y = 0;
    };
    std::array<Point, StateCount + 1> m_points {};
    std::array<Anchor, StateCount + 1> m_anchors {};
    std::array<int, StateCount + 1> m_row {};
    std::array<int, StateCount + 1> m_place {};
};

} // namespace Veltrana
