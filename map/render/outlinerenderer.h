// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/drawingahead.h"
#include "map/render/paintplan.h"
#include "map/render/tilecache.h"
#include "map/render/workerpool.h"

#include <QObject>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include <memory>

class QPainter;

namespace Veltrana {

class MapOutlines;

// The map drawn from its outlines. Each paint takes one way (paintplan.h):
// straight in bands where the outlines are sparse, otherwise from the tile
// cache, drawing missing tiles at once, or, just after the map's size
// changed, with the old tiles as a stand-in while the new size is drawn
// ahead; tilesReady() then asks for the repaint that shows them. The last
// frame of any run of commands is therefore always drawn from tiles of its
// own size, as sharp as drawing straight onto the screen.
//
// It owns the worker pool, the tile cache and the drawing ahead. GUI thread
// only; the work it hands out runs on the pool.
class OutlineRenderer : public QObject {
    Q_OBJECT

public:
    explicit OutlineRenderer(QObject *parent = nullptr);
    ~OutlineRenderer() override;

    // Draws the outlines stretched into target (the painter's coordinates)
    // where exposed, as OutlinePainter::draw() would. viewport is all that
    // can be seen.
    void draw(QPainter &painter, const std::shared_ptr<const MapOutlines> &outlines,
        const QRectF &target, const QRectF &viewport, const QRegion &exposed);

    // Starts drawing ahead the tiles of a map at target (the painter's
    // coordinates on a device of this pixel ratio), so that its first paint
    // finds them ready or under way.
    void drawAhead(const std::shared_ptr<const MapOutlines> &outlines, const QRectF &target,
        const QRectF &viewport, qreal ratio);
    // Joins the drawing ahead, drawing the runs still left on this thread,
    // and takes its tiles into the cache, ready for the next paint.
    void finishDrawingAhead() { takeDrawingAhead(true); }
    // Forgets every tile, giving up and waiting for any drawing ahead.
    void clear();

    // A map enlarged at least this many times past the outlines' own size
    // (in device pixels) is drawn straight, keeping no tiles: its outlines
    // are sparse enough to draw on two cores in about the time a window of
    // tiles takes to copy (on 4K, 6 to 8 ms from four times the fitted
    // width, and a new size is then sharp at once instead of standing in).
    void setStraightFrom(double enlargement) { m_straightFrom = enlargement; }
    // A new size whose tiles would take at least this long to draw is shown
    // with the old ones standing in until they are ready. Standing in costs
    // about one pass over the window's pixels, some 5 ms on a 4K screen, so
    // the default draws anything quicker at once.
    void setQuickDrawMs(double ms) { m_quickDrawMs = ms; }

    // Whether the last paint showed old tiles standing in for new ones
    // still being drawn.
    bool isShowingStandIn() const { return m_showingStandIn; }
    // Whether the drawing ahead of the size standing in is to start once
    // the stand-in's frame is on its way (at the next turn of the event
    // loop).
    bool isDrawingAheadQueued() const { return bool(m_queuedAhead.outlines); }
    int tileCount() const { return m_cache.tileCount(); }
    qint64 bytes() const { return m_cache.bytes() + m_ahead.bytes(); }
    static int budget(const QSizeF &viewport) { return TileCache::budget(viewport); }
    // How many tiles the last paint had to draw itself.
    int lastDrawn() const { return m_lastDrawn; }

Q_SIGNALS:
    // Tiles drawn ahead are ready: the map should be repainted.
    void tilesReady();

protected:
    void customEvent(QEvent *event) override;

private:
    // One paint's map and window, in device pixels.
    struct Frame {
        QSizeF size;
        QPointF origin;
        QRect view;
    };
    struct QueuedAhead {
        std::shared_ptr<const MapOutlines> outlines;
        Frame frame;
    };

    PaintPlan::Facts factsFor(const MapOutlines &outlines, const Frame &frame) const;
    bool isSparse(const MapOutlines &outlines, const QSizeF &size) const;
    void drawStraight(QPainter &painter, const MapOutlines &outlines, const QRectF &target,
        const QRegion &exposed);
    bool drawStandIn(QPainter &painter, const std::shared_ptr<const MapOutlines> &outlines,
        const QRectF &target, const Frame &frame, const QRegion &area, bool drawAheadAfter);
    void drawTiles(QPainter &painter, const Frame &frame, const QRegion &area);
    void copyTiles(QPainter &painter, const std::vector<Tile *> &tiles, const QPoint &gridOrigin,
        const QRegion &area);
    void holdSize(const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame);
    void takeDrawingAhead(bool wait);
    void startDrawingAhead(const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame);
    void queueDrawingAhead(const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame);
    void startQueuedDrawingAhead();

    WorkerPool m_pool;
    TileCache m_cache;
    DrawingAhead m_ahead {this};
    QueuedAhead m_queuedAhead;
    quint64 m_paints = 0;
    int m_lastDrawn = 0;
    bool m_showingStandIn = false;
    double m_straightFrom = 4.0;
    double m_quickDrawMs = 5.0;
};

} // namespace Veltrana
