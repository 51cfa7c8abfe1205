// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The outlines' way through each paint (outlinerenderer.h): GUI thread only.

#include "map/render/outlinerenderer.h"

#include "map/render/banddrawing.h"
#include "map/render/coarsecopy.h"
#include "map/render/exposedrects.h"
#include "map/render/outlinepainter.h"
#include "map/render/standin.h"
#include "map/render/tilegrid.h"
#include "map/render/tilejob.h"
#include "map/render/units.h"
#include "map/render/windowpixels.h"
#include "map/source/outlines.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace Veltrana {

using PaintPlan::Way;
using TileGrid::TileSize;

OutlineRenderer::OutlineRenderer(QObject *parent)
    : QObject(parent)
{
}

OutlineRenderer::~OutlineRenderer() = default;

void OutlineRenderer::clear()
{
    m_queuedAhead = QueuedAhead();
    m_ahead.cancel(m_cache.spares());
    m_cache.clear();
    m_showingStandIn = false;
}

void OutlineRenderer::draw(QPainter &painter, const std::shared_ptr<const MapOutlines> &outlines,
    const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    m_lastDrawn = 0;
    m_showingStandIn = false;
    // Anything but another stand-in draws the map's size itself.
    m_queuedAhead = QueuedAhead();
    const qreal ratio = Units::deviceRatio(painter);
    if (!painter.worldTransform().isIdentity() || !(ratio > 0)) {
        // Tiles are kept in device pixels of an untransformed painter.
        OutlinePainter::draw(painter, *outlines, target, exposed);
        return;
    }
    const Frame frame {target.size() * ratio, target.topLeft() * ratio,
        Units::toDevice(viewport.toAlignedRect(), ratio)};
    if (isSparse(*outlines, frame.size)) {
        drawStraight(painter, *outlines, target, exposed);
        return;
    }
    takeDrawingAhead(false);
    const PaintPlan::Plan plan = PaintPlan::choose(factsFor(*outlines, frame));
    if (plan.giveUpAhead)
        m_ahead.giveUp();
    if (plan.way == Way::AwaitAhead)
        takeDrawingAhead(true);
    const QRegion area = Units::toDevice(exposed, ratio)
        & QRectF(frame.origin, frame.size).toAlignedRect().intersected(frame.view);
    if (area.isEmpty())
        return;
    if (plan.way == Way::StandIn
        && drawStandIn(painter, outlines, target, frame, area, plan.drawAheadAfterFrame))
        return;
    const Way way = plan.way == Way::StandIn ? plan.fallback : plan.way;
    if (way == Way::AwaitAhead && plan.way == Way::StandIn)
        takeDrawingAhead(true);
    if (way == Way::NewSize)
        m_ahead.cancel(m_cache.spares());
    holdSize(outlines, frame);
    painter.save();
    // Device pixels, one to one.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    drawTiles(painter, frame, area);
    painter.restore();
}

bool OutlineRenderer::isSparse(const MapOutlines &outlines, const QSizeF &size) const
{
    // Where the outlines are sparse (the map enlarged a few times past
    // them), drawing them straight on two cores costs about as much as
    // copying a window of tiles: then none are kept.
    const QSize source = outlines.sourceSize();
    return !source.isEmpty() && size.width() >= m_straightFrom * source.width()
        && size.height() >= m_straightFrom * source.height();
}

PaintPlan::Facts OutlineRenderer::factsFor(const MapOutlines &outlines, const Frame &frame) const
{
    const TileSet &set = m_cache.set();
    const DrawingAhead::State ahead = m_ahead.stateFor(&outlines, frame.size);
    PaintPlan::Facts facts;
    facts.cached = set.isSharpAt(&outlines, frame.size);
    facts.cacheEmpty = set.tiles.empty();
    facts.cacheNear = set.outlines.get() == &outlines && !set.tiles.empty()
        && StandIn::isNear(set.deviceSize(), frame.size);
    // Drawing the new size at once is quick enough where the map is sparse
    // or the window small: then no stand-in is shown.
    const int threads = 1 + m_pool.threadCount();
    facts.slowToDraw = m_ahead.windowDrawMs(QSizeF(frame.view.size()), threads) >= m_quickDrawMs;
    facts.aheadForSize = ahead == DrawingAhead::State::ForSize;
    facts.aheadForOtherSize = ahead == DrawingAhead::State::ForOtherSize;
    return facts;
}

