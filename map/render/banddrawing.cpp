// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Straight drawing in bands (banddrawing.h): called on the GUI thread, which
// shares the bands with one pool thread.

#include "map/render/banddrawing.h"

#include "map/render/outlinepainter.h"
#include "map/render/units.h"
#include "map/render/windowpixels.h"
#include "map/render/workerpool.h"

#include <QPainter>
#include <QRegion>

#include <array>
#include <utility>

namespace Veltrana {

namespace {

// The window's pixels and the device pixels of exposed in them, where the
// painter draws onto an image at a whole device pixel ratio and every
// rectangle of exposed lies on whole pixels of the painter's coordinates, so
// that a band does too; false otherwise.
bool bandsAllowed(
    QPainter &painter, const QRegion &exposed, int whole, WindowPixels &pixels, QRegion &area)
{
    const qreal ratio = Units::deviceRatio(painter);
    if (whole < 1 || whole != ratio)
        return false;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    const bool direct = WindowPixels::of(painter, pixels);
    painter.restore();
    if (!direct)
        return false;
    area = Units::toDevice(exposed, ratio) & pixels.allowed();
    for (const QRect &r : area) {
        if (r.x() % whole != 0 || r.y() % whole != 0 || r.width() % whole != 0
            || r.height() % whole != 0)
            return false;
    }
    return true;
}

// Draws the part of area between lines top and end (device pixels) with a
// painter of its own on those lines of the window's pixels.
void drawBand(const WindowPixels &pixels, const MapOutlines &outlines, const QRectF &target,
    const QRegion &area, int right, int whole, int top, int end)
{
    const QRegion part = area & QRect(0, top, right + 1, end - top);
    if (part.isEmpty())
        return;
    const int first = top / whole * whole;
    QImage band = pixels.band(first, right + 1, end - first);
    band.setDevicePixelRatio(whole);
    QRegion logical;
    for (const QRect &r : part)
        logical += QRect(r.x() / whole, r.y() / whole, r.width() / whole, r.height() / whole);
    QPainter painter(&band);
    painter.translate(0, -first / whole);
    painter.setClipRegion(logical);
    OutlinePainter::draw(painter, outlines, target, logical);
}

} // namespace

void drawInBands(QPainter &painter, const MapOutlines &outlines, const QRectF &target,
    const QRegion &exposed, WorkerPool &pool)
{
    const int whole = int(Units::deviceRatio(painter));
    WindowPixels pixels;
    QRegion area;
    const bool allowed = bandsAllowed(painter, exposed, whole, pixels, area);
    const QRect bounds = area.boundingRect();
    constexpr qint64 WorthSharing = 512 * 512;
    if (!allowed || qint64(bounds.width()) * bounds.height() < WorthSharing || bounds.top() < 0
        || bounds.left() < 0) {
        OutlinePainter::draw(painter, outlines, target, exposed);
        return;
    }
    const int middle = (bounds.top() + bounds.height() / 2) / whole * whole;
    const std::array<std::pair<int, int>, 2> bands {
        {{bounds.top(), middle}, {middle, bounds.bottom() + 1}}};
    pool.forEachPart(bands.size(), [&](std::size_t b) {
        drawBand(
            pixels, outlines, target, area, bounds.right(), whole, bands[b].first, bands[b].second);
    });
}

} // namespace Veltrana
