// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/maptiles.h"

#include "map/mapdrawing.h"
#include "map/mapvectors.h"

#include <QPainter>
#include <QRegion>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Veltrana {

namespace {

// Rounds towards minus infinity, where / truncates towards zero: floorDiv(-1, 192) is -((1 + 191)
// / 192) = -1, not 0. Grid positions left of or above the grid's origin are negative and still
// need the right piece index.
int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

// Scales a rectangle to device pixels and rounds outwards, so a partly touched pixel is still
// covered; a ratio of 1 returns it unchanged.
QRect deviceRect(const QRect &r, qreal ratio)
{
    if (ratio == 1)
        return r;
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
        .toAlignedRect();
}

} // namespace

MapTiles::MapTiles()
    : m_pool(std::make_unique<QThreadPool>())
{
    // The thread that paints draws pieces as well.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

MapTiles::~MapTiles() = default;

void MapTiles::clear()
{
    m_tiles.clear();
    m_vectors = nullptr;
    m_size = QSizeF();
}

qint64 MapTiles::bytes() const
{
    qint64 total = 0;
    for (const auto &tile : m_tiles)
        total += tile->image.sizeInBytes();
    return total;
}

int MapTiles::budget(const QSizeF &viewport)
{
    // One extra column and row hold the pieces the window's edges cut. A 1000×600 window gives
    // ceil(5.21)+1 = 7 across and ceil(3.125)+1 = 5 down, so 35 pieces; never fewer than 4.
    const int across = int(std::ceil(viewport.width() / TileSize)) + 1;
    const int down = int(std::ceil(viewport.height() / TileSize)) + 1;
    return std::max(4, across * down);
}

void MapTiles::evict(int keep, quint64 now)
{
    if (int(m_tiles.size()) <= keep)
        return;
    // The least recently used first; never those of the paint under way.
    std::sort(m_tiles.begin(), m_tiles.end(),
        [](const auto &a, const auto &b) { return a->used > b->used; });
    // The loop stops at a piece stamped with this paint, so the count can stay above keep.
    while (int(m_tiles.size()) > keep && m_tiles.back()->used != now)
        m_tiles.pop_back();
}

void MapTiles::render(const MapVectors &vectors, std::vector<Tile *> &missing) const
{
    // Neighbours in a row are drawn together and cut apart afterwards: the
    // outlines cost as much to walk for a small piece as for a long strip.
    std::sort(missing.begin(), missing.end(), [](const Tile *a, const Tile *b) {
        return std::make_pair(a->index.y(), a->index.x())
            < std::make_pair(b->index.y(), b->index.x());
    });
    // A strip holds at most 32 pieces, 6144 pixels wide.
    constexpr int LongestRun = 32;
    std::vector<std::pair<size_t, size_t>> runs; // [first, end) of missing
    for (size_t k = 0; k < missing.size(); ++k) {
        // Equality with the previous index plus one column means the same row and the next column.
        // Reading k - 1 is valid because runs is empty only when k is 0.
        if (!runs.empty() && runs.back().second - runs.back().first < LongestRun
            && missing[k - 1]->index + QPoint(1, 0) == missing[k]->index)
            runs.back().second = k + 1;
        else
            runs.emplace_back(k, k + 1);
    }

    // In grid coordinates the map starts at its sub-pixel phase, since the grid's origin falls on
    // a whole device pixel.
    const QRectF target(m_phase, m_size);
    std::atomic<size_t> next {0};
    const auto work = [&] {
        // Each thread claims the next unclaimed run through the atomic counter. Runs write to
        // different pieces, so they need no lock.
        for (size_t r = next++; r < runs.size(); r = next++) {
            const auto [first, end] = runs[r];
            const QRect strip(
                missing[first]->index * TileSize, QSize(int(end - first) * TileSize, TileSize));
            QImage image(strip.size(), QImage::Format_RGB32);
            // A strip reaching past the map is filled white first; otherwise its pixels outside
            // the drawing would stay unset.
            if (!target.contains(QRectF(strip)))
                image.fill(Qt::white);
            {
                QPainter painter(&image);
                painter.translate(-QPointF(strip.topLeft()));
                vectors.draw(painter, target, QRegion(strip));
            }
            // A strip of one piece becomes the piece's image without a copy.
            if (end - first == 1) {
                missing[first]->image = std::move(image);
                continue;
            }
            for (size_t k = first; k < end; ++k)
                missing[k]->image = image.copy(int(k - first) * TileSize, 0, TileSize, TileSize);
        }
    };
    // The calling thread takes runs as well, so one run needs no helper.
    const int helpers = std::min(m_pool->maxThreadCount(), int(runs.size()) - 1);
    QSemaphore done;
    for (int i = 0; i < helpers; ++i) {
        m_pool->start([&] {
            work();
            done.release();
        });
    }
    work();
    // The helpers capture locals by reference, so render must not return before every helper has
    // released.
    done.acquire(std::max(0, helpers));
}

void MapTiles::draw(QPainter &painter, const MapVectors &vectors, const QRectF &target,
    const QRectF &viewport, const QRegion &exposed)
{
    m_lastDrawn = 0;
    const qreal ratio = MapDrawing::deviceRatio(painter);
    // A non-positive or NaN ratio also takes this path.
    if (!painter.worldTransform().isIdentity() || !(ratio > 0)) {
        // Pieces are kept in device pixels of an untransformed painter.
        vectors.draw(painter, target, exposed);
        return;
    }
    const QSizeF size = target.size() * ratio;
    const QPointF origin = target.topLeft() * ratio;
    // The phase is fixed only when the cache starts afresh. Later fractional moves keep it, and
    // shift rounds them.
    if (&vectors != m_vectors || size != m_size) {
        m_tiles.clear();
        m_vectors = &vectors;
        m_size = size;
        m_phase = QPointF(origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y()));
    }
    // Device pixel of the grid's origin on screen.
    const QPoint shift(qRound(origin.x() - m_phase.x()), qRound(origin.y() - m_phase.y()));
    const QRect map = QRectF(QPointF(shift) + m_phase, m_size)
                          .toAlignedRect()
                          .intersected(deviceRect(viewport.toAlignedRect(), ratio));
    QRegion area;
    for (const QRect &r : exposed)
        area += deviceRect(r, ratio);
    area &= map;
    if (area.isEmpty())
        return;

    // The pieces the exposed area needs, found or made.
    const quint64 now = ++m_paints;
    std::vector<Tile *> needed;
    std::vector<Tile *> missing;
    MapDrawing::forExposedRects(area, [&](const QRect &r) {
        // A grid left edge of -10 gives piece column floorDiv(-10, 192) = -1.
        const QRect grid = r.translated(-shift);
        for (int j = floorDiv(grid.top(), TileSize); j <= floorDiv(grid.bottom(), TileSize); ++j) {
            for (int i = floorDiv(grid.left(), TileSize); i <= floorDiv(grid.right(), TileSize);
                 ++i) {
                const QPoint index(i, j);
                // A linear search, kept short by evict's limit on the number of pieces.
                const auto found = std::find_if(m_tiles.begin(), m_tiles.end(),
                    [&](const auto &tile) { return tile->index == index; });
                Tile *tile = nullptr;
                if (found != m_tiles.end()) {
                    tile = found->get();
                } else {
                    m_tiles.push_back(std::make_unique<Tile>());
                    tile = m_tiles.back().get();
                    tile->index = index;
                    missing.push_back(tile);
                }
                // One piece can lie under several exposed rectangles; the stamp lists it in needed
                // only once.
                if (tile->used != now) {
                    tile->used = now;
                    needed.push_back(tile);
                }
            }
        }
    });
    if (!missing.empty())
        render(vectors, missing);
    m_lastDrawn = int(missing.size());

    painter.save();
    // Device pixels, one to one.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    for (const Tile *tile : needed) {
        const QRect place(shift + tile->index * TileSize, QSize(TileSize, TileSize));
        for (const QRect &r : area) {
            const QRect part = place.intersected(r);
            // Only the parts inside the exposed area are copied.
            if (!part.isEmpty())
                painter.drawImage(part.topLeft(), tile->image, part.translated(-place.topLeft()));
        }
    }
    painter.restore();
    // keep is never below needed's size, so no piece of this paint is dropped.
    evict(std::max(budget(viewport.size() * ratio), int(needed.size())), now);
}

} // namespace Veltrana
