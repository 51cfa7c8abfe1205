// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/tileset.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QSizeF>

#include <vector>

namespace Veltrana {

// The tile cache: the tiles kept of the map's current size, or the coarse
// copy standing in for them, found by their index on the grid. The tiles
// kept cover the window once, with the ring of tiles cut by its edges, so
// memory follows the window, never the map: past that budget the least
// recently used go first. The images of tiles let go are kept as spares,
// for the next tiles, so that their memory is used again where it was made.
//
// GUI thread only.
class TileCache {
public:
    // The most tiles kept for a window of this many device pixels.
    static int budget(const QSizeF &viewport);

    const TileSet &set() const { return m_set; }
    int tileCount() const { return int(m_set.tiles.size()); }
    // The tiles' and the spares' pixels.
    qint64 bytes() const;

    // Holds set's tiles from now on; the images of those held become spares.
    void replace(TileSet set);
    // Starts an empty set of this size; the images of the tiles held become
    // spares.
    void startSet(const std::shared_ptr<const MapOutlines> &outlines, const QSizeF &size,
        const QPointF &phase);
    // Lets every tile go, keeping its image as a spare.
    void forget() { replace(TileSet()); }
    // Lets every tile and every spare go.
    void clear();

    // The tile at index, or nullptr.
    Tile *find(const QPoint &index) const { return m_index.value(index); }
    // A new tile at index, its image a spare or a new one, to be drawn.
    Tile *add(const QPoint &index);
    // Lets the least recently used tiles go until keep are left, never one
    // used by the paint now under way.
    void evict(int keep, quint64 now);

    // A spare image, or a new one.
    QImage takeImage();
    void keepSpare(QImage image) { m_spares.push_back(std::move(image)); }
    std::vector<QImage> &spares() { return m_spares; }
    void dropSpares() { m_spares.clear(); }

private:
    TileSet m_set;
    QHash<QPoint, Tile *> m_index;
    std::vector<QImage> m_spares;
};

} // namespace Veltrana