void OutlineRenderer::drawStraight(
    QPainter &painter, const MapOutlines &outlines, const QRectF &target, const QRegion &exposed)
{
    m_ahead.cancel(m_cache.spares());
    m_cache.clear();
    drawInBands(painter, outlines, target, exposed, m_pool);
}

bool OutlineRenderer::drawStandIn(QPainter &painter,
    const std::shared_ptr<const MapOutlines> &outlines, const QRectF &target, const Frame &frame,
    const QRegion &area, bool drawAheadAfter)
{
    const qreal ratio = Units::deviceRatio(painter);
    QRegion uncovered;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const bool shown =
        StandIn::draw(painter, m_cache.set(), frame.origin, frame.size, area, uncovered, m_pool);
    painter.restore();
    if (!shown)
        return false;
    m_showingStandIn = true;
    if (drawAheadAfter)
        queueDrawingAhead(outlines, frame);
    if (!uncovered.isEmpty()) {
        // The strip the old tiles leave is drawn straight.
        QRegion logical;
        for (const QRect &r : uncovered) {
            logical += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                           .toAlignedRect();
        }
        painter.save();
        painter.setClipRegion(logical, Qt::IntersectClip);
        OutlinePainter::draw(painter, *outlines, target, logical);
        painter.restore();
    }
    return true;
}

void OutlineRenderer::holdSize(
    const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame)
{
    if (!m_cache.set().isSharpAt(outlines.get(), frame.size))
        m_cache.startSet(outlines, frame.size, TileGrid::phaseOf(frame.origin));
}

void OutlineRenderer::drawTiles(QPainter &painter, const Frame &frame, const QRegion &area)
{
    const TileSet &set = m_cache.set();
    const QPoint gridOrigin = TileGrid::originOf(frame.origin, set.phase);
    // The tiles the exposed area needs, found or made.
    const quint64 now = ++m_paints;
    std::vector<Tile *> needed;
    std::vector<Tile *> missing;
    forExposedRects(area, [&](const QRect &r) {
        const QRect span = TileGrid::span(r, gridOrigin);
        for (int j = span.top(); j <= span.bottom(); ++j) {
            for (int i = span.left(); i <= span.right(); ++i) {
                Tile *tile = m_cache.find(QPoint(i, j));
                if (!tile) {
                    tile = m_cache.add(QPoint(i, j));
                    missing.push_back(tile);
                }
                if (tile->lastUsed != now) {
                    tile->lastUsed = now;
                    needed.push_back(tile);
                }
            }
        }
    });
    if (!missing.empty()) {
        auto job = std::make_shared<TileJob>();
        job->set.outlines = set.outlines;
        job->set.size = set.size;
        job->set.phase = set.phase;
        job->tiles = missing;
        drawTilesNow(job, m_pool);
        m_ahead.noteCost(*job);
    }
    m_lastDrawn = int(missing.size());
    copyTiles(painter, needed, gridOrigin, area);
    m_cache.evict(std::max(TileCache::budget(QSizeF(frame.view.size())), int(needed.size())), now);
}

void OutlineRenderer::copyTiles(QPainter &painter, const std::vector<Tile *> &tiles,
    const QPoint &gridOrigin, const QRegion &area)
{
    WindowPixels pixels;
    if (!WindowPixels::of(painter, pixels)) {
        for (const Tile *tile : tiles) {
            const QRect place = TileGrid::tileRect(tile->index, gridOrigin);
            for (const QRect &r : area) {
                const QRect part = place.intersected(r);
                if (!part.isEmpty())
                    painter.drawImage(
                        part.topLeft(), tile->image, part.translated(-place.topLeft()));
            }
        }
        return;
    }
    // Copied straight into the window's pixels, on two cores where a whole
    // window's worth is copied and one is free.
    struct TilePart {
        const Tile *tile;
        QRect part; // device pixels
    };
    std::vector<TilePart> parts;
    qint64 total = 0;
    const QRegion written = area & pixels.allowed();
    for (const Tile *tile : tiles) {
        const QRect place = TileGrid::tileRect(tile->index, gridOrigin);
        for (const QRect &r : written) {
            const QRect part = place.intersected(r);
            if (!part.isEmpty()) {
                parts.push_back({tile, part});
                total += qint64(part.width()) * part.height();
            }
        }
    }
    const auto copy = [&](std::size_t k) {
        const QRect &part = parts[k].part;
        const QRect place = TileGrid::tileRect(parts[k].tile->index, gridOrigin);
        pixels.copy(parts[k].tile->image, part.topLeft() - place.topLeft(), part);
    };
    constexpr qint64 WorthSharing = 512 * 512;
    if (total >= WorthSharing) {
        m_pool.forEachPart(parts.size(), copy);
    } else {
        for (std::size_t k = 0; k < parts.size(); ++k)
            copy(k);
    }
}

