// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/maptiles.h"
#include "map/render/mapvectors.h"
#include "map/source/jpegreader.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include <future>
#include <memory>
#include <vector>

class QPainter;
class QRegion;

namespace Veltrana {

// The political map picture and, for the built-in map, its twin as outlines.
//
// Only the compressed JPEG is kept whole. What is drawn comes from copies
// that the JPEG decoder produces at the scale the drawing needs (its DCT
// scaling gives 1/8 to 8/8 of the full size without decoding the full size
// first) and, when the map is enlarged, covering only the part on screen. The
// copies live in a small cache whose size follows the window, never the map,
// so memory stays flat however far the map is zoomed.
//
// Beyond the picture's own size in device pixels the map is drawn from the
// outlines instead (usmap.vec beside usmap.jpg), which stay sharp at any
// size; they are read only when a drawing first needs them. A picture that
// cannot be read or decoded is reported once and the map drawn from the
// outlines, or as white ground when there are none.
class MapPicture {
public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.jpg"); }
    static constexpr int FullScale = JpegFullScale;

    enum class Source { None, Picture, Vectors, Ground };

    MapPicture() = default;
    MapPicture(const MapPicture &) = delete;
    MapPicture &operator=(const MapPicture &) = delete;
    ~MapPicture();

    // Reads the picture's header; nothing is decoded yet. The outlines are
    // looked for beside it, under the same name ending in .vec.
    bool load(const QString &path = defaultPath());
    bool isNull() const { return m_sourceSize.isEmpty(); }
    QSize sourceSize() const { return m_sourceSize; }

    // What a map of this size in device pixels is drawn from.
    Source sourceFor(const QSizeF &deviceSize) const;
    // What the last drawing was made from.
    Source lastSource() const { return m_lastSource; }
    bool hasVectors() const { return !m_vectorPath.isEmpty() || m_vectors; }
    bool vectorsParsed() const { return bool(m_vectors); }

    // The smallest scale whose copy, enlarged by at most a fifth, covers
    // target (pixels) in both directions; the full size when none up to 5/8
    // does.
    int scaleFor(const QSizeF &target) const;
    // The whole picture's size at a scale.
    QSize scaledSize(int scale) const;
    // decodeJpeg() on this picture. decoded receives the area the image
    // really covers. A null image when the data cannot be decoded.
    QImage decode(int scale, const QRect &area, QRect *decoded = nullptr) const;

    // Starts decoding, on another thread, the copy that drawing into a
    // target of this size (device pixels) needs, so that the first paint
    // finds it ready.
    void prepare(const QSizeF &target, const QSizeF &viewport);

    // Starts drawing ahead, on another thread, the outlines of a map at
    // target (the painter's coordinates on a device of this pixel ratio),
    // when they will draw it.
    void prepareOutlines(const QRectF &target, const QRectF &viewport, qreal ratio);
    // Draws the rest of the outlines started ahead on this thread as well,
    // returning once they are ready.
    void awaitOutlines() { m_tiles.awaitDrawingAhead(); }
    // Outlines of a new size whose drawing waits for the frame that shows
    // the old ones standing in to be on its way (see MapTiles).
    bool hasDeferredDrawing() const { return m_tiles.hasDeferredDrawing(); }
    void startDeferredDrawing() { m_tiles.startDeferredDrawing(); }

    // Stretches the map into target (the painter's coordinates), painting
    // the part of it inside exposed, at the resolution of the painter's
    // device. viewport is the whole area that can be seen: the part of the
    // picture kept decoded is chosen from it, not from what one paint needs.
    // When the map grows close to needing the next larger copy, that copy is
    // decoded on another thread, ready for the next zoom step.
    void draw(
        QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed);

    // Memory held by decoded copies, in bytes, and the most they may hold
    // for a window of the given size in device pixels.
    qint64 cachedBytes() const;
    qint64 cacheBudget(const QSizeF &viewport) const;
    int cachedCopies() const { return int(m_copies.size()); }
    // The pieces of the outlines kept drawn.
    const MapTiles &tiles() const { return m_tiles; }
    // Called, on any thread, when the outlines drawn ahead for a new size
    // are ready: the map should be repainted.
    void setReadyCallback(std::function<void()> ready)
    {
        m_tiles.setReadyCallback(std::move(ready));
    }
    // Whether the last drawing showed the outlines of an earlier size
    // standing in for those of the current one, still being drawn.
    bool isStandingIn() const { return m_tiles.isStandingIn(); }

private:
    enum Warning { LoadFailed = 1, DecodeFailed = 2, NoThread = 4, VectorsFailed = 8 };

    struct Copy {
        int scale = 0;
        QRect area; // pixels of the whole copy at scale
        QImage image;
    };

    QRect neededArea(int scale, const QRectF &target, const QRectF &viewport) const;
    const Copy *copyCovering(int scale, const QRect &needed, const QSizeF &viewport);
    void prepareCopy(int scale, const QSizeF &viewport);
    void takePrepared(int scale, const QSizeF &viewport, bool wait);
    void lookAhead(int scale, const QSizeF &target, const QSizeF &viewport);
    void drawPart(
        QPainter &painter, const Copy &copy, const QRectF &target, const QRectF &exposed) const;
    bool drawPicture(QPainter &painter, const QRectF &target, const QRectF &viewport, qreal ratio,
        const QRegion &exposed);
    const MapVectors *vectors();
    void warnOnce(Warning warning, const QString &text);
    void noteProblem(const QString &problem, bool decoded);
    // What is drawn instead of a picture that cannot be used, in words.
    QString fallback() const;

    QByteArray m_data;
    QString m_path;
    QSize m_sourceSize;
    QString m_vectorPath; // outlines not read yet
    std::unique_ptr<MapVectors> m_vectors;
    MapTiles m_tiles; // the outlines drawn at the current size
    Source m_lastSource = Source::None;
    int m_warned = 0;
    std::vector<Copy> m_copies; // least recently used first
    std::future<DecodedPart> m_prepared;
    int m_preparedScale = 0;
    QSizeF m_lastTarget;
};

} // namespace Veltrana
