// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>

// The tile grid: squares of TileSize device pixels fixed to the map, so that
// tiles meet without a seam and a pan moves them by whole pixels. Its origin
// lies where the map starts, less the phase: the fraction of a device pixel
// at which the map starts when its size is set. A map then moved by a
// fraction of a pixel is drawn at most half a pixel from its place until its
// size changes. Any thread may call these.
namespace Veltrana::TileGrid {

constexpr int TileSize = 128; // device pixels a side

// The fraction of a device pixel at which a map starting at origin begins.
QPointF phaseOf(const QPointF &origin);
// The device pixel where the grid's origin lies for a map starting at origin
// whose tiles were drawn at phase.
QPoint originOf(const QPointF &origin, const QPointF &phase);
// The indices of the tiles covering r (device pixels) on a grid whose origin
// lies at gridOrigin.
QRect span(const QRect &r, const QPoint &gridOrigin);
// The device pixels of the tile at index.
QRect tileRect(const QPoint &index, const QPoint &gridOrigin);

} // namespace Veltrana::TileGrid
