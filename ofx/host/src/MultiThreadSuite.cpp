/*
 * Runs a thread function across worker threads and provides recursive mutexes through opaque
 * handles. multiThread starts a fixed pool of workers that claim indices from a shared atomic
 * counter until every index is used. Thread-local flags let the index and spawned-thread queries
 * answer from inside a worker. Mutex handles resolve to HostMutex objects through HandleTable.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "ActionScope.h"
#include "Guard.h"
#include "Handles.h"
#include "State.h"
#include "Suites.h"
#include "ofxMultiThread.h"

namespace ofxhost::detail {

namespace {

// Set only inside workers, so calls from other threads report index 0 and not spawned.
thread_local bool tlsSpawned = false;
thread_local unsigned tlsIndex = 0;

unsigned hardwareThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

// A recursive mutex that knows its owner, so a wrong unlock is refused.
struct HostMutex {
  std::mutex m;
  std::condition_variable cv;
  std::thread::id owner;
  int count = 0;

  void lock() {
    std::unique_lock l(m);
    const auto me = std::this_thread::get_id();
    // The wait passes when the mutex is free or already held by this thread, which makes locking
    // recursive.
    cv.wait(l, [&] { return count == 0 || owner == me; });
    owner = me;
    ++count;
  }
  bool tryLock() {
    std::lock_guard l(m);
    const auto me = std::this_thread::get_id();
    if (count != 0 && owner != me) return false;
    owner = me;
    ++count;
    return true;
  }
  bool unlock() {
    std::lock_guard l(m);
    if (count == 0 || owner != std::this_thread::get_id()) return false;
    // Only the final unlock wakes a waiter.
    if (--count == 0) cv.notify_one();
    return true;
  }
};

OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* arg) {
  return guarded([&]() -> OfxStatus {
    if (func == nullptr) return kOfxStatErrValue;
    // A worker that calls multiThread again fails at once.
    if (tlsSpawned) return kOfxStatFailed;  // not re-entrant
    const unsigned count = nThreads == 0 ? hardwareThreads() : nThreads;
    // Each index runs exactly once, on at most as many threads as asked for.
    const unsigned workers = std::min(count, std::max(hardwareThreads(), 4u));
    std::atomic<unsigned> next{0};
    std::atomic<bool> failed{false};
    const ActionScope* const action = ActionScope::current();
    auto work = [&] {
      // Images the workers fetch belong to the action that started them.
      const ActionScope::Adopt adopt(action);
      tlsSpawned = true;
      // next++ is an atomic fetch-and-increment, so no two workers claim the same index.
      for (unsigned i = next++; i < count; i = next++) {
        tlsIndex = i;
        try {
          func(i, count, arg);
        } catch (...) {
          // A throwing index marks failure but the loop carries on with the remaining indices.
          failed = true;
        }
      }
      tlsSpawned = false;
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned t = 0; t < workers; ++t) threads.emplace_back(work);
    // Joining every worker before returning keeps func, arg and the locals the workers capture
    // alive while they run.
    for (auto& t : threads) t.join();
    return failed ? kOfxStatFailed : kOfxStatOK;
  });
}

OfxStatus multiThreadNumCPUs(unsigned int* n) {
  if (n == nullptr) return kOfxStatErrValue;
  unsigned configured = 0;
  // The CPU count is a host option; the most recent host decides.
  if (const HostState* h = HostState::latest()) configured = h->options.cpuCount;
  *n = configured != 0 ? configured : hardwareThreads();
  return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
  if (index == nullptr) return kOfxStatErrValue;
  *index = tlsSpawned ? tlsIndex : 0;
  return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return tlsSpawned ? 1 : 0; }

template <class F>
OfxStatus withMutex(OfxMutexHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    HostMutex* m = HandleTable<HostMutex>::find(handle);
    if (m == nullptr) return kOfxStatErrBadHandle;
    return body(*m);
  });
}

OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) {
  return guarded([&]() -> OfxStatus {
    if (mutex == nullptr || lockCount < 0) return kOfxStatErrValue;
    auto* m = new HostMutex;
    // The new mutex starts held lockCount times by the creating thread.
    for (int i = 0; i < lockCount; ++i) m->lock();
    *mutex = static_cast<OfxMutexHandle>(HandleTable<HostMutex>::add(m));
    return kOfxStatOK;
  });
}

OfxStatus mutexDestroy(const OfxMutexHandle mutex) {
  return withMutex(mutex, [&](HostMutex& m) {
    // The handle leaves the table before the object is deleted.
    HandleTable<HostMutex>::remove(mutex);
    delete &m;
    return kOfxStatOK;
  });
}

OfxStatus mutexLock(const OfxMutexHandle mutex) {
  return withMutex(mutex, [](HostMutex& m) {
    m.lock();
    return kOfxStatOK;
  });
}

OfxStatus mutexUnLock(const OfxMutexHandle mutex) {
  // An unlock by a thread that does not hold the mutex returns kOfxStatErrValue.
  return withMutex(mutex, [](HostMutex& m) { return m.unlock() ? kOfxStatOK : kOfxStatErrValue; });
}

OfxStatus mutexTryLock(const OfxMutexHandle mutex) {
  return withMutex(mutex, [](HostMutex& m) { return m.tryLock() ? kOfxStatOK : kOfxStatFailed; });
}

constexpr OfxMultiThreadSuiteV1 kSuite{
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate,
    mutexDestroy, mutexLock,         mutexUnLock,      mutexTryLock,
};

}  // namespace

const void* multiThreadSuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
