// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The per-paint plan (paintplan.h): a pure function, any thread.

#include "map/render/paintplan.h"

namespace Veltrana::PaintPlan {

Plan choose(const Facts &facts)
{
    Plan plan;
    if (facts.sparse) {
        plan.way = Way::Straight;
        return plan;
    }
    if (facts.cached) {
        // A drawing ahead for a size already left (a zoom step taken back)
        // frees the other cores at once.
        plan.way = Way::CachedTiles;
        plan.giveUpAhead = facts.aheadForOtherSize;
        return plan;
    }
    // Nothing to stand in: the drawing ahead is awaited.
    if (facts.aheadForSize && facts.cacheEmpty) {
        plan.way = Way::AwaitAhead;
        return plan;
    }
    const Way atOnce = facts.aheadForSize ? Way::AwaitAhead : Way::NewSize;
    // Only a zoom step's worth of stretching stands in, and only where
    // drawing the new size at once would take longer.
    if (facts.cacheNear && facts.slowToDraw) {
        plan.way = Way::StandIn;
        plan.fallback = atOnce;
        plan.drawAheadAfterFrame = !facts.aheadForSize && !facts.aheadForOtherSize;
        return plan;
    }
    plan.way = atOnce;
    return plan;
}

} // namespace Veltrana::PaintPlan
