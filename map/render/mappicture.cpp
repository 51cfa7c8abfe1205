// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/mappicture.h"

#include "map/render/mapdrawing.h"

#include <QFileInfo>
#include <QPainter>
#include <QRegion>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

namespace Veltrana {

namespace {

// A copy at least this share of the whole picture is decoded whole, so that
// moving the map never has to decode it again.
constexpr double WholeCopyShare = 0.6;
// Drawing may enlarge a copy by up to a fifth before the next larger scale
// is decoded. That hardly shows, and it lets the half-size copy, which
// decodes in less than half the time of the 5/8 one, serve a full-HD window.
constexpr double Tolerance = 1.2;
constexpr int LargestReducedScale = 5;
// A map growing past this share of what its copy covers is about to need
// the next one.
constexpr double LookAhead = 1.1;
// The cache holds decoded pixels worth this many windows, and at least this
// many pixels for small windows. In a full-HD window that is room for the
// half-size copy and the 5/8 one decoded ahead of need.
constexpr double WindowsCached = 2.25;
constexpr qint64 SmallestBudget = 1 << 20;
constexpr qint64 BytesPerPixel = 4;

qint64 area(const QSize &size) { return qint64(size.width()) * size.height(); }

// Where the outlines of a picture are kept: beside it, under the same name
// ending in .vec. Empty when there are none.
QString vectorTwin(const QString &picture)
{
    const QFileInfo info(picture);
    const QString twin =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".vec");
    return QFileInfo::exists(twin) ? twin : QString();
}

} // namespace

MapPicture::~MapPicture()
{
    if (m_prepared.valid())
        m_prepared.wait();
}

void MapPicture::warnOnce(Warning warning, const QString &text)
{
    if (m_warned & warning)
        return;
    m_warned |= warning;
    qWarning().noquote() << text;
}

QString MapPicture::fallback() const
{
    return hasVectors() ? QStringLiteral("the map is drawn from its outlines")
                        : QStringLiteral("the map shows white ground");
}

void MapPicture::noteProblem(const QString &problem, bool decoded)
{
    if (problem.isEmpty())
        return;
    warnOnce(DecodeFailed,
        decoded
            ? QStringLiteral("The map picture %1 is damaged (%2); drawing what could be decoded")
                  .arg(m_path, problem)
            : QStringLiteral("The map picture %1 cannot be decoded (%2); %3")
                  .arg(m_path, problem, fallback()));
}

bool MapPicture::load(const QString &path)
{
    if (m_prepared.valid())
        m_prepared.wait();
    m_prepared = {};
    m_copies.clear();
    m_sourceSize = QSize();
    m_data.clear();
    m_path = path;
    m_tiles.clear();
    m_vectors.reset();
    m_vectorPath = vectorTwin(path);
    m_lastSource = Source::None;
    m_warned = 0;

    QString problem;
    MapDrawing::readData(path, m_data, problem);
    if (problem.isEmpty())
        m_sourceSize = jpegSize(m_data, problem);
    if (m_sourceSize.isEmpty()) {
        m_data.clear();
        warnOnce(LoadFailed,
            QStringLiteral("The map picture %1 cannot be read (%2); %3")
                .arg(path, problem, fallback()));
    }
    return !isNull();
}

QSize MapPicture::scaledSize(int scale) const
{
    // The decoder rounds partial pixels up.
    return QSize((m_sourceSize.width() * scale + FullScale - 1) / FullScale,
        (m_sourceSize.height() * scale + FullScale - 1) / FullScale);
}

int MapPicture::scaleFor(const QSizeF &target) const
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

MapPicture::Source MapPicture::sourceFor(const QSizeF &deviceSize) const
{
    // Rounding in the map's rectangle must not tip a map shown at exactly
    // the picture's size over to the outlines.
    constexpr double Slack = 1e-3;
    const bool enlarged = deviceSize.width() > m_sourceSize.width() + Slack
        || deviceSize.height() > m_sourceSize.height() + Slack;
    if (!isNull() && (!enlarged || !hasVectors()))
        return Source::Picture;
    return hasVectors() ? Source::Vectors : Source::Ground;
}

QImage MapPicture::decode(int scale, const QRect &wanted, QRect *decoded) const
{
    DecodedPart part;
    if (!isNull())
        part = decodeJpeg(m_data, scale, wanted);
    if (decoded)
        *decoded = part.area;
    return part.image;
}

qint64 MapPicture::cacheBudget(const QSizeF &viewport) const
{
    const qint64 pixels = std::max(SmallestBudget,
        qint64(WindowsCached * std::max(0.0, viewport.width()) * std::max(0.0, viewport.height())));
    return pixels * BytesPerPixel;
}

