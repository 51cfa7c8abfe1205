#include "mappicture.h"

#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace Veltrana {

namespace {
constexpr int SmallestLevelWidth = 400;
}

bool MapPicture::load(const QString &path)
{
    m_levels.clear();
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    image = std::move(image).convertToFormat(QImage::Format_RGB32);
    m_sourceSize = image.size();
    m_levels.push_back(std::move(image));
    while (m_levels.back().width() / 2 >= SmallestLevelWidth) {
        const QImage &last = m_levels.back();
        m_levels.push_back(last.scaled(last.width() / 2, last.height() / 2, Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation));
    }
    return true;
}

int MapPicture::levelFor(const QSizeF &target) const
{
    int chosen = 0;
    for (int i = 1; i < levelCount(); ++i) {
        const QImage &candidate = m_levels[size_t(i)];
        if (candidate.width() < target.width() || candidate.height() < target.height())
            break;
        chosen = i;
    }
    return chosen;
}

void MapPicture::draw(QPainter &painter, const QRectF &target, const QRectF &clip) const
{
    if (isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    const QRectF visible = target.intersected(clip);
    if (visible.isEmpty())
        return;

    const QImage &image = m_levels[size_t(levelFor(target.size()))];
    const double sx = image.width() / target.width();
    const double sy = image.height() / target.height();

    // Whole source pixels covering the visible part, one more on each side
    // so that smooth scaling has its neighbours at the edges.
    const double x0 = std::max(0.0, std::floor((visible.left() - target.left()) * sx) - 1);
    const double y0 = std::max(0.0, std::floor((visible.top() - target.top()) * sy) - 1);
    const double x1 = std::min(double(image.width()), std::ceil((visible.right() - target.left()) * sx) + 1);
    const double y1 = std::min(double(image.height()), std::ceil((visible.bottom() - target.top()) * sy) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;

    const QRectF source(x0, y0, x1 - x0, y1 - y0);
    const QRectF destination(target.left() + x0 / sx, target.top() + y0 / sy, (x1 - x0) / sx,
                             (y1 - y0) / sy);
    // The painter's clip (the exposed region) trims what lies outside.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(destination, image, source);
}

} // namespace Veltrana
