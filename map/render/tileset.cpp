// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// A set's tiles as a block (tileset.h): any thread that may read the set.

#include "map/render/tileset.h"

namespace Veltrana {

bool TileBlock::take(const TileSet &set)
{
    span = QRect();
    for (const auto &tile : set.tiles)
        span |= QRect(tile->index, QSize(1, 1));
    if (qint64(span.width()) * span.height() != qint64(set.tiles.size()))
        return false;
    tiles.assign(size_t(span.width()) * size_t(span.height()), nullptr);
    for (const auto &tile : set.tiles) {
        const QPoint at = tile->index - span.topLeft();
        tiles[size_t(at.y()) * size_t(span.width()) + size_t(at.x())] = tile.get();
    }
    return true;
}

} // namespace Veltrana
