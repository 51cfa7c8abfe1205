// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/mapdrawing.h"

#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QResource>

#include <cmath>

namespace Veltrana::MapDrawing {

bool readData(const QString &path, QByteArray &data, QString &problem)
{
    // Cleared first so that a failure leaves data empty.
    data.clear();
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (!resource.isValid()) {
            problem = QStringLiteral("no such resource");
            return false;
        }
        data = resource.uncompressedData();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // problem is only written on failure; callers that test it for emptiness must pass it in
        // empty.
        problem = file.errorString();
        return false;
    }
    data = file.readAll();
    return true;
}

qreal deviceRatio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

bool pixelsOf(QPainter &painter, Pixels &pixels)
{
    QPaintEngine *engine = painter.paintEngine();
    // Any clip, other composition mode or opacity would change which pixels are written or how,
    // which writing into the bits would not honour.
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0)
        return false;
    QPaintDevice *device = engine->paintDevice();
    // Only an image device makes the cast below valid.
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format format = image->format();
    // Each allowed format holds one 32-bit word a pixel.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied
        && format != QImage::Format_ARGB32)
        return false;
    const QTransform transform = painter.deviceTransform();
    // Only a translation by whole pixels is kept: a dx of 3.0 passes, 3.5 refuses.
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return false;
    pixels.shift = QPoint(int(transform.dx()), int(transform.dy()));
    // Whatever the painter could reach: the system's clip (a widget's
    // exposed and unobscured part) or else the whole image.
    const QRegion reach = engine->systemClip().isEmpty() ? QRegion(image->rect())
                                                         : engine->systemClip() & image->rect();
    // Shifted back into painter coordinates: with a shift of (10, 0), image pixel x 10 is painter
    // x 0.
    pixels.allowed = reach.translated(-pixels.shift);
    // Written in place as the painter itself writes, never detached.
    pixels.bits = const_cast<uchar *>(image->constBits());
    // Lines may be padded, so each line is found by this stride, not by width times four.
    pixels.stride = image->bytesPerLine();
    pixels.format = format;
    return true;
}

} // namespace Veltrana::MapDrawing
