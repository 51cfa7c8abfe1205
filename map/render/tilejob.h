// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/tileset.h"

#include <QEvent>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QImage;
class QObject;

namespace Veltrana {

class WorkerPool;

// A tile job: tiles of one size to draw from the outlines, cut into runs of
// neighbours in a row, which any thread may take one at a time. Plain data:
// - it is made and planned on the GUI thread, and then drawn by pool threads
//   and, once the GUI thread needs the tiles, by the GUI thread as well
//   (work());
// - until it is done only the threads drawing it touch its tiles; then the
//   GUI thread takes them;
// - a job given up skips the runs not started yet; those under way end first.
// A job drawn ahead owns its tiles in its set; a job drawn for the paint
// under way draws tiles the cache owns, and the paint waits for it.
class TileJob {
public:
    // Posted to the object told, on the thread it lives in, when a job ends
    // on its own: neither given up nor awaited by the GUI thread. Its runs
    // are all drawn then, and it is done a moment later. The event is made
    // with the job, on the GUI thread: the pool thread only posts it.
    class DrawnEvent : public QEvent {
    public:
        static const QEvent::Type Type;
        explicit DrawnEvent(quint64 serial)
            : QEvent(Type)
            , serial(serial)
        {
        }
        const quint64 serial;
    };

    TileJob() = default;
    TileJob(const TileJob &) = delete;
    TileJob &operator=(const TileJob &) = delete;

    // What is drawn, from which outlines, at which size and phase.
    TileSet set;
    // The tiles to draw; in rows, left to right, once planned.
    std::vector<Tile *> tiles;
    // Has notify told of the job's end by a DrawnEvent carrying serial. GUI
    // thread, before the job is handed out. notify must live until the job
    // is done: its owner gives the job up and waits for it before it goes.
    void tellWhenDrawn(QObject *notify, quint64 serial);

    // Sorts the tiles into runs. GUI thread, before the job is handed out.
    void plan();
    // Draws runs until none is left. Any thread; true for the thread that
    // ends the job.
    bool work();
    // Returns once the job is done.
    void wait();
    bool isDone() const { return m_done; }

    // The runs not started yet are skipped.
    void giveUp() { m_givenUp = true; }
    bool isGivenUp() const { return m_givenUp; }
    // The GUI thread draws with the job and waits for it: nobody is told of
    // its end.
    void markAwaited() { m_awaited = true; }

    std::size_t runCount() const { return m_runs.size(); }
    // All threads' time on the runs drawn, in nanoseconds.
    qint64 drawingNs() const { return m_drawingNs; }

private:
    void drawRun(std::size_t first, std::size_t end, QImage &strip) const;
    void finish();

    std::vector<std::pair<std::size_t, std::size_t>> m_runs; // [first, end) of tiles
    std::atomic<std::size_t> m_next {0};
    std::atomic<std::size_t> m_finished {0};
    std::atomic<bool> m_givenUp {false};
    std::atomic<bool> m_awaited {false};
    std::atomic<bool> m_done {false};
    std::atomic<qint64> m_drawingNs {0};
    std::mutex m_mutex;
    std::condition_variable m_allDone;
    QObject *m_notify = nullptr;
    std::unique_ptr<DrawnEvent> m_drawn;
};

// Draws job's tiles at once, on this thread and the pool's free ones,
// returning when they are all drawn. GUI thread.
void drawTilesNow(const std::shared_ptr<TileJob> &job, WorkerPool &pool);

} // namespace Veltrana
