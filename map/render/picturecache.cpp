// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The picture cache (picturecache.h): GUI thread only; the decoding ahead runs
// on a thread of its own.

#include "map/render/picturecache.h"

#include "map/render/exposedrects.h"
#include "map/render/workerpool.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

namespace Veltrana {

namespace {

// A part at least this share of the whole picture is decoded whole, so that
// moving the map never has to decode it again.
constexpr double WholePartShare = 0.6;
// Drawing may enlarge a part by up to a fifth before the next larger scale
// is decoded. That hardly shows, and it lets the half-size part, which
// decodes in less than half the time of the 5/8 one, serve a full-HD window.
constexpr double Tolerance = 1.2;
constexpr int LargestReducedScale = 5;
// A map growing past this share of what its part covers is about to need
// the next one.
constexpr double LookAhead = 1.1;
// The cache holds decoded pixels worth this many windows, and at least this
// many pixels for small windows. In a full-HD window that is room for the
// half-size part and the 5/8 one decoded ahead of need.
constexpr double WindowsCached = 2.25;
constexpr qint64 SmallestBudget = 1 << 20;
constexpr qint64 BytesPerPixel = 4;

qint64 area(const QSize &size) { return qint64(size.width()) * size.height(); }

} // namespace

PictureCache::PictureCache(Troubles troubles)
    : m_troubles(std::move(troubles))
{
}

PictureCache::~PictureCache()
{
    if (m_decoding.valid())
        m_decoding.wait();
}

void PictureCache::reset(const QByteArray &jpeg, const QSize &size)
{
    if (m_decoding.valid())
        m_decoding.wait();
    m_decoding = {};
    m_parts.clear();
    m_jpeg = jpeg;
    m_size = size;
}

void PictureCache::noteProblem(const DecodedPart &decoded)
{
    if (!decoded.problem.isEmpty() && m_troubles.decoding)
        m_troubles.decoding(decoded.problem, !decoded.image.isNull());
}

void PictureCache::decodeAhead(const QSizeF &target, const QSizeF &viewport)
{
    if (!isNull() && !m_decoding.valid() && !target.isEmpty())
        startDecoding(scaleFor(target), viewport);
}

QSize PictureCache::scaledSize(int scale) const
{
    // The decoder rounds partial pixels up.
    return QSize((m_size.width() * scale + FullScale - 1) / FullScale,
        (m_size.height() * scale + FullScale - 1) / FullScale);
}

int PictureCache::scaleFor(const QSizeF &target) const
{
    // 6/8 and 7/8 are left out: the decoder has no fast transform for them,
    // and the full size, cropped to what is on screen, decodes faster.
    for (int scale = 1; scale <= LargestReducedScale; ++scale) {
        const QSize size = scaledSize(scale);
        if (size.width() * Tolerance >= target.width()
            && size.height() * Tolerance >= target.height())
            return scale;
    }
    return FullScale;
}

QImage PictureCache::decode(int scale, const QRect &wanted, QRect *decoded) const
{
    DecodedPart part;
    if (!isNull())
        part = decodeJpeg(m_jpeg, scale, wanted);
    if (decoded)
        *decoded = part.area;
    return part.image;
}

qint64 PictureCache::cacheBudget(const QSizeF &viewport) const
{
    const qint64 pixels = std::max(SmallestBudget,
        qint64(WindowsCached * std::max(0.0, viewport.width()) * std::max(0.0, viewport.height())));
    return pixels * BytesPerPixel;
}

qint64 PictureCache::cachedBytes() const
{
    qint64 bytes = 0;
    for (const Part &part : m_parts)
        bytes += part.image.sizeInBytes();
    return bytes;
}

QRect PictureCache::neededArea(int scale, const QRectF &target, const QRectF &viewport) const
{
    const QRectF visible = target.intersected(viewport);
    const QSize whole = scaledSize(scale);
    // Part pixels per screen pixel; the part's pixels are exactly scale/8 of
    // the picture's, the last row and column possibly reaching past its edge.
    const double kx = m_size.width() * scale / double(FullScale) / target.width();
    const double ky = m_size.height() * scale / double(FullScale) / target.height();
    // One pixel more on each side gives smooth scaling its neighbours. The
    // ends are clamped before they become integers: a map moved or zoomed
    // very far must not overflow them.
    const auto edge = [](double partPixels, int size) {
        return int(std::clamp(partPixels, 0.0, double(size)));
    };
    const int x0 = edge(std::floor((visible.left() - target.left()) * kx) - 1, whole.width());
    const int y0 = edge(std::floor((visible.top() - target.top()) * ky) - 1, whole.height());
    const int x1 = edge(std::ceil((visible.right() - target.left()) * kx) + 1, whole.width());
    const int y1 = edge(std::ceil((visible.bottom() - target.top()) * ky) + 1, whole.height());
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void PictureCache::startDecoding(int scale, const QSizeF &viewport)
{
    // Only what fits beside the parts held, so that the budget holds even
    // while the decoding runs.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    if (cachedBytes() + jpegDecodedBytes(scale, whole) > cacheBudget(viewport))
        return;
    // The thread gets its own reference to the compressed bytes and never
    // sees this object.
    try {
        m_decoding = WorkerPool::startAlone(
            [jpeg = m_jpeg, scale, whole] { return decodeJpeg(jpeg, scale, whole); });
        m_decodingScale = scale;
    } catch (const std::system_error &e) {
        if (m_troubles.noThread)
            m_troubles.noThread(QString::fromLocal8Bit(e.what()));
    }
}

void PictureCache::takeDecoded(int scale, const QSizeF &viewport, bool wait)
{
    using namespace std::chrono_literals;
    if (!m_decoding.valid())
        return;
    // Waiting is worth it for the part the drawing needs: it is further on
    // than a new decoding would be.
    if (!wait && m_decodingScale != scale && m_decoding.wait_for(0s) != std::future_status::ready)
        return;
    DecodedPart decoded = m_decoding.get();
    noteProblem(decoded);
    if (decoded.image.isNull())
        return;
    m_parts.push_back({m_decodingScale, decoded.area, std::move(decoded.image)});
    const qint64 budget = cacheBudget(viewport);
    while (m_parts.size() > 1 && cachedBytes() > budget)
        m_parts.erase(m_parts.begin());
}

void PictureCache::lookAhead(int scale, const QSizeF &target, const QSizeF &viewport)
{
    const bool grew = !m_lastTarget.isEmpty()
        && (target.width() > m_lastTarget.width() || target.height() > m_lastTarget.height());
    m_lastTarget = target;
    if (!grew || m_decoding.valid() || scale >= LargestReducedScale)
        return;
    const QSize size = scaledSize(scale);
    if (target.width() * LookAhead <= size.width() * Tolerance
        && target.height() * LookAhead <= size.height() * Tolerance)
        return;
    const QRect next(QPoint(0, 0), scaledSize(scale + 1));
    for (const Part &part : m_parts) {
        if (part.scale == scale + 1 && part.area.contains(next))
            return;
    }
    startDecoding(scale + 1, viewport);
}

const PictureCache::Part *PictureCache::partCovering(
    int scale, const QRect &needed, const QSizeF &viewport)
{
    takeDecoded(scale, viewport, false);
    for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
        if (it->scale == scale && it->area.contains(needed)) {
            std::rotate(it, it + 1, m_parts.end());
            return &m_parts.back();
        }
    }

    // A decoding still running on the other thread is finished first, so
    // that its part counts against the budget below.
    takeDecoded(scale, viewport, true);

    // Decode a margin around what is visible, so that the next moves of the
    // map are drawn from the same part.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    const int mx = std::max(32, needed.width() / 4);
    const int my = std::max(32, needed.height() / 4);
    QRect wanted = needed.adjusted(-mx, -my, mx, my).intersected(whole);
    if (area(wanted.size()) >= WholePartShare * area(whole.size()))
        wanted = whole;
    const qint64 budget = cacheBudget(viewport);
    if (jpegDecodedBytes(scale, wanted) > budget)
        wanted = needed;

    // Make room first, so that old and new parts never add up past the budget.
    qint64 held = cachedBytes();
    const qint64 coming = jpegDecodedBytes(scale, wanted);
    while (!m_parts.empty() && held + coming > budget) {
        held -= m_parts.front().image.sizeInBytes();
        m_parts.erase(m_parts.begin());
    }

    DecodedPart decoded = decodeJpeg(m_jpeg, scale, wanted);
    noteProblem(decoded);
    if (decoded.image.isNull())
        return nullptr;
    m_parts.push_back({scale, decoded.area, std::move(decoded.image)});
    return &m_parts.back();
}

void PictureCache::drawPart(
    QPainter &painter, const Part &part, const QRectF &target, const QRectF &exposed) const
{
    const QRectF visible = exposed.intersected(target);
    if (visible.isEmpty())
        return;
    // Screen pixels per part pixel, and the part's exact extent.
    const double extentX = m_size.width() * part.scale / double(FullScale);
    const double extentY = m_size.height() * part.scale / double(FullScale);
    const double kx = target.width() / extentX;
    const double ky = target.height() / extentY;

    const QRect &area = part.area;
    const double x0 =
        std::max<double>(area.left(), std::floor((visible.left() - target.left()) / kx) - 1);
    const double y0 =
        std::max<double>(area.top(), std::floor((visible.top() - target.top()) / ky) - 1);
    const double x1 = std::min(
        {double(area.right() + 1), extentX, std::ceil((visible.right() - target.left()) / kx) + 1});
    const double y1 = std::min({double(area.bottom() + 1), extentY,
        std::ceil((visible.bottom() - target.top()) / ky) + 1});
    if (x1 <= x0 || y1 <= y0)
        return;
    const QRectF source(x0 - area.left(), y0 - area.top(), x1 - x0, y1 - y0);
    const QRectF destination(
        target.left() + x0 * kx, target.top() + y0 * ky, (x1 - x0) * kx, (y1 - y0) * ky);
    painter.drawImage(destination, part.image, source);
}

bool PictureCache::draw(QPainter &painter, const QRectF &target, const QRectF &viewport,
    qreal ratio, const QRegion &exposed)
{
    // Parts are chosen by the device pixels they will cover, so that a
    // high-resolution screen gets a part with as many pixels as it shows.
    const QSizeF deviceTarget = target.size() * ratio;
    const QSizeF deviceViewport = viewport.size() * ratio;
    const int scale = scaleFor(deviceTarget);
    const Part *part = partCovering(scale, neededArea(scale, target, viewport), deviceViewport);
    if (!part)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    forExposedRects(exposed, [&](const QRect &r) { drawPart(painter, *part, target, r); });
    painter.restore();
    lookAhead(scale, deviceTarget, deviceViewport);
    return true;
}

} // namespace Veltrana
