// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The renderer's units (units.h): any thread.

#include "map/render/units.h"

#include <QPaintDevice>
#include <QPainter>

namespace Veltrana::Units {

// Falls back to a ratio of 1 when the painter has no device.
qreal deviceRatio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

QRect toDevice(const QRect &logical, qreal ratio)
{
    // A ratio of 1 returns the rectangle untouched, skipping the round trip through floating
    // point.
    if (ratio == 1)
        return logical;
    // Each edge is scaled and toAlignedRect rounds outward, so partly covered device pixels count:
    // (1, 1, 3, 3) at 1.5 gives 1.5 to 6.0 on each axis, hence (1, 1, 5, 5).
    return QRectF(
        logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio)
        .toAlignedRect();
}

QRegion toDevice(const QRegion &logical, qreal ratio)
{
    QRegion device;
    // Rectangle by rectangle; the union absorbs the overlaps that outward rounding creates.
    for (const QRect &r : logical)
        device += toDevice(r, ratio);
    return device;
}

} // namespace Veltrana::Units
