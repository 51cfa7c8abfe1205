// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The tile cache (tilecache.h): GUI thread only.

#include "map/render/tilecache.h"

#include "map/render/tilegrid.h"

#include <algorithm>
#include <cmath>

namespace Veltrana {

using TileGrid::TileSize;

int TileCache::budget(const QSizeF &viewport)
{
    const int across = int(std::ceil(viewport.width() / TileSize)) + 1;
    const int down = int(std::ceil(viewport.height() / TileSize)) + 1;
    return std::max(4, across * down);
}

qint64 TileCache::bytes() const
{
    qint64 total = 0;
    for (const auto &tile : m_set.tiles)
        total += tile->image.sizeInBytes();
    for (const QImage &image : m_spares)
        total += image.sizeInBytes();
    return total;
}

void TileCache::replace(TileSet set)
{
    for (auto &tile : m_set.tiles)
        m_spares.push_back(std::move(tile->image));
    m_set = std::move(set);
    m_index.clear();
    for (const auto &tile : m_set.tiles)
        m_index.insert(tile->index, tile.get());
}

void TileCache::startSet(
    const std::shared_ptr<const MapOutlines> &outlines, const QSizeF &size, const QPointF &phase)
{
    TileSet set;
    set.outlines = outlines;
    set.size = size;
    set.phase = phase;
    replace(std::move(set));
}

void TileCache::clear()
{
    m_set = TileSet();
    m_index.clear();
    m_spares.clear();
}

Tile *TileCache::add(const QPoint &index)
{
    auto tile = std::make_unique<Tile>();
    tile->index = index;
    tile->image = takeImage();
    Tile *added = tile.get();
    m_set.tiles.push_back(std::move(tile));
    m_index.insert(index, added);
    return added;
}

void TileCache::evict(int keep, quint64 now)
{
    std::vector<std::unique_ptr<Tile>> &tiles = m_set.tiles;
    if (int(tiles.size()) <= keep)
        return;
    std::sort(tiles.begin(), tiles.end(),
        [](const auto &a, const auto &b) { return a->lastUsed > b->lastUsed; });
    while (int(tiles.size()) > keep && tiles.back()->lastUsed != now) {
        m_index.remove(tiles.back()->index);
        m_spares.push_back(std::move(tiles.back()->image));
        tiles.pop_back();
    }
    // Spare images only for the tiles a pan brings into view.
    if (int(m_spares.size()) > keep / 8)
        m_spares.resize(std::size_t(keep / 8));
}

QImage TileCache::takeImage()
{
    // Made here, on the GUI thread, whatever thread draws into it, so that
    // the memory of tiles let go goes back where new ones are made.
    if (m_spares.empty())
        return QImage(TileSize, TileSize, QImage::Format_RGB32);
    QImage image = std::move(m_spares.back());
    m_spares.pop_back();
    return image;
}

} // namespace Veltrana
