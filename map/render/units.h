// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRect>
#include <QRegion>

class QPainter;

// The units the renderer works in, and the conversions between them:
//   logical pixels  the painter's and the widget's coordinates;
//   device pixels   the window's own pixels, the device pixel ratio of them
//                   to a logical pixel (2 on a 4K screen at 200 %);
//   picture pixels  the map picture's and its outlines' own (3304 by 2078);
//                   the enlargement is device pixels per picture pixel;
//   coarse pixels   CoarseFactor by CoarseFactor device pixels, those of the
//                   coarse copy (coarsecopy.h).
// Twips, the view's unit, never reach the renderer: the view gives it the
// map's rectangle in logical pixels. Any thread may call these.
namespace Veltrana::Units {

// Device pixels per logical pixel of the painter's device, 1 without one.
qreal deviceRatio(const QPainter &painter);

// The device pixels a rectangle of logical pixels covers, in part or whole.
QRect toDevice(const QRect &logical, qreal ratio);
QRegion toDevice(const QRegion &logical, qreal ratio);

// v / d rounded towards minus infinity, for d > 0.
constexpr int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

} // namespace Veltrana::Units
