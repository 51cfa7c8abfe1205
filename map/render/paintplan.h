// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Veltrana {

// How a paint draws the outlines, decided from a few facts about the map's
// size, the tile cache and the drawing ahead. Pure: no window, no thread.
namespace PaintPlan {

// What the paint knows before it draws. A drawing ahead already done has
// been taken into the cache by then.
struct Facts {
    // The map is enlarged so far past the outlines that they are sparse
    // enough to draw straight.
    bool sparse = false;
    // The cache holds sharp tiles of this size.
    bool cached = false;
    // The cache holds no tiles at all.
    bool cacheEmpty = true;
    // The cache holds tiles of another size a zoom step away, sharp or
    // coarse, which may stand in.
    bool cacheNear = false;
    // Drawing a window of tiles of the new size would take longer than
    // standing in (about one pass over the window's pixels).
    bool slowToDraw = false;
    // A drawing ahead is in flight for this size, or for another one (one
    // given up counts as none).
    bool aheadForSize = false;
    bool aheadForOtherSize = false;
};

enum class Way {
    Straight, // draw the outlines straight, in bands; no tiles are kept
    CachedTiles, // copy the cache's tiles, drawing any missing at once
    AwaitAhead, // join the drawing ahead of this size, then copy its tiles
    StandIn, // stretch the cache's tiles while the new size is drawn ahead
    NewSize, // give up any drawing ahead; draw the new size's tiles at once
};

struct Plan {
    Way way = Way::NewSize;
    // For StandIn: the way to take where the old tiles cover too little.
    Way fallback = Way::NewSize;
    // Give the drawing ahead up without waiting: its size has been left.
    bool giveUpAhead = false;
    // For StandIn: start drawing the new size ahead once the stand-in's
    // frame is on its way to the screen. Not while another drawing ahead is
    // in flight: it ends first, so that during a run of commands the
    // stand-in is never far behind, and its frame starts the next one.
    bool drawAheadAfterFrame = false;
};

Plan choose(const Facts &facts);

} // namespace PaintPlan

} // namespace Veltrana
