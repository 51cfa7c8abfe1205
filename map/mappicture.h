#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace Veltrana {

// The political map picture, kept as a small pyramid of copies, each half the
// size of the one before, so that any drawing size can be served from a copy
// that is neither much larger (slow, aliased) nor smaller (blurred) than the
// area it fills.
class MapPicture
{
public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.jpg"); }

    bool load(const QString &path = defaultPath());
    bool isNull() const { return m_levels.empty(); }
    QSize sourceSize() const { return m_sourceSize; }
    int levelCount() const { return int(m_levels.size()); }
    const QImage &level(int i) const { return m_levels.at(size_t(i)); }

    // The copy to stretch into a target of the given size in pixels.
    int levelFor(const QSizeF &target) const;

    // Stretches the picture into target, drawing only the part inside clip.
    void draw(QPainter &painter, const QRectF &target, const QRectF &clip) const;

private:
    QSize m_sourceSize;
    std::vector<QImage> m_levels;
};

} // namespace Veltrana
