// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

class QPainter;

namespace Veltrana {

// The window's pixels, written straight, without a painter: where a paint
// draws onto a 32-bit image (the window's back buffer, or any image) with
// nothing but a shift by whole pixels between its coordinates and the
// image's, tiles are copied and the stand-in written here, which spares a
// copy through the painter. The only code that writes a painter's device
// behind its back.
//
// Made by the GUI thread during a paint and valid until the paint ends. Any
// thread may then write through it, as long as each writes rows of its own
// and the GUI thread waits for them before the paint ends (the pool's band
// loop does). Coordinates are the painter's.
class WindowPixels {
public:
    // False where the painter draws otherwise (transformed, clipped by hand,
    // onto another kind of device, in another mode): it must be drawn
    // through then.
    static bool of(QPainter &painter, WindowPixels &pixels);

    // What may be written: the system's clip (a widget's exposed and
    // unobscured part) or else the whole image.
    const QRegion &allowed() const { return m_allowed; }

    // Copies the pixels of from starting at fromAt into to.
    void copy(const QImage &from, const QPoint &fromAt, const QRect &to) const;
    // Line y from column x, to be written pixel by pixel.
    quint32 *line(int y, int x) const;
    // Copies width pixels of line y - 1 from column x into line y.
    void repeatLineAbove(int y, int x, int width) const;
    // An image over height lines from line top, columns 0 to width, that
    // shares these pixels: a painter of its own may draw a band into it.
    QImage band(int top, int width, int height) const;

private:
    uchar *m_bits = nullptr;
    qsizetype m_stride = 0; // bytes a line
    QPoint m_shift; // added to the painter's coordinates
    QRegion m_allowed;
    QImage::Format m_format = QImage::Format_RGB32;
};

} // namespace Veltrana
