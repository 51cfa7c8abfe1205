// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;
class QRegion;
class QThreadPool;

namespace Veltrana {

class MapVectors;

// Square pieces of the map drawn from its outlines at the current size, kept
// for the next paints. Moving the map only moves them: a pan draws just the
// pieces it brings into view, and a marker's repaint copies from them. A map
// of another size starts afresh. Missing pieces are drawn on all the
// machine's cores at once, each on its own image, before the paint goes on,
// so that every paint ends complete and as sharp as a drawing straight onto
// the screen.
//
// Pieces lie on a grid of whole device pixels fixed to the map, so that they
// meet without a seam. A map moved by a fraction of a device pixel is drawn
// at most half a pixel from its place until its size changes.
//
// The pieces kept cover the window once, with the ring of pieces cut by its
// edges, so memory follows the window, never the map.
class MapTiles {
public:
    static constexpr int TileSize = 192; // device pixels a side

    MapTiles();
    ~MapTiles();
    MapTiles(const MapTiles &) = delete;
    MapTiles &operator=(const MapTiles &) = delete;

    // Draws vectors stretched into target (the painter's coordinates) where
    // exposed, as MapVectors::draw() would. viewport is all that can be seen.
    void draw(QPainter &painter, const MapVectors &vectors, const QRectF &target,
        const QRectF &viewport, const QRegion &exposed);

    // Forgets every piece.
    void clear();

    int tileCount() const { return int(m_tiles.size()); }
    qint64 bytes() const;
    // The most pieces kept for a window of this many device pixels.
    static int budget(const QSizeF &viewport);
    // How many pieces the last paint had to draw.
    int lastDrawn() const { return m_lastDrawn; }

private:
    struct Tile {
        QPoint index; // on the grid fixed to the map
        QImage image;
        quint64 used = 0;
    };

    void render(const MapVectors &vectors, std::vector<Tile *> &missing) const;
    void evict(int keep, quint64 now);

    const MapVectors *m_vectors = nullptr;
    QSizeF m_size; // the map's size in device pixels
    QPointF m_phase; // the fraction of a device pixel at which the map starts
    std::vector<std::unique_ptr<Tile>> m_tiles;
    quint64 m_paints = 0;
    int m_lastDrawn = 0;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace Veltrana
