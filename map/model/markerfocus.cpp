// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/markerfocus.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Veltrana {

namespace {
// How much a step across the direction counts against one along it.
constexpr double AcrossWeight = 0.1;
} // namespace

// Anchors are percentages, so they are scaled to picture pixels first, and distances then follow
// the picture's proportions: anchor (50, 50) becomes (1652, 1039), and a step of 10 percent
// sideways counts 330.4 pixels against 207.8 downwards.
MarkerFocus::MarkerFocus(const std::array<Anchor, StateCount + 1> &anchors)
{
    for (int i = 1; i <= StateCount; ++i) {
        const Anchor &a = anchors.at(size_t(i));
        m_points.at(size_t(i)) = {a.x * PictureWidth / 100.0, a.y * PictureHeight / 100.0};
        m_order.push_back(i);
    }
    // The index closes the key, so no two markers compare equal and the order never rests on how
    // the sort treats ties; y 34.9 falls in row 3 and y 35 in row 4.
    const auto key = [&anchors](int i) {
        const Anchor &a = anchors.at(size_t(i));
        return std::make_tuple(std::floor(a.y / RowDepth), a.x, a.y, i);
    };
    std::sort(m_order.begin(), m_order.end(), [&key](int a, int b) { return key(a) < key(b); });
    // m_rank is the inverse of m_order, so next can start from a marker's place without searching
    // for it.
    for (size_t k = 0; k < m_order.size(); ++k)
        m_rank.at(size_t(m_order[k])) = int(k);
}

MarkerFocus MarkerFocus::fromStateData()
{
    std::array<Anchor, StateCount + 1> anchors {};
    for (int i = 1; i <= StateCount; ++i)
        anchors.at(size_t(i)) = parseAnchor(positionText(i));
    return MarkerFocus(anchors);
}

// From no focus, k starts one place before the first (forward) or one after the last, so the first
// step lands on an end. Adding count before the modulo keeps k - 1 from going negative: backwards
// from place 0 of 50 gives 49. The loop takes count steps, so each place is tried once and current
// last, which returns current itself when it is the only focusable marker.
int MarkerFocus::next(int current, const FocusableMarkers &focusable, bool forward) const
{
    const int count = int(m_order.size());
    const bool focused = current >= 1 && current <= StateCount;
    int k = focused ? m_rank.at(size_t(current)) : (forward ? -1 : count);
    for (int step = 0; step < count; ++step) {
        k = ((forward ? k + 1 : k - 1) + count) % count;
        const int i = m_order.at(size_t(k));
        if (focusable.test(size_t(i)))
            return i;
    }
    return 0;
}

int MarkerFocus::neighbour(
    int current, Direction direction, const FocusableMarkers &focusable) const
{
    if (current < 1 || current > StateCount)
        return 0;
    const Point from = m_points.at(size_t(current));
    const double dx = direction == Direction::Left ? -1 : direction == Direction::Right ? 1 : 0;
    const double dy = direction == Direction::Up ? -1 : direction == Direction::Down ? 1 : 0;
    // First within the cone, then anywhere ahead.
    for (const bool coneOnly : {true, false}) {
        int best = 0;
        double bestScore = 0;
        for (int i = 1; i <= StateCount; ++i) {
            if (i == current || !focusable.test(size_t(i)))
                continue;
            const Point to = m_points.at(size_t(i));
            const double along = (to.x - from.x) * dx + (to.y - from.y) * dy;
            // One of dx and dy is zero, so this takes the offset on the other axis: for Right,
            // across is the vertical distance; along <= 0 then drops markers level with or behind
            // current.
            const double across = std::abs((to.x - from.x) * dy + (to.y - from.y) * dx);
            if (along <= 0 || (coneOnly && across > along))
                continue;
            const double score = along + AcrossWeight * across;
            // Along 100 and across 50 score 105 and beat along 110 and across 0; on equal scores
            // the lower index stays, as only a strictly smaller score replaces it.
            if (best == 0 || score < bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (best != 0)
            return best;
    }
    return 0;
}

} // namespace Veltrana
