// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace Veltrana {

// The JPEG decoder's scales are n/8 of the full size.
constexpr int JpegFullScale = 8;

// A part of a JPEG decoded at a scale: the pixels, the area of the scaled
// picture they cover, and what went wrong, if anything. A damaged picture
// may still give the part that decoded (with a problem noted); one that
// cannot be decoded gives a null image.
struct DecodedPart {
    QImage image;
    QRect area;
    QString problem;
};

// Decodes area (pixels of the picture at scale/8 of its full size) of a JPEG.
// The decoder may widen the area to its block grid; the result says what it
// covers. It touches nothing but its arguments, so any thread may run it.
DecodedPart decodeJpeg(QByteArray jpeg, int scale, QRect area);

// The picture's size from its header; empty, with the reason, when the
// data holds no JPEG.
QSize jpegSize(const QByteArray &jpeg, QString &problem);

// The most memory decodeJpeg() can take for part at scale: the decoder
// widens it to its block grid and by one column a side.
qint64 jpegDecodedBytes(int scale, const QRect &part);

} // namespace Veltrana
