/*
 * Runs the indexed tasks of a launch on a lazily started pool of threads together with the calling
 * thread. parallelFor puts the request in a Job on the caller's stack, and Pool::run queues it.
 * Idle workers take the front job, and all participants claim indices from a shared atomic counter
 * until none are left. Because the Job lives on the caller's stack, run returns only after every
 * claimed index has finished and every helper has left it.
 */
#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ondrelle_standin {
namespace {

constexpr unsigned kMaxWorkers = 256;

// For example "8" gives 8 and "1000" gives 256, while "8x", "0" or "-3" fall back to the hardware
// count. A hardware count of 0 is clamped to 1.
unsigned configuredWorkers()
{
    if (const char* text = std::getenv("ONDRELLE_STANDIN_WORKERS")) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0)
            return static_cast<unsigned>(std::min<long>(value, kMaxWorkers));
    }
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxWorkers);
}

struct Job {
    void (*task)(void*, unsigned) noexcept;
    void* context;
    unsigned count;
    std::atomic<unsigned> next{0};
    std::atomic<unsigned> finished{0};
    unsigned helpers = 0; // workers inside this job; guarded by the pool's mutex
};

class Pool {
public:
    explicit Pool(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { serve(); });
    }

    ~Pool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_work.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }

    void run(Job& job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(&job);
        }
        m_work.notify_all();
        work(job);
        std::unique_lock lock(m_mutex);
        retire(job);
        // An index claimed by a helper can still be running after the caller's own loop ends. The
        // wait also covers helpers that are still touching the Job's counters.
        m_done.wait(lock, [&] { return job.helpers == 0 && job.finished.load() == job.count; });
    }

private:
    static void work(Job& job)
    {
        // fetch_add gives each index to exactly one thread. finished is counted only after the
        // task returns, so run can tell a claimed index from a completed one.
        for (unsigned i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1)) {
            job.task(job.context, i);
            job.finished.fetch_add(1);
        }
    }

    void retire(Job& job)
    {
        const auto found = std::find(m_jobs.begin(), m_jobs.end(), &job);
        if (found != m_jobs.end())
            m_jobs.erase(found);
    }

    void serve()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            // helpers is raised under the same lock that retire uses. Once run has retired the
            // job, no new helper can join it.
            Job& job = *m_jobs.front();
            ++job.helpers;
            lock.unlock();
            work(job);
            lock.lock();
            retire(job);
            --job.helpers;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

// Started by the first launch that needs it and stopped by releaseWorkers: a plug-in unloaded
// by its host leaves no thread behind. A launch keeps the pool it started on until it is done.
std::mutex g_poolMutex;
std::shared_ptr<Pool> g_pool;

std::shared_ptr<Pool> pool()
{
    std::lock_guard lock(g_poolMutex);
    if (!g_pool)
        g_pool = std::make_shared<Pool>(workerCount() - 1);
    return g_pool;
}

} // namespace

void releaseWorkers()
{
    std::shared_ptr<Pool> stopping;
    {
        std::lock_guard lock(g_poolMutex);
        stopping.swap(g_pool);
    }
    // Joined here, outside the lock, unless a launch still runs on it (it stops after that one).
}

unsigned workerCount()
{
    static const unsigned count = configuredWorkers();
    return count;
}

void parallelFor(unsigned count, void (*task)(void*, unsigned) noexcept, void* context)
{
    if (count == 0)
        return;
    // A single index, or a single configured worker, runs inline without starting the pool.
    if (count == 1 || workerCount() == 1) {
        for (unsigned i = 0; i < count; ++i)
            task(context, i);
        return;
    }
    Job job{task, context, count};
    pool()->run(job);
}

} // namespace ondrelle_standin
