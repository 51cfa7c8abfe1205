// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The window's pixels (windowpixels.h): made on the GUI thread during a paint,
// written by it and one pool thread, each on rows of its own.

#include "map/render/windowpixels.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace Veltrana {

bool WindowPixels::of(QPainter &painter, WindowPixels &pixels)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.opacity() != 1.0)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    const auto *image = static_cast<const QImage *>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied
        && format != QImage::Format_ARGB32)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return false;
    pixels.m_shift = QPoint(int(transform.dx()), int(transform.dy()));
    const QRegion reach = engine->systemClip().isEmpty() ? QRegion(image->rect())
                                                         : engine->systemClip() & image->rect();
    pixels.m_allowed = reach.translated(-pixels.m_shift);
    // Written in place, as the painter itself writes, never detached: the
    // image is the painter's device, which it holds for the paint.
    pixels.m_bits = const_cast<uchar *>(image->constBits());
    pixels.m_stride = image->bytesPerLine();
    pixels.m_format = format;
    return true;
}

quint32 *WindowPixels::line(int y, int x) const
{
    return reinterpret_cast<quint32 *>(m_bits + qsizetype(y + m_shift.y()) * m_stride)
        + (x + m_shift.x());
}

void WindowPixels::copy(const QImage &from, const QPoint &fromAt, const QRect &to) const
{
    for (int y = 0; y < to.height(); ++y) {
        std::memcpy(line(to.top() + y, to.left()),
            from.constScanLine(fromAt.y() + y) + qsizetype(fromAt.x()) * 4, size_t(to.width()) * 4);
    }
}

void WindowPixels::repeatLineAbove(int y, int x, int width) const
{
    std::memcpy(line(y, x), line(y - 1, x), size_t(width) * 4);
}

QImage WindowPixels::band(int top, int width, int height) const
{
    return QImage(m_bits + qsizetype(top + m_shift.y()) * m_stride + qsizetype(m_shift.x()) * 4,
        width, height, m_stride, m_format);
}

} // namespace Veltrana
