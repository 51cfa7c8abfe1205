// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Drawing ahead (drawingahead.h): GUI thread only; its job runs on the pool.

#include "map/render/drawingahead.h"

#include "map/render/tilecache.h"
#include "map/render/tilegrid.h"
#include "map/render/tilejob.h"
#include "map/render/workerpool.h"

namespace Veltrana {

using TileGrid::TileSize;

DrawingAhead::DrawingAhead(QObject *notify)
    : m_notify(notify)
{
}

DrawingAhead::~DrawingAhead()
{
    // Spare images collected by the cancel are dropped with the vector.
    std::vector<QImage> spares;
    cancel(spares);
}

void DrawingAhead::start(TileSet set, WorkerPool &pool)
{
    // Shared so that the pool's copy keeps the job alive after take or cancel resets m_job.
    auto job = std::make_shared<TileJob>();
    job->set = std::move(set);
    // Pointers are taken after the move, so they point at the tiles the job itself holds.
    for (auto &tile : job->set.tiles)
        job->tiles.push_back(tile.get());
    // Each start gets a new serial; takeDrawn compares it, so a notice from an older job is
    // ignored.
    job->tellWhenDrawn(m_notify, ++m_serial);
    job->plan();
    m_job = job;
    pool.start([job] { job->work(); });
}

DrawingAhead::State DrawingAhead::stateFor(
    const MapOutlines *outlines, const QSizeF &deviceSize) const
{
    if (!isLive())
        return State::None;
    const TileSet &set = m_job->set;
    return set.outlines.get() == outlines && set.size == deviceSize ? State::ForSize
                                                                    : State::ForOtherSize;
}

bool DrawingAhead::isLive() const { return m_job && !m_job->isGivenUp(); }

bool DrawingAhead::isDone() const { return m_job && m_job->isDone(); }

void DrawingAhead::giveUp()
{
    if (m_job)
        m_job->giveUp();
}

bool DrawingAhead::take(bool wait, TileSet &set)
{
    if (!m_job)
        return false;
    if (wait) {
        // The GUI thread draws the runs still left itself.
        m_job->markAwaited();
        // Runs not yet started are drawn here; wait then covers those a pool thread holds.
        m_job->work();
        m_job->wait();
    }
    if (!m_job->isDone())
        return false;
    // A job given up is done but its tiles are dropped with it, not handed over.
    const bool taken = !m_job->isGivenUp();
    if (taken) {
        // The cost estimate is updated only from jobs whose tiles are taken.
        noteCost(*m_job);
        set = std::move(m_job->set);
    }
    m_job.reset();
    return taken;
}

bool DrawingAhead::takeDrawn(quint64 serial, TileSet &set)
{
    // The job has only to mark itself done: waiting costs nothing.
    return m_job && m_serial == serial && take(true, set);
}

void DrawingAhead::cancel(std::vector<QImage> &spares)
{
    if (!m_job)
        return;
    // The runs not started are skipped here; those under way end first.
    m_job->giveUp();
    // After giveUp, work skips the runs left, and wait lets running ones end, so nothing writes
    // into the images moved out below.
    m_job->work();
    m_job->wait();
    for (auto &tile : m_job->set.tiles)
        spares.push_back(std::move(tile->image));
    m_job.reset();
}

qint64 DrawingAhead::bytes() const
{
    qint64 total = 0;
    if (m_job) {
        for (const auto &tile : m_job->set.tiles)
            total += tile->image.sizeInBytes();
    }
    return total;
}

void DrawingAhead::noteCost(const TileJob &job)
{
    if (!job.tiles.empty()) {
        // E.g. 10 tiles drawn in 10 ms give 1 ms divided by TileSize² a pixel, in nanoseconds.
        m_nsPerPixel = double(job.drawingNs()) / (double(job.tiles.size()) * TileSize * TileSize);
    }
}

double DrawingAhead::windowDrawMs(const QSizeF &viewport, int threads) const
{
    // TileCache::budget counts tiles here; the result is split evenly over threads and, before any
    // job is taken, stays huge because of the 1e9 start value.
    return m_nsPerPixel * double(TileCache::budget(viewport)) * TileSize * TileSize / 1e6
        / double(threads);
}

} // namespace Veltrana
