// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// A tile job (tilejob.h): planned on the GUI thread, drawn by any thread.

#include "map/render/tilejob.h"

#include "map/render/outlinepainter.h"
#include "map/render/tilegrid.h"
#include "map/render/workerpool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstring>

namespace Veltrana {

using TileGrid::TileSize;

const QEvent::Type TileJob::DrawnEvent::Type = QEvent::Type(QEvent::registerEventType());

void TileJob::plan()
{
    // Neighbours in a row are drawn together and cut apart afterwards: the
    // outlines cost as much to walk for a small tile as for a long strip.
    std::sort(tiles.begin(), tiles.end(), [](const Tile *a, const Tile *b) {
        return std::make_pair(a->index.y(), a->index.x())
            < std::make_pair(b->index.y(), b->index.x());
    });
    constexpr std::size_t LongestRun = 16;
    m_runs.clear();
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        if (!m_runs.empty() && m_runs.back().second - m_runs.back().first < LongestRun
            && tiles[k - 1]->index + QPoint(1, 0) == tiles[k]->index)
            m_runs.back().second = k + 1;
        else
            m_runs.emplace_back(k, k + 1);
    }
    m_done = m_runs.empty();
}

bool TileJob::work()
{
    QImage strip;
    for (std::size_t r = m_next++; r < m_runs.size(); r = m_next++) {
        if (!m_givenUp) {
            QElapsedTimer timer;
            timer.start();
            drawRun(m_runs[r].first, m_runs[r].second, strip);
            m_drawingNs += timer.nsecsElapsed();
        }
        if (++m_finished == m_runs.size()) {
            finish();
            return true;
        }
    }
    return false;
}

void TileJob::drawRun(std::size_t first, std::size_t end, QImage &strip) const
{
    // The run is drawn as one strip, then cut into its tiles.
    const QRectF target(set.phase, set.size);
    const QRect area(tiles[first]->index * TileSize, QSize(int(end - first) * TileSize, TileSize));
    if (strip.width() < area.width()) {
        strip = QImage(
            int(m_runs.size() > 1 ? 16 : end - first) * TileSize, TileSize, QImage::Format_RGB32);
    }
    if (!target.contains(QRectF(area)))
        strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        painter.translate(-QPointF(area.topLeft()));
        OutlinePainter::draw(painter, *set.outlines, target, QRegion(area));
    }
    const uchar *source = strip.constBits();
    const qsizetype sourceLine = strip.bytesPerLine();
    for (std::size_t k = first; k < end; ++k) {
        QImage &image = tiles[k]->image;
        if (image.size() != QSize(TileSize, TileSize))
            image = QImage(TileSize, TileSize, QImage::Format_RGB32);
        uchar *pixels = image.bits();
        const qsizetype line = image.bytesPerLine();
        const qsizetype x = qsizetype(k - first) * TileSize * 4;
        for (int y = 0; y < TileSize; ++y)
            std::memcpy(pixels + y * line, source + y * sourceLine + x, std::size_t(TileSize) * 4);
    }
}

void TileJob::finish()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Told before the job counts as done, so that whoever waits for it
    // knows that nothing more reaches notify.
    if (m_drawn && !m_givenUp && !m_awaited)
        QCoreApplication::postEvent(m_notify, m_drawn.release());
    m_done = true;
    m_allDone.notify_all();
}

void TileJob::tellWhenDrawn(QObject *notify, quint64 serial)
{
    m_notify = notify;
    m_drawn = std::make_unique<DrawnEvent>(serial);
}

void TileJob::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_done.load(); });
}

void drawTilesNow(const std::shared_ptr<TileJob> &job, WorkerPool &pool)
{
    job->plan();
    job->markAwaited();
    // Only a free thread helps: one busy drawing ahead would keep this paint
    // waiting.
    const int runs = int(job->runCount());
    for (int i = 1; i < runs && i <= pool.threadCount(); ++i) {
        if (!pool.tryStart([job] { job->work(); }))
            break;
    }
    job->work();
    job->wait();
}

} // namespace Veltrana
