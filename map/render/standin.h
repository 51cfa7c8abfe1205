// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPointF>
#include <QRegion>
#include <QSizeF>

class QPainter;

namespace Veltrana {

struct TileSet;
class WorkerPool;

// The stand-in: tiles of a size the map has just left (sharp ones, or their
// coarse copy) stretched to its new size, shown while the new size's tiles
// are drawn ahead. Each device pixel takes the old pixel under its centre,
// written straight into the window's pixels in one pass, the rows shared
// with a free core; where the window's pixels cannot be reached, each tile
// is stretched through the painter.
//
// GUI thread, with a free core's help.
namespace StandIn {

// The most old tiles are stretched (or shrunk) to stand in: a wheel notch's
// 1.2, with room for rounding. Stretched further they would look coarse.
constexpr double MostStretch = 1.25;

// Whether tiles of a map of from device pixels may stand in for one of to.
bool isNear(const QSizeF &from, const QSizeF &to);

// Draws old stretched for a map starting at origin of size (device pixels;
// the painter draws in device pixels, untransformed) where area needs it;
// uncovered receives the part of area that old does not cover. False,
// drawing nothing, where old's tiles leave holes or cover less than three
// quarters of area.
bool draw(QPainter &painter, const TileSet &old, const QPointF &origin, const QSizeF &size,
    const QRegion &area, QRegion &uncovered, WorkerPool &pool);

} // namespace StandIn

} // namespace Veltrana
