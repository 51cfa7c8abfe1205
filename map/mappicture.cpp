// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/mappicture.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QResource>
#include <QtDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <system_error>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#if !defined(JCS_ALPHA_EXTENSIONS)
#error "The map picture needs libjpeg-turbo (cropped decoding and 32-bit pixel output)"
#endif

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

// 0xffRRGGBB in memory, which is what QImage::Format_RGB32 holds.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE PixelLayout = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE PixelLayout = JCS_EXT_ARGB;
#endif

// The decoder's error handling: the first message is kept, and an error
// jumps back to the caller.
struct DecoderErrors {
    jpeg_error_mgr manager; // first, so that the decoder's pointer is ours
    std::jmp_buf failed;
    char message[JMSG_LENGTH_MAX] = {};
};

DecoderErrors *errorsOf(j_common_ptr info) { return reinterpret_cast<DecoderErrors *>(info->err); }

void keepMessage(j_common_ptr info)
{
    DecoderErrors *errors = errorsOf(info);
    if (!errors->message[0])
        (*info->err->format_message)(info, errors->message);
}

// An error's message replaces any warning before it.
[[noreturn]] void abandonDecoding(j_common_ptr info)
{
    (*info->err->format_message)(info, errorsOf(info)->message);
    std::longjmp(errorsOf(info)->failed, 1);
}

void watchErrors(jpeg_decompress_struct &info, DecoderErrors &errors)
{
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = abandonDecoding;
    // Warnings (such as a truncated file) are not fatal: what decodes is
    // drawn, and the first warning is kept to be reported.
    errors.manager.output_message = keepMessage;
}

void releasePixels(void *pixels) { std::free(pixels); }

qint64 area(const QSize &size) { return qint64(size.width()) * size.height(); }

// The most memory decoding part can take: the decoder widens it to its block
// grid (at most four blocks of colour samples) and by one column a side.
qint64 decodedBytes(int scale, const QRect &part)
{
    const int widening = 2 * (4 * scale + 1);
    return qint64(part.width() + widening) * part.height() * BytesPerPixel;
}

// The picture's size from its header; empty, with the reason, when the
// data holds no JPEG.
QSize jpegSize(const QByteArray &jpeg, QString &problem)
{
    jpeg_decompress_struct info;
    DecoderErrors errors;
    watchErrors(info, errors);
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        problem = QString::fromLatin1(errors.message);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const QSize size(int(info.image_width), int(info.image_height));
    jpeg_destroy_decompress(&info);
    if (size.isEmpty())
        problem = QStringLiteral("no picture in the data");
    return size;
}

