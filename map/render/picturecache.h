// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/source/jpegreader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <future>
#include <vector>

class QPainter;
class QRegion;

namespace Veltrana {

// The picture cache. Only the compressed JPEG is kept whole; what is drawn
// comes from parts that the decoder produces at the scale the drawing needs
// (its DCT scaling gives 1/8 to 8/8 of the full size without decoding the
// full size first) and, when the map is enlarged, covering only what is on
// screen. The parts live in a small cache whose size follows the window,
// never the map, so memory stays flat however far the map is zoomed. The
// part that the next zoom step will need is decoded ahead.
//
// GUI thread only. The decoding ahead runs on a thread of its own, which
// sees only its own reference to the compressed bytes.
class PictureCache {
public:
    static constexpr int FullScale = JpegFullScale;

    // What the cache says of the picture's troubles, on the GUI thread: a
    // picture that decodes only in part (partly) or not at all, and a thread
    // to decode ahead that cannot start.
    struct Troubles {
        std::function<void(const QString &problem, bool partly)> decoding;
        std::function<void(const QString &why)> noThread;
    };

    explicit PictureCache(Troubles troubles);
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // Takes a new picture (its compressed bytes and size), forgetting all
    // that was decoded of the last one.
    void reset(const QByteArray &jpeg, const QSize &size);
    bool isNull() const { return m_size.isEmpty(); }
    QSize sourceSize() const { return m_size; }

    // The smallest scale whose part, enlarged by at most a fifth, covers
    // target (pixels) in both directions; the full size when none up to 5/8
    // does.
    int scaleFor(const QSizeF &target) const;
    // The whole picture's size at a scale.
    QSize scaledSize(int scale) const;
    // decodeJpeg() on this picture. decoded receives the area the image
    // really covers. A null image when the data cannot be decoded.
    QImage decode(int scale, const QRect &area, QRect *decoded = nullptr) const;

    // Starts decoding ahead the part that drawing into a target of this
    // size (device pixels) needs, so that the first paint finds it ready.
    void decodeAhead(const QSizeF &target, const QSizeF &viewport);

    // Stretches the picture into target (the painter's coordinates) where
    // exposed, from a part decoded at the resolution of ratio device pixels
    // per unit. viewport is all that can be seen: the part kept decoded is
    // chosen from it, not from what one paint needs. False, drawing nothing,
    // when the picture cannot be decoded.
    bool draw(QPainter &painter, const QRectF &target, const QRectF &viewport, qreal ratio,
        const QRegion &exposed);

    // Memory held by decoded parts, in bytes, and the most they may hold for
    // a window of the given size in device pixels.
    qint64 cachedBytes() const;
    qint64 cacheBudget(const QSizeF &viewport) const;
    int cachedParts() const { return int(m_parts.size()); }

private:
    struct Part {
        int scale = 0;
        QRect area; // pixels of the whole picture at scale
        QImage image;
    };

    QRect neededArea(int scale, const QRectF &target, const QRectF &viewport) const;
    const Part *partCovering(int scale, const QRect &needed, const QSizeF &viewport);
    void startDecoding(int scale, const QSizeF &viewport);
    void takeDecoded(int scale, const QSizeF &viewport, bool wait);
    void lookAhead(int scale, const QSizeF &target, const QSizeF &viewport);
    void drawPart(
        QPainter &painter, const Part &part, const QRectF &target, const QRectF &exposed) const;
    void noteProblem(const DecodedPart &decoded);

    Troubles m_troubles;
    QByteArray m_jpeg;
    QSize m_size;
    std::vector<Part> m_parts; // least recently used first
    std::future<DecodedPart> m_decoding; // the decoding ahead
    int m_decodingScale = 0;
    QSizeF m_lastTarget;
};

} // namespace Veltrana
