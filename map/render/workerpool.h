// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <memory>

class QThreadPool;

namespace Veltrana {

// The worker pool: the only place the renderer's threads start. It keeps one
// thread fewer than the machine has cores, since the GUI thread draws as
// well, and it joins its threads when it goes: every task started has ended
// by then.
//
// Its methods are called from the GUI thread; the tasks run on the pool's
// threads. Whatever a task reads that the GUI thread wrote before starting
// it is handed over here, in a way ThreadSanitizer sees too (Qt's own
// hand-over, built on futexes, is invisible to it).
class WorkerPool {
public:
    WorkerPool();
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The pool's threads, besides the GUI thread.
    int threadCount() const;

    // Runs task on a pool thread, queued until one is free.
    void start(std::function<void()> task);
    // Runs task on a pool thread if one is free now; false, running nothing,
    // otherwise.
    bool tryStart(std::function<void()> task);

    // The band loop: part(k) for every k below count, the parts taken one at
    // a time by this thread and, if one is free now, a pool thread. Returns
    // once every part is done, so part may use the caller's locals.
    void forEachPart(std::size_t count, const std::function<void(std::size_t)> &part);

    // Runs task on a thread of its own, started now whatever the pool is
    // doing (decoding the picture ahead); the future gives its result. Throws
    // std::system_error when no thread can start.
    template<typename Task> static auto startAlone(Task task)
    {
        return std::async(std::launch::async, std::move(task));
    }

private:
    class Task;
    // Runs work here and, if one is free, on a pool thread at once; returns
    // once both are done. work takes its parts until none is left.
    void shareWork(const std::function<void()> &work);

    std::unique_ptr<QThreadPool> m_pool;
};

} // namespace Veltrana
