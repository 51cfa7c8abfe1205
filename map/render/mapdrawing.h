// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>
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

// The pixels a painter draws on, where it draws straight onto a 32-bit
// image (a window's back buffer or an image) with nothing but a shift by
// whole pixels between its coordinates and the image's.
struct Pixels {
    uchar *bits = nullptr;
    qsizetype stride = 0; // bytes a line
    QPoint shift; // added to the painter's coordinates
    QRegion allowed; // in the painter's coordinates
    QImage::Format format = QImage::Format_RGB32;
};
// False where the painter draws otherwise (transformed, clipped by hand, on
// another kind of device): then it must be drawn through.
bool pixelsOf(QPainter &painter, Pixels &pixels);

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
