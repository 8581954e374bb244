/*
 * Drives the host's memory, image-memory and multi-thread suites through the C tables that
 * Host::fetchSuite hands out, as a plug-in would. Each test builds its own Host and checks both
 * success and the status returned for bad handles, null outputs and impossible sizes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

#include "OfxHost/Host.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMultiThread.h"

namespace {

template <class Suite>
const Suite* fetch(ofxhost::Host& host, const char* name) {
  return static_cast<const Suite*>(host.fetchSuite(name, 1));
}

}  // namespace

TEST(MemorySuite, AllocatesAlignedBlocksAndRefusesForeignOrRepeatedFrees) {
  ofxhost::Host host;
  const auto* mem = fetch<OfxMemorySuiteV1>(host, kOfxMemorySuite);
  ASSERT_NE(mem, nullptr);
  void* block = nullptr;
  ASSERT_EQ(mem->memoryAlloc(nullptr, 1000, &block), kOfxStatOK);
  ASSERT_NE(block, nullptr);
  // The 1000-byte block must be 16-byte aligned, and writing its last byte touches the whole
  // requested size.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
  static_cast<char*>(block)[999] = 1;

  int local = 0;
  // Frees are refused for memory the suite never gave out, for an address 16 bytes inside a live
  // block, and for a block already freed.
  EXPECT_EQ(mem->memoryFree(&local), kOfxStatErrBadHandle);
  EXPECT_EQ(mem->memoryFree(static_cast<char*>(block) + 16), kOfxStatErrBadHandle);
  EXPECT_EQ(mem->memoryFree(block), kOfxStatOK);
  EXPECT_EQ(mem->memoryFree(block), kOfxStatErrBadHandle);

  void* other = nullptr;
  EXPECT_EQ(mem->memoryAlloc(&local, 10, &other), kOfxStatErrBadHandle) << "handle is not an effect";
  EXPECT_EQ(mem->memoryAlloc(nullptr, 10, nullptr), kOfxStatErrValue);
  // A size that cannot be met gives kOfxStatErrMemory and leaves the output null.
  EXPECT_EQ(mem->memoryAlloc(nullptr, SIZE_MAX, &other), kOfxStatErrMemory);
  EXPECT_EQ(other, nullptr);
}

TEST(ImageMemory, LocksNestAndHandlesAreChecked) {
  ofxhost::Host host;
  const auto* fx = fetch<OfxImageEffectSuiteV1>(host, kOfxImageEffectSuite);
  OfxImageMemoryHandle h = nullptr;
  ASSERT_EQ(fx->imageMemoryAlloc(nullptr, 256, &h), kOfxStatOK);
  void* a = nullptr;
  void* b = nullptr;
  // Locks nest: both return the same address and need two unlocks, so a third unlock fails.
  EXPECT_EQ(fx->imageMemoryLock(h, &a), kOfxStatOK);
  EXPECT_EQ(fx->imageMemoryLock(h, &b), kOfxStatOK);
  EXPECT_EQ(a, b);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(fx->imageMemoryUnlock(h), kOfxStatOK);
  EXPECT_EQ(fx->imageMemoryUnlock(h), kOfxStatOK);
  EXPECT_EQ(fx->imageMemoryUnlock(h), kOfxStatErrValue);
  EXPECT_EQ(fx->imageMemoryFree(h), kOfxStatOK);
  EXPECT_EQ(fx->imageMemoryLock(h, &a), kOfxStatErrBadHandle);
  EXPECT_EQ(fx->imageMemoryFree(h), kOfxStatErrBadHandle);

  // Handles of another kind are refused too.
  OfxPropertySetHandle props = nullptr;
  // Handle kinds are checked: the host property set is refused as an image or a clip, and an
  // image-memory handle as an effect.
  EXPECT_EQ(fx->clipReleaseImage(host.ofxHost()->host), kOfxStatErrBadHandle);
  EXPECT_EQ(fx->getPropertySet(reinterpret_cast<OfxImageEffectHandle>(h), &props), kOfxStatErrBadHandle);
  EXPECT_EQ(fx->clipGetPropertySet(reinterpret_cast<OfxImageClipHandle>(host.ofxHost()->host), &props),
            kOfxStatErrBadHandle);
}

namespace {

// Filled by every worker at once, hence the atomic counters; the mutex guards only the multiset,
// which would show an index that ran twice.
struct ThreadRun {
  const OfxMultiThreadSuiteV1* suite;
  std::mutex m;
  std::multiset<unsigned> indices;
  std::atomic<int> spawned{0};
  std::atomic<int> nestedRefused{0};
  std::atomic<int> indexMismatch{0};
};

void work(unsigned index, unsigned max, void* arg) {
  auto* run = static_cast<ThreadRun*>(arg);
  unsigned reported = 99;
  run->suite->multiThreadIndex(&reported);
  // Each worker checks that the suite reports the same index it was given and the job count of 7,
  // then tries a nested multiThread call, which must fail.
  if (reported != index || max != 7) ++run->indexMismatch;
  run->spawned += run->suite->multiThreadIsSpawnedThread();
  if (run->suite->multiThread(work, 2, arg) == kOfxStatFailed) ++run->nestedRefused;
  std::lock_guard lock(run->m);
  run->indices.insert(index);
}

}  // namespace

TEST(MultiThreadSuite, RunsEveryIndexOnceOnSpawnedThreads) {
  ofxhost::HostOptions options;
  // Three CPUs for seven jobs, so threads take several indices each; multiThreadNumCPUs must echo
  // the option.
  options.cpuCount = 3;
  ofxhost::Host host(options);
  ThreadRun run;
  run.suite = fetch<OfxMultiThreadSuiteV1>(host, kOfxMultiThreadSuite);
  ASSERT_EQ(run.suite->multiThread(work, 7, &run), kOfxStatOK);
  EXPECT_EQ(run.indices, (std::multiset<unsigned>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(run.spawned.load(), 7);
  EXPECT_EQ(run.nestedRefused.load(), 7) << "multiThread is not re-entrant";
  EXPECT_EQ(run.indexMismatch.load(), 0);
  EXPECT_EQ(run.suite->multiThreadIsSpawnedThread(), 0);
  unsigned cpus = 0;
  EXPECT_EQ(run.suite->multiThreadNumCPUs(&cpus), kOfxStatOK);
  EXPECT_EQ(cpus, 3u);
  EXPECT_EQ(run.suite->multiThread(nullptr, 2, nullptr), kOfxStatErrValue);
}

TEST(MultiThreadSuite, MutexesAreRecursiveOwnedAndChecked) {
  ofxhost::Host host;
  const auto* mt = fetch<OfxMultiThreadSuiteV1>(host, kOfxMultiThreadSuite);
  OfxMutexHandle m = nullptr;
  ASSERT_EQ(mt->mutexCreate(&m, 1), kOfxStatOK);  // created locked by this thread
  EXPECT_EQ(mt->mutexLock(m), kOfxStatOK);        // recursive
  OfxStatus fromOther = kOfxStatOK, unlockFromOther = kOfxStatOK;
  // A lock held by the test thread can be neither taken nor released from another thread.
  std::thread([&] {
    fromOther = mt->mutexTryLock(m);
    unlockFromOther = mt->mutexUnLock(m);
  }).join();
  EXPECT_EQ(fromOther, kOfxStatFailed);
  EXPECT_EQ(unlockFromOther, kOfxStatErrValue);
  // Two unlocks match the initial lock and the recursive one.
  EXPECT_EQ(mt->mutexUnLock(m), kOfxStatOK);
  EXPECT_EQ(mt->mutexUnLock(m), kOfxStatOK);
  EXPECT_EQ(mt->mutexUnLock(m), kOfxStatErrValue) << "not locked any more";
  std::thread([&] { fromOther = mt->mutexTryLock(m); if (fromOther == kOfxStatOK) mt->mutexUnLock(m); }).join();
  EXPECT_EQ(fromOther, kOfxStatOK);
  EXPECT_EQ(mt->mutexDestroy(m), kOfxStatOK);
  EXPECT_EQ(mt->mutexLock(m), kOfxStatErrBadHandle);
  EXPECT_EQ(mt->mutexCreate(nullptr, 0), kOfxStatErrValue);
}
