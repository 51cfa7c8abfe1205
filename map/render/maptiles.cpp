// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/maptiles.h"

#include "map/render/mapdrawing.h"
#include "map/render/mapvectors.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace Veltrana {

// Pieces to draw, in rows that any thread may take one at a time: the
// painting thread and helpers, or a thread drawing ahead while the painting
// thread goes on and joins in once it needs them. Until done is set only the
// drawing threads touch the pieces; then the painting thread takes them.
struct MapTiles::Job {
    Level level;
    std::vector<Tile *> tiles; // in rows, left to right
    std::vector<std::pair<size_t, size_t>> runs; // [first, end) of tiles
    std::atomic<size_t> next {0};
    std::atomic<size_t> finished {0};
    std::atomic<bool> cancelled {false};
    std::atomic<bool> awaited {false}; // the painting thread is waiting for it
    std::atomic<bool> done {false};
    std::atomic<qint64> drawingNs {0}; // all threads' time on the rows drawn
    std::mutex mutex;
    std::condition_variable allDone;

    void plan();
    // Draws rows until none is left; true for the thread that ends the job.
    bool work();
    void wait();
};

void MapTiles::Job::plan()
{
    // Neighbours in a row are drawn together and cut apart afterwards: the
    // outlines cost as much to walk for a small piece as for a long strip.
    std::sort(tiles.begin(), tiles.end(), [](const Tile *a, const Tile *b) {
        return std::make_pair(a->index.y(), a->index.x())
            < std::make_pair(b->index.y(), b->index.x());
    });
    constexpr size_t LongestRun = 16;
    runs.clear();
    for (size_t k = 0; k < tiles.size(); ++k) {
        if (!runs.empty() && runs.back().second - runs.back().first < LongestRun
            && tiles[k - 1]->index + QPoint(1, 0) == tiles[k]->index)
            runs.back().second = k + 1;
        else
            runs.emplace_back(k, k + 1);
    }
    done = runs.empty();
}

bool MapTiles::Job::work()
{
    const QRectF target(level.phase, level.size);
    QImage strip;
    for (size_t r = next++; r < runs.size(); r = next++) {
        const auto [first, end] = runs[r];
        if (!cancelled) {
            QElapsedTimer timer;
            timer.start();
            const QRect area(
                tiles[first]->index * TileSize, QSize(int(end - first) * TileSize, TileSize));
            if (strip.width() < area.width())
                strip = QImage(int(runs.size() > 1 ? 16 : end - first) * TileSize, TileSize,
                    QImage::Format_RGB32);
            if (!target.contains(QRectF(area)))
                strip.fill(Qt::white);
            {
                QPainter painter(&strip);
                painter.translate(-QPointF(area.topLeft()));
                level.vectors->draw(painter, target, QRegion(area));
            }
            const uchar *source = strip.constBits();
            const qsizetype sourceLine = strip.bytesPerLine();
            for (size_t k = first; k < end; ++k) {
                QImage &image = tiles[k]->image;
                if (image.size() != QSize(TileSize, TileSize))
                    image = QImage(TileSize, TileSize, QImage::Format_RGB32);
                uchar *piece = image.bits();
                const qsizetype pieceLine = image.bytesPerLine();
                const qsizetype x = qsizetype(k - first) * TileSize * 4;
                for (int y = 0; y < TileSize; ++y) {
                    std::memcpy(
                        piece + y * pieceLine, source + y * sourceLine + x, size_t(TileSize) * 4);
                }
            }
            drawingNs += timer.nsecsElapsed();
        }
        if (++finished == runs.size()) {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
            allDone.notify_all();
            return true;
        }
    }
    return false;
}

void MapTiles::Job::wait()
{
    std::unique_lock<std::mutex> lock(mutex);
    allDone.wait(lock, [this] { return done.load(); });
}

