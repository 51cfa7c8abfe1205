#include "mappicture.h"

#include <QFile>
#include <QPainter>
#include <QRegion>
#include <QResource>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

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

struct DecoderErrors {
    jpeg_error_mgr manager;
    std::jmp_buf failed;
};

[[noreturn]] void abandonDecoding(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<DecoderErrors *>(info->err)->failed, 1);
}

// Warnings (such as a truncated file) are not fatal: what decodes is drawn.
void ignoreMessage(j_common_ptr) { }

void releasePixels(void *pixels) { std::free(pixels); }

qint64 area(const QSize &size) { return qint64(size.width()) * size.height(); }

// The most memory decoding part can take: the decoder widens it to its block
// grid (at most four blocks of colour samples) and by one column a side.
qint64 decodedBytes(int scale, const QRect &part)
{
    const int widening = 2 * (4 * scale + 1);
    return qint64(part.width() + widening) * part.height() * BytesPerPixel;
}

} // namespace

MapPicture::~MapPicture()
{
    if (m_prepared.valid())
        m_prepared.wait();
}

bool MapPicture::load(const QString &path)
{
    if (m_prepared.valid())
        m_prepared.wait();
    m_prepared = {};
    m_copies.clear();
    m_sourceSize = QSize();
    m_data.clear();

    if (path.startsWith(QLatin1Char(':'))) {
        // Built-in pictures are read in place, without a copy.
        const QResource resource(path);
        if (!resource.isValid())
            return false;
        m_data = resource.uncompressedData();
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_data = file.readAll();
    }

    jpeg_decompress_struct info;
    DecoderErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = abandonDecoding;
    errors.manager.output_message = ignoreMessage;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        m_data.clear();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(m_data.constData()),
        static_cast<unsigned long>(m_data.size()));
    jpeg_read_header(&info, TRUE);
    m_sourceSize = QSize(int(info.image_width), int(info.image_height));
    jpeg_destroy_decompress(&info);
    if (m_sourceSize.isEmpty())
        m_data.clear();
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

QImage MapPicture::decode(int scale, const QRect &wanted, QRect *decoded) const
{
    if (decoded)
        *decoded = QRect();
    if (isNull() || scale < 1 || scale > FullScale)
        return {};
    const QRect part = wanted.intersected(QRect(QPoint(0, 0), scaledSize(scale)));
    if (part.isEmpty())
        return {};

    // libjpeg reports errors by jumping back here, past no destructor: the
    // pixels are plain malloc'ed memory until the decoder is done with them.
    jpeg_decompress_struct info;
    DecoderErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = abandonDecoding;
    errors.manager.output_message = ignoreMessage;
    uchar *volatile pixels = nullptr;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&info);
        std::free(pixels);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(m_data.constData()),
        static_cast<unsigned long>(m_data.size()));
    jpeg_read_header(&info, TRUE);
    info.scale_num = unsigned(scale);
    info.scale_denom = FullScale;
    info.out_color_space = PixelLayout;
    jpeg_start_decompress(&info);

    // Columns outside the part are neither transformed nor converted; rows
    // above it are only entropy-decoded. Smooth upsampling of subsampled
    // colour needs each pixel's neighbours, so one more column is decoded on
    // each side and not kept.
    const int fullWidth = int(info.output_width);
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
        return {};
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
    if (decoded)
        *decoded = QRect(first, part.y(), end - first, part.height());
    return QImage(pixels + size_t(first - int(left)) * 4, end - first, part.height(),
        qsizetype(stride), QImage::Format_RGB32, releasePixels, pixels);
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
    if (!isNull() && !m_prepared.valid() && !target.isEmpty())
        prepareCopy(scaleFor(target), viewport);
}

void MapPicture::prepareCopy(int scale, const QSizeF &viewport)
{
    // Only what fits beside the copies held, so that the budget holds even
    // while the decoding runs.
    const QRect whole(QPoint(0, 0), scaledSize(scale));
    if (cachedBytes() + decodedBytes(scale, whole) > cacheBudget(viewport))
        return;
    m_preparedScale = scale;
    m_prepared = std::async(std::launch::async, [this, scale, whole] {
        Copy copy;
        copy.scale = scale;
        copy.image = decode(scale, whole, &copy.area);
        return copy;
    });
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
    Copy copy = m_prepared.get();
    if (copy.image.isNull())
        return;
    m_copies.push_back(std::move(copy));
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

    Copy copy;
    copy.scale = scale;
    copy.image = decode(scale, part, &copy.area);
    if (copy.image.isNull())
        return nullptr;
    m_copies.push_back(std::move(copy));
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

void MapPicture::draw(
    QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed)
{
    if (isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    if (!target.intersects(viewport))
        return;
    const int scale = scaleFor(target.size());
    const Copy *copy = copyCovering(scale, neededArea(scale, target, viewport), viewport.size());
    if (!copy)
        return;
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
    lookAhead(scale, target.size(), viewport.size());
}

} // namespace Veltrana
