// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRegion;
class QThreadPool;

namespace Veltrana {

class MapVectors;

// Square pieces of the map drawn from its outlines at the current size, kept
// for the next paints where the outlines are dense enough for that to pay
// (where they are sparse, they are drawn straight, as quick as a copy).
// Moving the map only moves them: a pan draws just the pieces it brings into
// view, and a marker's repaint copies from them. Missing pieces are drawn on
// all the machine's cores at once, a row at a time on an image of its own,
// before the paint goes on.
//
// When the map's size changes, the old pieces stand in, stretched to the new
// size, and the pieces of the new size are drawn on another thread; once they
// are ready the owner is asked to repaint (see setReadyCallback). The last
// frame of any run of commands is therefore always drawn from pieces of its
// own size, as sharp as a drawing straight onto the screen. A thin strip the
// old pieces do not cover is drawn straight from the outlines; where they
// cover too little (the map was made much smaller), the new pieces are drawn
// at once.
//
// Pieces lie on a grid of whole device pixels fixed to the map, so that they
// meet without a seam. A map moved by a fraction of a device pixel is drawn
// at most half a pixel from its place until its size changes.
//
// The pieces kept cover the window once, with the ring of pieces cut by its
// edges, so memory follows the window, never the map. While a new size is
// drawn, the old pieces' memory serves it, and only a coarse copy of them
// stays to stand in: a window and a sixteenth at most.
class MapTiles {
public:
    static constexpr int TileSize = 128; // device pixels a side
    // The old pieces kept to stand in while a new size is drawn have this
    // many times fewer pixels across and down.
    static constexpr int CoarseFactor = 4;

    MapTiles();
    ~MapTiles();
    MapTiles(const MapTiles &) = delete;
    MapTiles &operator=(const MapTiles &) = delete;

    // Called, on any thread, once pieces drawn ahead are ready to be shown.
    void setReadyCallback(std::function<void()> ready) { m_ready = std::move(ready); }

    // Draws vectors stretched into target (the painter's coordinates) where
    // exposed, as MapVectors::draw() would. viewport is all that can be seen.
    void draw(QPainter &painter, const MapVectors &vectors, const QRectF &target,
        const QRectF &viewport, const QRegion &exposed);

    // Starts drawing, on another thread, the pieces a map at target needs
    // (the painter's coordinates on a device of this pixel ratio), so that
    // its first paint finds them ready or under way.
    void prepare(
        const MapVectors &vectors, const QRectF &target, const QRectF &viewport, qreal ratio);

    // A map enlarged at least this many times past the outlines' own size
    // (in device pixels) is drawn straight, keeping no pieces: its outlines
    // are sparse enough to draw on two cores in about the time a window of
    // pieces takes to copy (on 4K, 6 to 8 ms from four times the fitted
    // width, and a new size is then sharp at once instead of standing in).
    void setStraightFrom(double enlargement) { m_straightFrom = enlargement; }
    // A new size whose pieces would take at least this long to draw is shown
    // with the old ones standing in until they are ready. Standing in costs
    // about one pass over the window's pixels, some 5 ms on a 4K screen, so
    // the default draws anything quicker at once.
    void setQuickDrawMs(double ms) { m_quickDrawMs = ms; }

    // A stand-in leaves the drawing of the new size to be started once its
    // frame is on its way to the screen: the owner calls
    // startDeferredDrawing() then. The old pieces are then kept only as a
    // coarse copy (CoarseFactor), to stand in for any paint until the new
    // ones are ready, and their memory goes to the new ones.
    bool hasDeferredDrawing() const { return m_deferred.vectors != nullptr; }
    void startDeferredDrawing();

    // Joins the drawing ahead under way, if any, until it is done; its
    // pieces are then kept, ready for the next paint.
    void awaitDrawingAhead() { finishJob(true); }

    // Forgets every piece, waiting for any drawing under way.
    void clear();

    // Whether the last paint showed old pieces standing in for new ones
    // still being drawn.
    bool isStandingIn() const { return m_standingIn; }
    int tileCount() const { return int(m_level.tiles.size()); }
    qint64 bytes() const;
    // The most pieces kept for a window of this many device pixels.
    static int budget(const QSizeF &viewport);
    // How many pieces the last paint had to draw itself.
    int lastDrawn() const { return m_lastDrawn; }

private:
    struct Tile {
        QPoint index; // on the grid fixed to the map
        QImage image;
        quint64 used = 0;
    };
    // Pieces of one size of the map.
    struct Level {
        const MapVectors *vectors = nullptr;
        QSizeF size; // the map's size in the level's pixels
        QPointF phase; // the fraction of a pixel at which the map starts
        // Device pixels a pixel of the level stands for: CoarseFactor for
        // the coarse copy kept to stand in while the next size is drawn.
        double scale = 1;
        QRect valid; // the pixels of the grid holding the map, if not all
        std::vector<std::unique_ptr<Tile>> tiles;
    };
    struct Job;
    // A level's pieces where they form a whole block on the grid, by index.
    struct Block {
        QRect span; // the pieces' indices
        std::vector<const Tile *> pieces; // row by row
        // False where the level's pieces leave holes in their span.
        bool take(const Level &level);
        // The pieces of the span's k-th row, from its left.
        const Tile *const *row(int k) const { return &pieces[size_t(k) * size_t(span.width())]; }
        const Tile *at(int i, int j) const
        {
            return span.contains(i, j) ? row(j - span.top())[i - span.left()] : nullptr;
        }
    };

    void render(const std::shared_ptr<Job> &job);
    // Draws the outlines straight onto the painter's device, in two bands
    // on two cores where the device allows it.
    void drawStraight(
        QPainter &painter, const MapVectors &vectors, const QRectF &target, const QRegion &exposed);
    // Runs work here and, if one is free, on a pool thread at once; returns
    // once both are done. work takes its parts until none is left.
    void shareWork(const std::function<void()> &work);
    bool drawStandIn(QPainter &painter, const QPointF &origin, const QSizeF &size,
        const QRegion &area, QRegion &uncovered);
    void startJob(
        const MapVectors &vectors, const QSizeF &size, const QPointF &origin, const QRect &view);
    void finishJob(bool wait);
    void cancelJob();
    void forgetLevel();
    void evict(int keep, quint64 now);
    void noteCost(const Job &job);
    QImage takeImage();

    struct Deferred {
        const MapVectors *vectors = nullptr;
        QSizeF size;
        QPointF origin;
        QRect view;
    };
    void keepCoarseLevel();

    Level m_level;
    std::shared_ptr<Job> m_job;
    Deferred m_deferred;
    std::vector<QImage> m_spare; // images of forgotten pieces, for new ones
    std::function<void()> m_ready;
    quint64 m_paints = 0;
    int m_lastDrawn = 0;
    bool m_standingIn = false;
    double m_nsPerPixel = 1e9; // one thread's drawing time per device pixel, lately
    double m_straightFrom = 4.0;
    double m_quickDrawMs = 5.0;
    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace Veltrana