qreal painterRatio(const QPainter &painter)
{
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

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

DecodedPart decodeJpeg(QByteArray jpeg, int scale, QRect wanted)
{
    DecodedPart result;
    if (scale < 1 || scale > MapPicture::FullScale) {
        result.problem = QStringLiteral("no such scale");
        return result;
    }

    // libjpeg reports errors by jumping back here, past no destructor: the
    // pixels are plain malloc'ed memory until the decoder is done with them.
    jpeg_decompress_struct info;
    DecoderErrors errors;
    watchErrors(info, errors);
    uchar *volatile pixels = nullptr;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        result.problem = QString::fromLatin1(errors.message);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()),
        static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(scale);
    info.scale_denom = MapPicture::FullScale;
    info.out_color_space = PixelLayout;
    jpeg_calc_output_dimensions(&info);
    const int fullWidth = int(info.output_width);
    const QRect part = wanted.intersected(QRect(0, 0, fullWidth, int(info.output_height)));
    if (part.isEmpty()) {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_start_decompress(&info);

    // Columns outside the part are neither transformed nor converted; rows
    // above it are only entropy-decoded. Smooth upsampling of subsampled
    // colour needs each pixel's neighbours, so one more column is decoded on
    // each side and not kept.
    JDIMENSION left = JDIMENSION(std::max(0, part.x() - 1));
    JDIMENSION width = JDIMENSION(std::min(fullWidth, part.right() + 2)) - left;
    if (int(width) < fullWidth)
        jpeg_crop_scanline(&info, &left, &width);
    else
        left = 0;
    const size_t stride = size_t(width) * 4;
    pixels = static_cast<uchar *>(std::malloc(stride * size_t(part.height())));
    if (!pixels) {
        jpeg_destroy_decompress(&info);
        result.problem = QStringLiteral("out of memory");
        return result;
    }
    if (part.y() > 0)
        jpeg_skip_scanlines(&info, JDIMENSION(part.y()));
    for (int row = 0; row < part.height(); ++row) {
        JSAMPROW line = pixels + size_t(row) * stride;
        jpeg_read_scanlines(&info, &line, 1);
    }
    if (info.output_scanline == info.output_height)
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);

    const int first = left > 0 ? int(left) + 1 : 0;
    const int end = int(left + width) < fullWidth ? int(left + width) - 1 : fullWidth;
    result.area = QRect(first, part.y(), end - first, part.height());
    result.image = QImage(pixels + size_t(first - int(left)) * 4, end - first, part.height(),
        qsizetype(stride), QImage::Format_RGB32, releasePixels, pixels);
    result.problem = QString::fromLatin1(errors.message);
    return result;
}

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
    m_vectors.reset();
    m_vectorPath = vectorTwin(path);
    m_lastSource = Source::None;
    m_warned = 0;

    QString problem;
    if (path.startsWith(QLatin1Char(':'))) {
        // Built-in pictures are read in place, without a copy.
        const QResource resource(path);
        if (resource.isValid())
            m_data = resource.uncompressedData();
        else
            problem = QStringLiteral("no such resource");
    } else {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_data = file.readAll();
        else
            problem = file.errorString();
    }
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

void MapPicture::prepareCopy(int scale, const QSizeF &viewport)
{
    // Only what fits beside the copies held, so that the budget holds even
    // while the decoding runs.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    if (cachedBytes() + decodedBytes(scale, whole) > cacheBudget(viewport))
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
    if (decodedBytes(scale, part) > budget)
        part = needed;

    // Make room first, so that old and new copies never add up past the budget.
    qint64 held = cachedBytes();
    const qint64 coming = decodedBytes(scale, part);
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
    // A few separate rectangles (a marker's old and new place) are cheaper
    // to draw one by one than their bounding box.
    constexpr int FewRects = 8;
    if (exposed.rectCount() <= FewRects) {
        for (const QRect &r : exposed)
            drawPart(painter, *copy, target, r);
    } else {
        drawPart(painter, *copy, target, exposed.boundingRect());
    }
    painter.restore();
    lookAhead(scale, deviceTarget, deviceViewport);
    return true;
}

void MapPicture::draw(
    QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    if (target.width() <= 0 || target.height() <= 0 || !target.intersects(viewport))
        return;
    const qreal ratio = painterRatio(painter);
    Source source = sourceFor(target.size() * ratio);
    if (source == Source::Vectors) {
        if (const MapVectors *outlines = vectors()) {
            outlines->draw(painter, target, exposed);
            m_lastSource = Source::Vectors;
            return;
        }
        source = isNull() ? Source::Ground : Source::Picture;
    }
    if (source == Source::Picture) {
        if (drawPicture(painter, target, viewport, ratio, exposed)) {
            m_lastSource = Source::Picture;
            return;
        }
        // The picture could not be decoded.
        if (const MapVectors *outlines = vectors()) {
            outlines->draw(painter, target, exposed);
            m_lastSource = Source::Vectors;
            return;
        }
    }
    for (const QRect &r : exposed)
        painter.fillRect(QRectF(r).intersected(target), Qt::white);
    m_lastSource = Source::Ground;
}

} // namespace Veltrana
