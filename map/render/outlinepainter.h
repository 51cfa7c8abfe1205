// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/source/outlines.h"

#include <QPen>
#include <QRectF>

class QPainter;
class QRegion;

// Draws the map's outlines with a QPainter: the same map as the picture at
// any size, sharp, working only on the part that is exposed, so a map
// enlarged far past the picture costs no more than a fitted one. Borders keep
// a sensible width on screen instead of growing with the map. Any thread may
// draw, each with a painter of its own.
namespace Veltrana::OutlinePainter {

// Large areas are drawn in clip cells of this many device pixels a side, or
// as many picture pixels once the map is enlarged past the picture.
constexpr int ClipCellSize = 160;
// Lines at least this many device pixels wide get round joins.
constexpr double RoundFrom = 6.0;

// The width in device pixels of a border that is `width` pixels wide on the
// picture, with the map enlarged to `enlargement` device pixels per picture
// pixel. Up to the picture's own size it scales with the map, so that
// nothing changes where drawing passes from the picture to the outlines;
// beyond it grows only slowly.
double borderWidth(double width, double enlargement);
// The pen for a stroke layer drawn width wide (the painter's units) on a
// device of this pixel ratio.
QPen pen(const MapOutlines::Layer &layer, double width, qreal ratio);

// Stretches the map into target (the painter's coordinates), width and
// height independently, as the picture would be, painting the part in
// exposed on white ground.
void draw(
    QPainter &painter, const MapOutlines &outlines, const QRectF &target, const QRegion &exposed);

} // namespace Veltrana::OutlinePainter
