// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Veltrana {

struct TileSet;
class WorkerPool;

// The coarse copy: sharp tiles of the size the map has just left, shrunk to
// a set with CoarseFactor times fewer pixels across and down, each the mean
// of a square of sharp pixels. It stands in while the next size is drawn
// ahead, so that the sharp tiles' memory can serve the new ones: a window
// and a sixteenth of pixels at most are then held.
//
// GUI thread, with a free core's help.
constexpr int CoarseFactor = 4;

// Makes the coarse copy of sharp into coarse. False, making nothing, where
// sharp holds no tiles, holds a coarse copy already, or leaves holes.
bool makeCoarseCopy(const TileSet &sharp, WorkerPool &pool, TileSet &coarse);

} // namespace Veltrana
