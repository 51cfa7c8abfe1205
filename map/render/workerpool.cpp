// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The worker pool (workerpool.h): called on the GUI thread; its tasks run on
// the pool's threads.

#include "map/render/workerpool.h"

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Veltrana {

namespace {

// Every task is handed over through this one counter: the GUI thread
// releases what it wrote before a task starts, and the task acquires it
// before it reads anything. QThreadPool's own queue orders the two as well,
// but with a lock that ThreadSanitizer cannot see into.
std::atomic<unsigned> handOvers {0};

void handOver() { handOvers.fetch_add(1, std::memory_order_release); }
void takeOver() { handOvers.load(std::memory_order_acquire); }

} // namespace

// A task made and handed over here, so that nothing of it is written after
// the hand-over.
class WorkerPool::Task : public QRunnable {
public:
    explicit Task(std::function<void()> work)
        : m_work(std::move(work))
    {
        setAutoDelete(true);
    }
    void run() override
    {
        takeOver();
        m_work();
    }

private:
    std::function<void()> m_work;
};

WorkerPool::WorkerPool()
    : m_pool(std::make_unique<QThreadPool>())
{
    // The GUI thread draws as well.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

WorkerPool::~WorkerPool() { m_pool->waitForDone(); }

int WorkerPool::threadCount() const { return m_pool->maxThreadCount(); }

void WorkerPool::start(std::function<void()> task)
{
    auto *runnable = new Task(std::move(task));
    handOver();
    m_pool->start(runnable);
}

bool WorkerPool::tryStart(std::function<void()> task)
{
    auto *runnable = new Task(std::move(task));
    handOver();
    if (m_pool->tryStart(runnable))
        return true;
    delete runnable;
    return false;
}

void WorkerPool::forEachPart(std::size_t count, const std::function<void(std::size_t)> &part)
{
    std::atomic<std::size_t> next {0};
    shareWork([&] {
        for (std::size_t k = next++; k < count; k = next++)
            part(k);
    });
}

void WorkerPool::shareWork(const std::function<void()> &work)
{
    // The helper may start late, when this thread has done everything: then
    // it finds the work closed and leaves at once, never touching work.
    enum { Waiting, Working, Closed, Finished };
    struct Helper {
        std::atomic<int> state {Waiting};
        std::mutex mutex;
        std::condition_variable finished;
    };
    auto helper = std::make_shared<Helper>();
    const bool started = tryStart([helper, &work] {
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

} // namespace Veltrana