namespace {

// The most old pieces are stretched (or shrunk) to stand in for new ones: a
// wheel notch's 1.2, with room for rounding.
constexpr double MostStretch = 1.25;

// out[x] = in[columns[x]] for x in [from, to).
void gather(quint32 *__restrict out, const quint32 *__restrict in, const int *__restrict columns,
    int from, int to)
{
    for (int x = from; x < to; ++x)
        out[x] = in[columns[x]];
}

int floorDiv(int v, int d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

QRect deviceRect(const QRect &r, qreal ratio)
{
    if (ratio == 1)
        return r;
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
        .toAlignedRect();
}

QPointF fraction(const QPointF &p)
{
    return QPointF(p.x() - std::floor(p.x()), p.y() - std::floor(p.y()));
}

// Device pixel of the grid's origin on screen, for a map starting at origin.
QPoint gridShift(const QPointF &origin, const QPointF &phase)
{
    return QPoint(qRound(origin.x() - phase.x()), qRound(origin.y() - phase.y()));
}

// The grid pieces covering r (device pixels, the grid's origin at shift).
QRect gridSpan(const QRect &r, const QPoint &shift, int tile)
{
    const QRect grid = r.translated(-shift);
    return QRect(QPoint(floorDiv(grid.left(), tile), floorDiv(grid.top(), tile)),
        QPoint(floorDiv(grid.right(), tile), floorDiv(grid.bottom(), tile)));
}

} // namespace

MapTiles::MapTiles()
    : m_pool(std::make_unique<QThreadPool>())
{
    // The thread that paints draws pieces as well.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

MapTiles::~MapTiles() { cancelJob(); }

void MapTiles::cancelJob()
{
    if (!m_job)
        return;
    // The rows not started are skipped here; those under way end first. The
    // images serve new pieces.
    m_job->cancelled = true;
    m_job->work();
    m_job->wait();
    for (auto &tile : m_job->level.tiles)
        m_spare.push_back(std::move(tile->image));
    m_job.reset();
}

void MapTiles::forgetLevel()
{
    for (auto &tile : m_level.tiles)
        m_spare.push_back(std::move(tile->image));
    m_level = Level();
}

void MapTiles::clear()
{
    m_deferred = Deferred();
    cancelJob();
    m_level = Level();
    m_spare.clear();
    m_standingIn = false;
}

qint64 MapTiles::bytes() const
{
    qint64 total = 0;
    for (const auto &tile : m_level.tiles)
        total += tile->image.sizeInBytes();
    if (m_job) {
        for (const auto &tile : m_job->level.tiles)
            total += tile->image.sizeInBytes();
    }
    for (const QImage &image : m_spare)
        total += image.sizeInBytes();
    return total;
}

int MapTiles::budget(const QSizeF &viewport)
{
    const int across = int(std::ceil(viewport.width() / TileSize)) + 1;
    const int down = int(std::ceil(viewport.height() / TileSize)) + 1;
    return std::max(4, across * down);
}

QImage MapTiles::takeImage()
{
    // Made here, on the painting thread, whatever thread draws into it, so
    // that the memory of forgotten pieces goes back where new ones are made.
    if (m_spare.empty())
        return QImage(TileSize, TileSize, QImage::Format_RGB32);
    QImage image = std::move(m_spare.back());
    m_spare.pop_back();
    return image;
}

void MapTiles::evict(int keep, quint64 now)
{
    std::vector<std::unique_ptr<Tile>> &tiles = m_level.tiles;
    if (int(tiles.size()) <= keep)
        return;
    // The least recently used first; never those of the paint under way.
    std::sort(
        tiles.begin(), tiles.end(), [](const auto &a, const auto &b) { return a->used > b->used; });
    while (int(tiles.size()) > keep && tiles.back()->used != now) {
        m_spare.push_back(std::move(tiles.back()->image));
        tiles.pop_back();
    }
    // Spare images only for the pieces a pan brings into view.
    if (int(m_spare.size()) > keep / 8)
        m_spare.resize(size_t(keep / 8));
}

void MapTiles::render(const std::shared_ptr<Job> &job)
{
    job->plan();
    job->awaited = true;
    // Only a free thread helps: one busy drawing ahead would keep this paint
    // waiting.
    for (int i = 1; i < int(job->runs.size()) && i <= m_pool->maxThreadCount(); ++i) {
        if (!m_pool->tryStart([job] { job->work(); }))
            break;
    }
    job->work();
    job->wait();
}

void MapTiles::shareWork(const std::function<void()> &work)
{
    // The helper may start late, when this thread has done everything: then
    // it finds the work closed and leaves at once.
    enum { Waiting, Working, Closed, Finished };
    struct Helper {
        std::atomic<int> state {Waiting};
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto helper = std::make_shared<Helper>();
    const bool started = m_pool->tryStart([helper, &work] {
        int expected = Waiting;
        if (!helper->state.compare_exchange_strong(expected, Working))
            return;
        work();
        const std::lock_guard<std::mutex> lock(helper->mutex);
        helper->state = Finished;
        helper->finished.notify_all();
    });
    work();
    int expected = Waiting;
    if (started && !helper->state.compare_exchange_strong(expected, Closed)) {
        std::unique_lock<std::mutex> lock(helper->mutex);
        helper->finished.wait(lock, [&] { return helper->state == Finished; });
    }
}

bool MapTiles::Block::take(const Level &level)
{
    span = QRect();
    for (const auto &tile : level.tiles)
        span |= QRect(tile->index, QSize(1, 1));
    if (qint64(span.width()) * span.height() != qint64(level.tiles.size()))
        return false;
    pieces.assign(size_t(span.width()) * size_t(span.height()), nullptr);
    for (const auto &tile : level.tiles) {
        const QPoint at = tile->index - span.topLeft();
        pieces[size_t(at.y()) * size_t(span.width()) + size_t(at.x())] = tile.get();
    }
    return true;
}

void MapTiles::startDeferredDrawing()
{
    const Deferred deferred = std::exchange(m_deferred, Deferred());
    if (!deferred.vectors || m_job || m_level.vectors != deferred.vectors)
        return;
    keepCoarseLevel();
    startJob(*deferred.vectors, deferred.size, deferred.origin, deferred.view);
    // Two sizes are held now, the coarse one and the new: nothing more.
    m_spare.clear();
}

void MapTiles::keepCoarseLevel()
{
    // Each pixel of the copy is the mean of a square of CoarseFactor by
    // CoarseFactor pixels of the old pieces; the old pieces' images then
    // serve the new size.
    if (m_level.scale != 1 || m_level.tiles.empty())
        return;
    const Level &old = m_level;
    Block block;
    if (!block.take(old))
        return;
    const QRect &span = block.span;
    constexpr int f = CoarseFactor;
    static_assert(f == 2 || f == 4, "a square of 4 or 16 pixels, summed without overflow");
    Level coarse;
    coarse.vectors = old.vectors;
    coarse.size = old.size / f;
    coarse.phase = old.phase / f;
    coarse.scale = f;
    const QRect valid(span.topLeft() * TileSize, span.size() * TileSize);
    coarse.valid = QRect(QPoint(-floorDiv(-valid.left(), f), -floorDiv(-valid.top(), f)),
        QPoint(floorDiv(valid.right() + 1, f) - 1, floorDiv(valid.bottom() + 1, f) - 1));
    for (int j = floorDiv(span.top(), f); j <= floorDiv(span.bottom(), f); ++j) {
        for (int i = floorDiv(span.left(), f); i <= floorDiv(span.right(), f); ++i) {
            auto tile = std::make_unique<Tile>();
            tile->index = QPoint(i, j);
            tile->image = QImage(TileSize, TileSize, QImage::Format_RGB32);
            coarse.tiles.push_back(std::move(tile));
        }
    }
    // A square of f by f old pieces makes one coarse piece; the pieces are
    // shared out with a free core.
    constexpr int across = TileSize / f; // coarse pixels an old piece gives
    std::atomic<size_t> next {0};
    shareWork([&] {
        for (size_t k = next++; k < coarse.tiles.size(); k = next++) {
            Tile &tile = *coarse.tiles[k];
            tile.image.fill(Qt::white);
            for (int y = 0; y < TileSize; ++y) {
                const int oy = f * (tile.index.y() * TileSize + y); // the first of f old rows
                const int row = floorDiv(oy, TileSize);
                const int line = oy - row * TileSize;
                auto *out = reinterpret_cast<quint32 *>(tile.image.scanLine(y));
                for (int c = 0; c < f; ++c) {
                    const Tile *from = block.at(f * tile.index.x() + c, row);
                    if (!from)
                        continue;
                    std::array<const quint32 *, f> in {};
                    for (int dy = 0; dy < f; ++dy) {
                        in[size_t(dy)] =
                            reinterpret_cast<const quint32 *>(from->image.constScanLine(line + dy));
                    }
                    for (int x = 0; x < across; ++x) {
                        // Red and blue, and green, summed in lanes of their own.
                        quint32 redBlue = 0, green = 0;
                        for (int dy = 0; dy < f; ++dy) {
                            const quint32 *p = in[size_t(dy)] + x * f;
                            for (int dx = 0; dx < f; ++dx) {
                                redBlue += p[dx] & 0x00ff00ffU;
                                green += (p[dx] >> 8) & 0x00ff00ffU;
                            }
                        }
                        constexpr int shift = f == 4 ? 4 : 2; // log2 of f * f
                        out[c * across + x] = 0xff000000U | ((redBlue >> shift) & 0x00ff00ffU)
                            | (((green >> shift) & 0x000000ffU) << 8);
                    }
                }
            }
        }
    });
    forgetLevel();
    m_level = std::move(coarse);
}

void MapTiles::startJob(
    const MapVectors &vectors, const QSizeF &size, const QPointF &origin, const QRect &view)
{
    m_deferred = Deferred();
    // Pieces drawn ahead for a size already left are given up.
    cancelJob();
    auto job = std::make_shared<Job>();
    Level &level = job->level;
    level.vectors = &vectors;
    level.size = size;
    level.phase = fraction(origin);
    const QPoint shift = gridShift(origin, level.phase);
    const QRect map = QRectF(QPointF(shift) + level.phase, size).toAlignedRect().intersected(view);
    const QRect span = gridSpan(map, shift, TileSize);
    for (int j = span.top(); j <= span.bottom(); ++j) {
        for (int i = span.left(); i <= span.right(); ++i) {
            level.tiles.push_back(std::make_unique<Tile>());
            level.tiles.back()->index = QPoint(i, j);
            level.tiles.back()->image = takeImage();
            job->tiles.push_back(level.tiles.back().get());
        }
    }
    job->plan();
    m_job = job;
    const std::function<void()> ready = m_ready;
    m_pool->start([job, ready] {
        if (job->work() && !job->cancelled && !job->awaited && ready)
            ready();
    });
}

void MapTiles::finishJob(bool wait)
{
    if (!m_job)
        return;
    if (wait) {
        // The painting thread draws the rows still left itself.
        m_job->awaited = true;
        m_job->work();
        m_job->wait();
    }
    if (!m_job->done)
        return;
    if (!m_job->cancelled) {
        noteCost(*m_job);
        forgetLevel();
        m_level = std::move(m_job->level);
    }
    m_job.reset();
}

void MapTiles::noteCost(const Job &job)
{
    if (!job.tiles.empty())
        m_nsPerPixel = double(job.drawingNs) / (double(job.tiles.size()) * TileSize * TileSize);
}

void MapTiles::prepare(
    const MapVectors &vectors, const QRectF &target, const QRectF &viewport, qreal ratio)
{
    const QSizeF size = target.size() * ratio;
    const auto fits = [&](const Level &level) {
        return level.vectors == &vectors && level.size == size;
    };
    if (size.isEmpty() || !(ratio > 0) || fits(m_level) || (m_job && fits(m_job->level)))
        return;
    startJob(vectors, size, target.topLeft() * ratio, deviceRect(viewport.toAlignedRect(), ratio));
}

bool MapTiles::drawStandIn(QPainter &painter, const QPointF &origin, const QSizeF &size,
    const QRegion &area, QRegion &uncovered)
{
    // Where the old pieces land on the map of the new size: each piece is
    // stretched onto the device pixels between its edges there, rounded to
    // whole pixels, so that neighbours meet without a gap.
    const Level &old = m_level;
    const double kx = size.width() / old.size.width();
    const double ky = size.height() / old.size.height();
    // Where a pixel edge of the old pieces' grid lands on the device.
    const auto edgeX = [&](int p) { return qRound(origin.x() + (p - old.phase.x()) * kx); };
    const auto edgeY = [&](int p) { return qRound(origin.y() + (p - old.phase.y()) * ky); };
    // The old pieces must form a whole block, and its place on the new
    // map cover all that is exposed.
    Block block;
    if (!block.take(old))
        return false;
    const QRect &span = block.span;
    const QRect valid =
        old.valid.isValid() ? old.valid : QRect(span.topLeft() * TileSize, span.size() * TileSize);
    const QRect covered(QPoint(edgeX(valid.left()), edgeY(valid.top())),
        QPoint(edgeX(valid.right() + 1) - 1, edgeY(valid.bottom() + 1) - 1));
    // Beyond it (a zoom step moves the far end of an enlarged map by a
    // few pixels) the new size is drawn straight, as long as that is little.
    uncovered = area - QRegion(covered);
    qint64 missing = 0, all = 0;
    for (const QRect &r : uncovered)
        missing += qint64(r.width()) * r.height();
    for (const QRect &r : area)
        all += qint64(r.width()) * r.height();
    if (missing * 4 > all)
        return false;
    const QRegion shown = area & QRegion(covered);
    MapDrawing::Pixels pixels;
    if (!MapDrawing::pixelsOf(painter, pixels)) {
        // Each piece stretched onto the device by the painter.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QRect &r : shown) {
            painter.setClipRect(r);
            for (const auto &tile : old.tiles) {
                const QPoint corner = tile->index * TileSize;
                const QRect place(QPoint(edgeX(corner.x()), edgeY(corner.y())),
                    QPoint(edgeX(corner.x() + TileSize) - 1, edgeY(corner.y() + TileSize) - 1));
                if (place.intersects(r))
                    painter.drawImage(place, tile->image);
            }
        }
        painter.restore();
        return true;
    }
    // Written straight into the pixels, each from the old piece's pixel
    // under its centre: one pass, with the columns worked out once for all
    // rows, on two cores where one is free.
    // The pixel of the old pieces' block under a device pixel's centre.
    const auto sourceOf = [](int device, double start, double k, double phase, int low, int high,
                              int first) {
        const double s = std::floor((device + 0.5 - start) / k + phase);
        return int(std::clamp(s, double(low), double(high))) - first * TileSize;
    };
    struct Run {
        int from, to; // columns on the device, [from, to)
        int piece; // column of pieces
    };
    // The rows are shared out in bands between this thread and a free one.
    struct Part {
        QRect rect;
        std::vector<int> columns; // in the old piece, per device column
        std::vector<Run> runs;
    };
    std::vector<Part> parts;
    const QRegion written = shown & pixels.allowed;
    for (const QRect &r : written) {
        Part &part = parts.emplace_back();
        part.rect = r;
        part.columns.resize(size_t(r.width()));
        for (int x = 0; x < r.width(); ++x) {
            const int sx = sourceOf(r.left() + x, origin.x(), kx, old.phase.x(), valid.left(),
                valid.right(), span.left());
            part.columns[size_t(x)] = sx % TileSize;
            if (part.runs.empty() || part.runs.back().piece != sx / TileSize)
                part.runs.push_back({x, x + 1, sx / TileSize});
            else
                part.runs.back().to = x + 1;
        }
    }
    constexpr int BandRows = 64;
    std::vector<std::pair<size_t, int>> bands; // part, first row
    for (size_t k = 0; k < parts.size(); ++k) {
        for (int y = parts[k].rect.top(); y <= parts[k].rect.bottom(); y += BandRows)
            bands.emplace_back(k, y);
    }
    std::atomic<size_t> next {0};
    shareWork([&] {
        for (size_t b = next++; b < bands.size(); b = next++) {
            const Part &part = parts[bands[b].first];
            const QRect &r = part.rect;
            const int last = std::min(r.bottom(), bands[b].second + BandRows - 1);
            int previous = -1; // the source row of the row above
            for (int y = bands[b].second; y <= last; ++y) {
                const int sy = sourceOf(
                    y, origin.y(), ky, old.phase.y(), valid.top(), valid.bottom(), span.top());
                auto *out = reinterpret_cast<quint32 *>(
                                pixels.bits + qsizetype(y + pixels.shift.y()) * pixels.stride)
                    + r.left() + pixels.shift.x();
                if (sy == previous) {
                    // An enlarged row shown twice.
                    std::memcpy(out, reinterpret_cast<const uchar *>(out) - pixels.stride,
                        size_t(r.width()) * 4);
                    continue;
                }
                previous = sy;
                const Tile *const *row = block.row(sy / TileSize);
                for (const Run &run : part.runs) {
                    gather(out,
                        reinterpret_cast<const quint32 *>(
                            row[run.piece]->image.constScanLine(sy % TileSize)),
                        part.columns.data(), run.from, run.to);
                }
            }
        }
    });
    return true;
}

void MapTiles::drawStraight(
    QPainter &painter, const MapVectors &vectors, const QRectF &target, const QRegion &exposed)
{
    // Two painters, each on its own band of the device's pixels, where the
    // painter draws onto an image at a whole device pixel ratio, so that
    // both bands lie on whole pixels of the painter's coordinates too.
    const qreal ratio = MapDrawing::deviceRatio(painter);
    const int whole = int(ratio);
    MapDrawing::Pixels pixels;
    bool direct = whole >= 1 && whole == ratio;
    if (direct) {
        painter.save();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        direct = MapDrawing::pixelsOf(painter, pixels);
        painter.restore();
    }
    QRegion area;
    if (direct) {
        for (const QRect &r : exposed)
            area += deviceRect(r, ratio);
        area &= pixels.allowed;
        for (const QRect &r : area) {
            if (r.x() % whole != 0 || r.y() % whole != 0 || r.width() % whole != 0
                || r.height() % whole != 0)
                direct = false; // not whole pixels of the painter's coordinates
        }
    }
    const QRect bounds = area.boundingRect();
    constexpr qint64 WorthSharing = 512 * 512;
    if (!direct || qint64(bounds.width()) * bounds.height() < WorthSharing || bounds.top() < 0
        || bounds.left() < 0) {
        vectors.draw(painter, target, exposed);
        return;
    }
    const int middle = (bounds.top() + bounds.height() / 2) / whole * whole;
    const std::array<std::pair<int, int>, 2> bands {
        {{bounds.top(), middle}, {middle, bounds.bottom() + 1}}};
    std::atomic<size_t> next {0};
    shareWork([&] {
        for (size_t b = next++; b < bands.size(); b = next++) {
            const auto [top, end] = bands[b];
            const QRegion part = area & QRect(0, top, bounds.right() + 1, end - top);
            if (part.isEmpty())
                continue;
            const int first = top / whole * whole;
            QImage band(pixels.bits + qsizetype(first + pixels.shift.y()) * pixels.stride
                    + qsizetype(pixels.shift.x()) * 4,
                bounds.right() + 1, end - first, pixels.stride, pixels.format);
            band.setDevicePixelRatio(ratio);
            QRegion logical;
            for (const QRect &r : part) {
                logical +=
                    QRect(r.x() / whole, r.y() / whole, r.width() / whole, r.height() / whole);
            }
            QPainter bandPainter(&band);
            bandPainter.translate(0, -first / whole);
            bandPainter.setClipRegion(logical);
            vectors.draw(bandPainter, target, logical);
        }
    });
}

void MapTiles::draw(QPainter &painter, const MapVectors &vectors, const QRectF &target,
    const QRectF &viewport, const QRegion &exposed)
{
    m_lastDrawn = 0;
    m_standingIn = false;
    // Anything but another stand-in draws the map's size itself.
    m_deferred = Deferred();
    const qreal ratio = MapDrawing::deviceRatio(painter);
    if (!painter.worldTransform().isIdentity() || !(ratio > 0)) {
        // Pieces are kept in device pixels of an untransformed painter.
        vectors.draw(painter, target, exposed);
        return;
    }
    const QSizeF size = target.size() * ratio;
    const QPointF origin = target.topLeft() * ratio;
    const QRect view = deviceRect(viewport.toAlignedRect(), ratio);

    // Where the outlines are sparse (the map enlarged a few times past
    // them), drawing them straight on two cores costs about as much as
    // copying a window of pieces: then none are kept.
    const QSize source = vectors.sourceSize();
    if (!source.isEmpty() && size.width() >= m_straightFrom * source.width()
        && size.height() >= m_straightFrom * source.height()) {
        cancelJob();
        forgetLevel();
        m_spare.clear();
        drawStraight(painter, vectors, target, exposed);
        return;
    }

    // Pieces drawn ahead are taken once they are all done.
    if (m_job && m_job->done)
        finishJob(false);
    const auto isCurrent = [&] {
        return m_level.vectors == &vectors && m_level.scale == 1 && m_level.size == size;
    };
    const bool jobFits = m_job && m_job->level.vectors == &vectors && m_job->level.size == size;
    if (!isCurrent() && jobFits && m_level.tiles.empty())
        finishJob(true); // nothing to stand in meanwhile
    const bool current = isCurrent();
    // Pieces drawn ahead for a size the map has already left (a zoom step
    // taken back) are given up without waiting: the rows not started are
    // skipped, which frees the other cores at once.
    if (current && m_job && !jobFits)
        m_job->cancelled = true;
    const QRect map = QRectF(origin, size).toAlignedRect().intersected(view);
    QRegion area;
    for (const QRect &r : exposed)
        area += deviceRect(r, ratio);
    area &= map;
    if (area.isEmpty())
        return;

    painter.save();
    // Device pixels, one to one.
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    // Drawing the new size at once is quick enough where the map is sparse
    // or the window small: then no stand-in is shown.
    const int threads = 1 + m_pool->maxThreadCount();
    const double estimate =
        m_nsPerPixel * double(budget(view.size())) * TileSize * TileSize / 1e6 / double(threads);
    // Only a zoom step's worth of stretching stands in: pieces stretched
    // further would look coarse (a jump straight to another size is drawn at
    // once).
    const auto near = [](double k) { return k >= 1 / MostStretch && k <= MostStretch; };
    const QSizeF levelSize = m_level.size * m_level.scale; // in device pixels
    const bool nearSize = !levelSize.isEmpty() && near(size.width() / levelSize.width())
        && near(size.height() / levelSize.height());
    if (!current && nearSize && estimate >= m_quickDrawMs) {
        QRegion uncovered;
        if (m_level.vectors == &vectors && !m_level.tiles.empty()
            && drawStandIn(painter, origin, size, area, uncovered)) {
            m_standingIn = true;
            // A drawing ahead already under way is finished first, so that
            // during a run of commands the stand-in is never far behind;
            // its repaint starts the next one.
            if (!m_job)
                m_deferred = {&vectors, size, origin, view};
            painter.restore();
            if (!uncovered.isEmpty()) {
                QRegion logical;
                for (const QRect &r : uncovered) {
                    logical +=
                        QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio)
                            .toAlignedRect();
                }
                painter.save();
                painter.setClipRegion(logical, Qt::IntersectClip);
                vectors.draw(painter, target, logical);
                painter.restore();
            }
            return;
        }
    }
    if (!current) {
        if (jobFits)
            finishJob(true); // nothing stands in: the pieces drawn ahead are awaited
        else
            cancelJob();
        if (!isCurrent()) {
            forgetLevel();
            m_level.vectors = &vectors;
            m_level.size = size;
            m_level.phase = fraction(origin);
        }
    }
    const QPoint shift = gridShift(origin, m_level.phase);

    // The pieces the exposed area needs, found or made.
    const quint64 now = ++m_paints;
    std::vector<Tile *> needed;
    std::vector<Tile *> missing;
    MapDrawing::forExposedRects(area, [&](const QRect &r) {
        const QRect span = gridSpan(r, shift, TileSize);
        for (int j = span.top(); j <= span.bottom(); ++j) {
            for (int i = span.left(); i <= span.right(); ++i) {
                const QPoint index(i, j);
                const auto found = std::find_if(m_level.tiles.begin(), m_level.tiles.end(),
                    [&](const auto &tile) { return tile->index == index; });
                Tile *tile = nullptr;
                if (found != m_level.tiles.end()) {
                    tile = found->get();
                } else {
                    m_level.tiles.push_back(std::make_unique<Tile>());
                    tile = m_level.tiles.back().get();
                    tile->index = index;
                    tile->image = takeImage();
                    missing.push_back(tile);
                }
                if (tile->used != now) {
                    tile->used = now;
                    needed.push_back(tile);
                }
            }
        }
    });
    if (!missing.empty()) {
        auto job = std::make_shared<Job>();
        job->level.vectors = m_level.vectors;
        job->level.size = m_level.size;
        job->level.phase = m_level.phase;
        job->tiles = missing;
        render(job);
        noteCost(*job);
    }
    m_lastDrawn = int(missing.size());

    MapDrawing::Pixels pixels;
    if (MapDrawing::pixelsOf(painter, pixels)) {
        // Copied straight into the pixels, on two cores where a whole
        // window's worth is copied and one is free.
        struct Copy {
            const Tile *tile;
            QRect part; // device pixels
        };
        std::vector<Copy> copies;
        qint64 total = 0;
        const QRegion written = area & pixels.allowed;
        for (const Tile *tile : needed) {
            const QRect place(shift + tile->index * TileSize, QSize(TileSize, TileSize));
            for (const QRect &r : written) {
                const QRect part = place.intersected(r);
                if (!part.isEmpty()) {
                    copies.push_back({tile, part});
                    total += qint64(part.width()) * part.height();
                }
            }
        }
        std::atomic<size_t> next {0};
        const auto copy = [&] {
            for (size_t k = next++; k < copies.size(); k = next++) {
                const QRect &part = copies[k].part;
                const QImage &image = copies[k].tile->image;
                const QPoint from = part.topLeft() - shift - copies[k].tile->index * TileSize;
                for (int y = 0; y < part.height(); ++y) {
                    std::memcpy(pixels.bits
                            + qsizetype(part.top() + y + pixels.shift.y()) * pixels.stride
                            + qsizetype(part.left() + pixels.shift.x()) * 4,
                        image.constScanLine(from.y() + y) + qsizetype(from.x()) * 4,
                        size_t(part.width()) * 4);
                }
            }
        };
        constexpr qint64 WorthSharing = 512 * 512;
        if (total >= WorthSharing)
            shareWork(copy);
        else
            copy();
    } else {
        for (const Tile *tile : needed) {
            const QRect place(shift + tile->index * TileSize, QSize(TileSize, TileSize));
            for (const QRect &r : area) {
                const QRect part = place.intersected(r);
                if (!part.isEmpty()) {
                    painter.drawImage(
                        part.topLeft(), tile->image, part.translated(-place.topLeft()));
                }
            }
        }
    }
    painter.restore();
    evict(std::max(budget(view.size()), int(needed.size())), now);
}

} // namespace Veltrana