void OutlineRenderer::takeDrawingAhead(bool wait)
{
    TileSet set;
    if (m_ahead.take(wait, set))
        m_cache.replace(std::move(set));
}

void OutlineRenderer::customEvent(QEvent *event)
{
    if (event->type() != TileJob::DrawnEvent::Type) {
        QObject::customEvent(event);
        return;
    }
    TileSet set;
    if (m_ahead.takeDrawn(static_cast<TileJob::DrawnEvent *>(event)->serial, set))
        m_cache.replace(std::move(set));
    Q_EMIT tilesReady();
}

void OutlineRenderer::drawAhead(const std::shared_ptr<const MapOutlines> &outlines,
    const QRectF &target, const QRectF &viewport, qreal ratio)
{
    const QSizeF size = target.size() * ratio;
    if (size.isEmpty() || !(ratio > 0))
        return;
    const TileSet &set = m_cache.set();
    if ((set.outlines == outlines && set.size == size)
        || m_ahead.stateFor(outlines.get(), size) == DrawingAhead::State::ForSize)
        return;
    startDrawingAhead(outlines,
        {size, target.topLeft() * ratio, Units::toDevice(viewport.toAlignedRect(), ratio)});
}

void OutlineRenderer::startDrawingAhead(
    const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame)
{
    m_queuedAhead = QueuedAhead();
    // A drawing ahead for a size already left is given up; its images serve
    // the new one.
    m_ahead.cancel(m_cache.spares());
    TileSet set;
    set.outlines = outlines;
    set.size = frame.size;
    set.phase = TileGrid::phaseOf(frame.origin);
    const QPoint gridOrigin = TileGrid::originOf(frame.origin, set.phase);
    const QRect map =
        QRectF(QPointF(gridOrigin) + set.phase, frame.size).toAlignedRect().intersected(frame.view);
    const QRect span = TileGrid::span(map, gridOrigin);
    for (int j = span.top(); j <= span.bottom(); ++j) {
        for (int i = span.left(); i <= span.right(); ++i) {
            auto tile = std::make_unique<Tile>();
            tile->index = QPoint(i, j);
            tile->image = m_cache.takeImage();
            set.tiles.push_back(std::move(tile));
        }
    }
    m_ahead.start(std::move(set), m_pool);
}

void OutlineRenderer::queueDrawingAhead(
    const std::shared_ptr<const MapOutlines> &outlines, const Frame &frame)
{
    // Started once the stand-in's frame is on its way to the screen: after
    // this paint, at the next turn of the event loop.
    m_queuedAhead = {outlines, frame};
    QMetaObject::invokeMethod(
        this, &OutlineRenderer::startQueuedDrawingAhead, Qt::QueuedConnection);
}

void OutlineRenderer::startQueuedDrawingAhead()
{
    const QueuedAhead queued = std::exchange(m_queuedAhead, QueuedAhead());
    if (!queued.outlines || m_ahead.isLive() || m_cache.set().outlines != queued.outlines)
        return;
    // The tiles of the size just left are kept only as a coarse copy, to
    // stand in for any paint until the new ones are ready; their images
    // serve the new size.
    TileSet coarse;
    if (makeCoarseCopy(m_cache.set(), m_pool, coarse))
        m_cache.replace(std::move(coarse));
    startDrawingAhead(queued.outlines, queued.frame);
    // Two sizes are held now, the coarse one and the new: nothing more.
    m_cache.dropSpares();
}

} // namespace Veltrana
