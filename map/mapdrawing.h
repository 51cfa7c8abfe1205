// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QRegion>
#include <QString>

class QPainter;

// What the map's picture and its outlines share: reading their data, the
// device they draw on and how they go through an exposed region.
namespace Veltrana::MapDrawing {

// Reads a file, or a resource (a path starting with ':') in place without a
// copy. False, with the reason in problem, when it cannot be read.
bool readData(const QString &path, QByteArray &data, QString &problem);

// Device pixels per unit of the painter's device, 1 without a device.
qreal deviceRatio(const QPainter &painter);

// Calls draw(const QRect &) for each rectangle of exposed when there are only
// a few (a marker's old and new place are cheaper to draw one by one than
// the box around both), otherwise once for the bounding rectangle.
template<typename Draw> void forExposedRects(const QRegion &exposed, Draw draw)
{
    constexpr int FewRects = 8;
    if (exposed.rectCount() <= FewRects) {
        for (const QRect &r : exposed)
            draw(r);
    } else {
        draw(exposed.boundingRect());
    }
}

} // namespace Veltrana::MapDrawing
