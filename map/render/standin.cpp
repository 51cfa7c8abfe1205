// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The stand-in (standin.h): drawn on the GUI thread, which shares the rows with
// one pool thread.

#include "map/render/standin.h"

#include "map/render/tilegrid.h"
#include "map/render/tileset.h"
#include "map/render/windowpixels.h"
#include "map/render/workerpool.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Veltrana::StandIn {

namespace {

using TileGrid::TileSize;

// Where the old tiles land on the map of the new size: each is stretched
// onto the device pixels between its edges there, rounded to whole pixels,
// so that neighbours meet without a gap.
struct Stretch {
    QPointF origin; // where the new map starts, device pixels
    double kx = 1; // device pixels per pixel of the old tiles
    double ky = 1;
    QPointF phase; // the old tiles'

    // Where a pixel edge of the old tiles' grid lands on the device.
    int edgeX(int p) const { return qRound(origin.x() + (p - phase.x()) * kx); }
    int edgeY(int p) const { return qRound(origin.y() + (p - phase.y()) * ky); }
    QRect place(const QRect &old) const
    {
        return QRect(QPoint(edgeX(old.left()), edgeY(old.top())),
            QPoint(edgeX(old.right() + 1) - 1, edgeY(old.bottom() + 1) - 1));
    }
};

// The pixel of the old tiles under a device pixel's centre, along one axis,
// clamped to [low, high] and counted from the block's first tile.
int sourceOf(int device, double start, double k, double phase, int low, int high, int first)
{
    const double s = std::floor((device + 0.5 - start) / k + phase);
    return int(std::clamp(s, double(low), double(high))) - first * TileSize;
}

// out[x] = in[columns[x]] for x in [from, to).
void gather(quint32 *__restrict out, const quint32 *__restrict in, const int *__restrict columns,
    int from, int to)
{
    for (int x = from; x < to; ++x)
        out[x] = in[columns[x]];
}

qint64 pixelCount(const QRegion &region)
{
    qint64 count = 0;
    for (const QRect &r : region)
        count += qint64(r.width()) * r.height();
    return count;
}

void drawThroughPainter(
    QPainter &painter, const TileSet &old, const Stretch &stretch, const QRegion &shown)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect &r : shown) {
        painter.setClipRect(r);
        for (const auto &tile : old.tiles) {
            const QRect place =
                stretch.place(QRect(tile->index * TileSize, QSize(TileSize, TileSize)));
            if (place.intersects(r))
                painter.drawImage(place, tile->image);
        }
    }
    painter.restore();
}

// One rectangle of the window to write, with its columns worked out once for
// all its rows.
struct Columns {
    struct Run {
        int from, to; // columns on the device, [from, to)
        int tile; // column of tiles
    };
    QRect rect;
    std::vector<int> inTile; // the column in the old tile, per device column
    std::vector<Run> runs; // where the old tiles' column changes
};

Columns columnsOf(const QRect &r, const Stretch &stretch, const QRect &valid, const QRect &span)
{
    Columns columns;
    columns.rect = r;
    columns.inTile.resize(std::size_t(r.width()));
    for (int x = 0; x < r.width(); ++x) {
        const int sx = sourceOf(r.left() + x, stretch.origin.x(), stretch.kx, stretch.phase.x(),
            valid.left(), valid.right(), span.left());
        columns.inTile[std::size_t(x)] = sx % TileSize;
        if (columns.runs.empty() || columns.runs.back().tile != sx / TileSize)
            columns.runs.push_back({x, x + 1, sx / TileSize});
        else
            columns.runs.back().to = x + 1;
    }
    return columns;
}

// Writes lines [top, last] of one rectangle.
void writeLines(const WindowPixels &pixels, const TileBlock &block, const Stretch &stretch,
    const QRect &valid, const Columns &columns, int top, int last)
{
    const QRect &r = columns.rect;
    int previous = -1; // the old line of the line above
    for (int y = top; y <= last; ++y) {
        const int sy = sourceOf(y, stretch.origin.y(), stretch.ky, stretch.phase.y(), valid.top(),
            valid.bottom(), block.span.top());
        if (sy == previous) {
            // An enlarged line shown twice.
            pixels.repeatLineAbove(y, r.left(), r.width());
            continue;
        }
        previous = sy;
        quint32 *out = pixels.line(y, r.left());
        const Tile *const *row = block.row(sy / TileSize);
        for (const Columns::Run &run : columns.runs) {
            gather(out,
                reinterpret_cast<const quint32 *>(
                    row[run.tile]->image.constScanLine(sy % TileSize)),
                columns.inTile.data(), run.from, run.to);
        }
    }
}

void drawIntoPixels(const WindowPixels &pixels, const TileBlock &block, const Stretch &stretch,
    const QRect &valid, const QRegion &shown, WorkerPool &pool)
{
    std::vector<Columns> parts;
    for (const QRect &r : shown &pixels.allowed())
        parts.push_back(columnsOf(r, stretch, valid, block.span));
    // The rows are shared out in bands between this thread and a free one.
    constexpr int BandRows = 64;
    std::vector<std::pair<std::size_t, int>> bands; // part, first row
    for (std::size_t k = 0; k < parts.size(); ++k) {
        for (int y = parts[k].rect.top(); y <= parts[k].rect.bottom(); y += BandRows)
            bands.emplace_back(k, y);
    }
    pool.forEachPart(bands.size(), [&](std::size_t b) {
        const Columns &part = parts[bands[b].first];
        const int top = bands[b].second;
        writeLines(pixels, block, stretch, valid, part, top,
            std::min(part.rect.bottom(), top + BandRows - 1));
    });
}

} // namespace

bool isNear(const QSizeF &from, const QSizeF &to)
{
    const auto near = [](double k) { return k >= 1 / MostStretch && k <= MostStretch; };
    return !from.isEmpty() && near(to.width() / from.width()) && near(to.height() / from.height());
}

bool draw(QPainter &painter, const TileSet &old, const QPointF &origin, const QSizeF &size,
    const QRegion &area, QRegion &uncovered, WorkerPool &pool)
{
    const Stretch stretch {
        origin, size.width() / old.size.width(), size.height() / old.size.height(), old.phase};
    // The old tiles must form a whole block, and its place on the new map
    // cover nearly all that is exposed.
    TileBlock block;
    if (!block.take(old))
        return false;
    const QRect valid = old.valid.isValid()
        ? old.valid
        : QRect(block.span.topLeft() * TileSize, block.span.size() * TileSize);
    const QRect covered = stretch.place(valid);
    // Beyond it (a zoom step moves the far end of an enlarged map by a few
    // pixels) the new size is drawn straight, as long as that is little.
    uncovered = area - QRegion(covered);
    if (pixelCount(uncovered) * 4 > pixelCount(area))
        return false;
    const QRegion shown = area & QRegion(covered);
    WindowPixels pixels;
    if (WindowPixels::of(painter, pixels))
        drawIntoPixels(pixels, block, stretch, valid, shown, pool);
    else
        drawThroughPainter(painter, old, stretch, shown);
    return true;
}

} // namespace Veltrana::StandIn
