// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The coarse copy (coarsecopy.h): made on the GUI thread, which shares the
// tiles with one pool thread.

#include "map/render/coarsecopy.h"

#include "map/render/tilegrid.h"
#include "map/render/tileset.h"
#include "map/render/units.h"
#include "map/render/workerpool.h"

#include <array>

namespace Veltrana {

namespace {

using TileGrid::TileSize;
using Units::floorDiv;

constexpr int F = CoarseFactor;
static_assert(F == 2 || F == 4, "a square of 4 or 16 pixels, summed without overflow");
constexpr int Across = TileSize / F; // coarse pixels a sharp tile gives across

// The mean of F lines of F pixels from in, red and blue, and green, summed
// in lanes of their own.
quint32 meanOfSquare(const std::array<const quint32 *, F> &in, int x)
{
    quint32 redBlue = 0, green = 0;
    for (int dy = 0; dy < F; ++dy) {
        const quint32 *p = in[std::size_t(dy)] + x * F;
        for (int dx = 0; dx < F; ++dx) {
            redBlue += p[dx] & 0x00ff00ffU;
            green += (p[dx] >> 8) & 0x00ff00ffU;
        }
    }
    constexpr int shift = F == 4 ? 4 : 2; // log2 of F * F
    return 0xff000000U | ((redBlue >> shift) & 0x00ff00ffU)
        | (((green >> shift) & 0x000000ffU) << 8);
}

// Fills coarse tile from the square of F by F sharp tiles it covers.
void shrinkInto(Tile &tile, const TileBlock &block)
{
    tile.image.fill(Qt::white);
    for (int y = 0; y < TileSize; ++y) {
        const int sy = F * (tile.index.y() * TileSize + y); // the first of F sharp lines
        const int row = floorDiv(sy, TileSize);
        const int line = sy - row * TileSize;
        auto *out = reinterpret_cast<quint32 *>(tile.image.scanLine(y));
        for (int c = 0; c < F; ++c) {
            const Tile *from = block.at(F * tile.index.x() + c, row);
            if (!from)
                continue;
            std::array<const quint32 *, F> in {};
            for (int dy = 0; dy < F; ++dy) {
                in[std::size_t(dy)] =
                    reinterpret_cast<const quint32 *>(from->image.constScanLine(line + dy));
            }
            for (int x = 0; x < Across; ++x)
                out[c * Across + x] = meanOfSquare(in, x);
        }
    }
}

} // namespace

bool makeCoarseCopy(const TileSet &sharp, WorkerPool &pool, TileSet &coarse)
{
    if (sharp.coarseness != 1 || sharp.tiles.empty())
        return false;
    TileBlock block;
    if (!block.take(sharp))
        return false;
    const QRect &span = block.span;
    coarse = TileSet();
    coarse.outlines = sharp.outlines;
    coarse.size = sharp.size / F;
    coarse.phase = sharp.phase / F;
    coarse.coarseness = F;
    // The coarse pixels made wholly of sharp ones.
    const QRect valid(span.topLeft() * TileSize, span.size() * TileSize);
    coarse.valid = QRect(QPoint(-floorDiv(-valid.left(), F), -floorDiv(-valid.top(), F)),
        QPoint(floorDiv(valid.right() + 1, F) - 1, floorDiv(valid.bottom() + 1, F) - 1));
    for (int j = floorDiv(span.top(), F); j <= floorDiv(span.bottom(), F); ++j) {
        for (int i = floorDiv(span.left(), F); i <= floorDiv(span.right(), F); ++i) {
            auto tile = std::make_unique<Tile>();
            tile->index = QPoint(i, j);
            tile->image = QImage(TileSize, TileSize, QImage::Format_RGB32);
            coarse.tiles.push_back(std::move(tile));
        }
    }
    // A square of F by F sharp tiles makes one coarse tile; the tiles are
    // shared out with a free core.
    pool.forEachPart(
        coarse.tiles.size(), [&](std::size_t k) { shrinkInto(*coarse.tiles[k], block); });
    return true;
}

} // namespace Veltrana
