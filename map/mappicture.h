#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include <future>
#include <vector>

class QPainter;
class QRegion;

namespace Veltrana {

// The political map picture. Only the compressed JPEG is kept whole. What is
// drawn comes from copies that the JPEG decoder produces at the scale the
// drawing needs (its DCT scaling gives 1/8 to 8/8 of the full size without
// decoding the full size first) and, when the map is enlarged, covering only
// the part on screen. The copies live in a small cache whose size follows the
// window, never the map, so memory stays flat however far the map is zoomed.
class MapPicture {
public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.jpg"); }
    static constexpr int FullScale = 8; // the decoder's scales are n/8

    MapPicture() = default;
    MapPicture(const MapPicture &) = delete;
    MapPicture &operator=(const MapPicture &) = delete;
    ~MapPicture();

    // Reads the picture's header; nothing is decoded yet.
    bool load(const QString &path = defaultPath());
    bool isNull() const { return m_sourceSize.isEmpty(); }
    QSize sourceSize() const { return m_sourceSize; }

    // The smallest scale whose copy, enlarged by at most a fifth, covers
    // target (pixels) in both directions; the full size when none up to 5/8
    // does.
    int scaleFor(const QSizeF &target) const;
    // The whole picture's size at a scale.
    QSize scaledSize(int scale) const;
    // Decodes area (pixels of the copy at scale) of the picture. The decoder
    // may widen the area to its block grid; decoded receives the area the
    // image really covers. A null image when the data cannot be decoded.
    QImage decode(int scale, const QRect &area, QRect *decoded = nullptr) const;

    // Starts decoding, on another thread, the copy that drawing into a
    // target of this size needs, so that the first paint finds it ready.
    void prepare(const QSizeF &target, const QSizeF &viewport);

    // Stretches the picture into target, painting the part of it inside
    // exposed. viewport is the whole area that can be seen: the part of the
    // picture kept decoded is chosen from it, not from what one paint needs.
    // When the map grows close to needing the next larger copy, that copy is
    // decoded on another thread, ready for the next zoom step.
    void draw(
        QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed);

    // Memory held by decoded copies, in bytes, and the most they may hold
    // for a window of the given size.
    qint64 cachedBytes() const;
    qint64 cacheBudget(const QSizeF &viewport) const;
    int cachedCopies() const { return int(m_copies.size()); }

private:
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

    QByteArray m_data;
    QSize m_sourceSize;
    std::vector<Copy> m_copies; // least recently used first
    std::future<Copy> m_prepared;
    int m_preparedScale = 0;
    QSizeF m_lastTarget;
};

} // namespace Veltrana
