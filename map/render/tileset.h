// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/source/outlines.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>

#include <memory>
#include <vector>

// A tile and the tiles of one size of the map. Plain data: a set is built on
// the GUI thread, drawn by a tile job on any thread, and read by the GUI
// thread once the job has handed it back (tilejob.h).
namespace Veltrana {

// TileSize by TileSize pixels of the map drawn at one size, at its index on
// the tile grid (tilegrid.h).
struct Tile {
    QPoint index;
    QImage image;
    quint64 lastUsed = 0; // the paint that last showed it
};

// The tiles of one size of the map: its sharp tiles, or the coarse copy of
// them. A set holds the outlines it is drawn from, so that they live as long
// as any tile job drawing from them.
struct TileSet {
    std::shared_ptr<const MapOutlines> outlines;
    QSizeF size; // the map's size in the set's pixels
    QPointF phase; // the fraction of a pixel at which the map starts
    // Device pixels a pixel of the set stands for across and down: 1 for
    // sharp tiles, CoarseFactor for the coarse copy.
    int coarseness = 1;
    QRect valid; // the set's pixels that hold the map, if not all of them
    std::vector<std::unique_ptr<Tile>> tiles;

    // Whether these are sharp tiles of the outlines at this size (device
    // pixels).
    bool isSharpAt(const MapOutlines *of, const QSizeF &deviceSize) const
    {
        return outlines.get() == of && coarseness == 1 && size == deviceSize;
    }
    // The map's size in device pixels.
    QSizeF deviceSize() const { return size * coarseness; }
};

// A set's tiles where they form a whole block on the grid, by index.
struct TileBlock {
    QRect span; // the tiles' indices
    std::vector<const Tile *> tiles; // row by row

    // False where the set's tiles leave holes in their span.
    bool take(const TileSet &set);
    // The tiles of the span's k-th row, from its left.
    const Tile *const *row(int k) const { return &tiles[size_t(k) * size_t(span.width())]; }
    const Tile *at(int i, int j) const
    {
        return span.contains(i, j) ? row(j - span.top())[i - span.left()] : nullptr;
    }
};

} // namespace Veltrana