qint64 MapPicture::cachedBytes() const
{
    qint64 bytes = 0;
    for (const Copy &copy : m_copies)
        bytes += copy.image.sizeInBytes();
    return bytes;
}

QRect MapPicture::neededArea(int scale, const QRectF &target, const QRectF &viewport) const
{
    const QRectF visible = target.intersected(viewport);
    const QSize whole = scaledSize(scale);
    // Copy pixels per screen pixel; the copy's pixels are exactly scale/8 of
    // the picture's, the last row and column possibly reaching past its edge.
    const double kx = m_sourceSize.width() * scale / double(FullScale) / target.width();
    const double ky = m_sourceSize.height() * scale / double(FullScale) / target.height();
    // One pixel more on each side gives smooth scaling its neighbours. The
    // ends are clamped before they become integers: a map moved or zoomed
    // very far must not overflow them.
    const auto edge = [](double copyPixels, int size) {
        return int(std::clamp(copyPixels, 0.0, double(size)));
    };
    const int x0 = edge(std::floor((visible.left() - target.left()) * kx) - 1, whole.width());
    const int y0 = edge(std::floor((visible.top() - target.top()) * ky) - 1, whole.height());
    const int x1 = edge(std::ceil((visible.right() - target.left()) * kx) + 1, whole.width());
    const int y1 = edge(std::ceil((visible.bottom() - target.top()) * ky) + 1, whole.height());
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void MapPicture::prepare(const QSizeF &target, const QSizeF &viewport)
{
    // A map drawn from the outlines needs no copy.
    if (!isNull() && !m_prepared.valid() && !target.isEmpty()
        && sourceFor(target) == Source::Picture)
        prepareCopy(scaleFor(target), viewport);
}

void MapPicture::prepareOutlines(const QRectF &target, const QRectF &viewport, qreal ratio)
{
    if (target.isEmpty() || sourceFor(target.size() * ratio) != Source::Vectors)
        return;
    if (const MapVectors *outlines = vectors())
        m_tiles.prepare(*outlines, target, viewport, ratio);
}

void MapPicture::prepareCopy(int scale, const QSizeF &viewport)
{
    // Only what fits beside the copies held, so that the budget holds even
    // while the decoding runs.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    if (cachedBytes() + jpegDecodedBytes(scale, whole) > cacheBudget(viewport))
        return;
    // The thread gets its own reference to the compressed bytes and never
    // sees this object.
    try {
        m_prepared = std::async(std::launch::async, decodeJpeg, m_data, scale, whole);
        m_preparedScale = scale;
    } catch (const std::system_error &e) {
        warnOnce(NoThread,
            QStringLiteral("Cannot start a thread to decode the map picture ahead (%1); it is "
                           "decoded when drawn instead")
                .arg(QString::fromLocal8Bit(e.what())));
    }
}

void MapPicture::takePrepared(int scale, const QSizeF &viewport, bool wait)
{
    using namespace std::chrono_literals;
    if (!m_prepared.valid())
        return;
    // Waiting is worth it for the copy the drawing needs: it is further on
    // than a new decoding would be.
    if (!wait && m_preparedScale != scale && m_prepared.wait_for(0s) != std::future_status::ready)
        return;
    DecodedPart part = m_prepared.get();
    noteProblem(part.problem, !part.image.isNull());
    if (part.image.isNull())
        return;
    m_copies.push_back({m_preparedScale, part.area, std::move(part.image)});
    const qint64 budget = cacheBudget(viewport);
    while (m_copies.size() > 1 && cachedBytes() > budget)
        m_copies.erase(m_copies.begin());
}

void MapPicture::lookAhead(int scale, const QSizeF &target, const QSizeF &viewport)
{
    const bool grew = !m_lastTarget.isEmpty()
        && (target.width() > m_lastTarget.width() || target.height() > m_lastTarget.height());
    m_lastTarget = target;
    if (!grew || m_prepared.valid() || scale >= LargestReducedScale)
        return;
    const QSize size = scaledSize(scale);
    if (target.width() * LookAhead <= size.width() * Tolerance
        && target.height() * LookAhead <= size.height() * Tolerance)
        return;
    const QRect next(QPoint(0, 0), scaledSize(scale + 1));
    for (const Copy &copy : m_copies) {
        if (copy.scale == scale + 1 && copy.area.contains(next))
            return;
    }
    prepareCopy(scale + 1, viewport);
}

const MapPicture::Copy *MapPicture::copyCovering(
    int scale, const QRect &needed, const QSizeF &viewport)
{
    takePrepared(scale, viewport, false);
    for (auto it = m_copies.begin(); it != m_copies.end(); ++it) {
        if (it->scale == scale && it->area.contains(needed)) {
            std::rotate(it, it + 1, m_copies.end());
            return &m_copies.back();
        }
    }

    // A decoding still running on the other thread is finished first, so
    // that its copy counts against the budget below.
    takePrepared(scale, viewport, true);

    // Decode a margin around what is visible, so that the next moves of the
    // map are drawn from the same copy.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    const int mx = std::max(32, needed.width() / 4);
    const int my = std::max(32, needed.height() / 4);
    QRect part = needed.adjusted(-mx, -my, mx, my).intersected(whole);
    if (area(part.size()) >= WholeCopyShare * area(whole.size()))
        part = whole;
    const qint64 budget = cacheBudget(viewport);
    if (jpegDecodedBytes(scale, part) > budget)
        part = needed;

    // Make room first, so that old and new copies never add up past the budget.
    qint64 held = cachedBytes();
    const qint64 coming = jpegDecodedBytes(scale, part);
    while (!m_copies.empty() && held + coming > budget) {
        held -= m_copies.front().image.sizeInBytes();
        m_copies.erase(m_copies.begin());
    }

    DecodedPart decoded = decodeJpeg(m_data, scale, part);
    noteProblem(decoded.problem, !decoded.image.isNull());
    if (decoded.image.isNull())
        return nullptr;
    m_copies.push_back({scale, decoded.area, std::move(decoded.image)});
    return &m_copies.back();
}

void MapPicture::drawPart(
    QPainter &painter, const Copy &copy, const QRectF &target, const QRectF &exposed) const
{
    const QRectF visible = exposed.intersected(target);
    if (visible.isEmpty())
        return;
    // Screen pixels per copy pixel, and the copy's exact extent.
    const double extentX = m_sourceSize.width() * copy.scale / double(FullScale);
    const double extentY = m_sourceSize.height() * copy.scale / double(FullScale);
    const double kx = target.width() / extentX;
    const double ky = target.height() / extentY;

    const QRect &area = copy.area;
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
    painter.drawImage(destination, copy.image, source);
}

const MapVectors *MapPicture::vectors()
{
    if (!m_vectors && !m_vectorPath.isEmpty()) {
        auto vectors = std::make_unique<MapVectors>();
        if (vectors->load(m_vectorPath)) {
            m_vectors = std::move(vectors);
        } else {
            warnOnce(VectorsFailed,
                QStringLiteral("The map outlines %1 cannot be read (%2); the picture is enlarged "
                               "instead")
                    .arg(m_vectorPath, vectors->errorString()));
        }
        m_vectorPath.clear();
    }
    return m_vectors.get();
}

bool MapPicture::drawPicture(QPainter &painter, const QRectF &target, const QRectF &viewport,
    qreal ratio, const QRegion &exposed)
{
    // Copies are chosen by the device pixels they will cover, so that a
    // high-resolution screen gets a copy with as many pixels as it shows.
    const QSizeF deviceTarget = target.size() * ratio;
    const QSizeF deviceViewport = viewport.size() * ratio;
    const int scale = scaleFor(deviceTarget);
    const Copy *copy = copyCovering(scale, neededArea(scale, target, viewport), deviceViewport);
    if (!copy)
        return false;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    MapDrawing::forExposedRects(
        exposed, [&](const QRect &r) { drawPart(painter, *copy, target, r); });
    painter.restore();
    lookAhead(scale, deviceTarget, deviceViewport);
    return true;
}

void MapPicture::draw(
    QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    if (target.width() <= 0 || target.height() <= 0 || !target.intersects(viewport))
        return;
    const qreal ratio = MapDrawing::deviceRatio(painter);
    Source source = sourceFor(target.size() * ratio);
    if (source == Source::Vectors) {
        if (const MapVectors *outlines = vectors()) {
            m_tiles.draw(painter, *outlines, target, viewport, exposed);
            m_lastSource = Source::Vectors;
            return;
        }
        source = isNull() ? Source::Ground : Source::Picture;
    }
    if (source == Source::Picture) {
        if (drawPicture(painter, target, viewport, ratio, exposed)) {
            m_tiles.clear();
            m_lastSource = Source::Picture;
            return;
        }
        // The picture could not be decoded.
        if (const MapVectors *outlines = vectors()) {
            m_tiles.draw(painter, *outlines, target, viewport, exposed);
            m_lastSource = Source::Vectors;
            return;
        }
    }
    for (const QRect &r : exposed)
        painter.fillRect(QRectF(r).intersected(target), Qt::white);
    m_lastSource = Source::Ground;
}

} // namespace Veltrana
