// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The tile grid (tilegrid.h): pure arithmetic, any thread.

#include "map/render/tilegrid.h"

#include "map/render/units.h"

#include <QSize>
#include <QtMath>

#include <cmath>

namespace Veltrana::TileGrid {

// Takes the part above the floor, so it stays in [0, 1) even for negative origins: -2.3 gives 0.7.
QPointF phaseOf(const QPointF &origin)
{
    return QPointF(origin.x() - std::floor(origin.x()), origin.y() - std::floor(origin.y()));
}

QPoint originOf(const QPointF &origin, const QPointF &phase)
{
    // Rounds to the nearest pixel, so a map moved by a fraction since its phase was taken lands at
    // most half a pixel off.
    return QPoint(qRound(origin.x() - phase.x()), qRound(origin.y() - phase.y()));
}

QRect span(const QRect &r, const QPoint &gridOrigin)
{
    using Units::floorDiv;
    const QRect grid = r.translated(-gridOrigin);
    // floorDiv rounds down for negative pixels too, so pixel -1 falls in tile -1, not 0.
    return QRect(QPoint(floorDiv(grid.left(), TileSize), floorDiv(grid.top(), TileSize)),
        QPoint(floorDiv(grid.right(), TileSize), floorDiv(grid.bottom(), TileSize)));
}

QRect tileRect(const QPoint &index, const QPoint &gridOrigin)
{
    return QRect(gridOrigin + index * TileSize, QSize(TileSize, TileSize));
}

} // namespace Veltrana::TileGrid
