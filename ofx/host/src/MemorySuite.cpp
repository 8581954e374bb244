/*
 * Hands out 16-byte-aligned heap blocks and records each one in a registry guarded by a mutex. A
 * block is freed only if the registry holds it, so unknown or repeated pointers are refused.
 */
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "Guard.h"
#include "Objects.h"
#include "Suites.h"
#include "ofxMemory.h"

namespace ofxhost::detail {

namespace {

// Every block handed out, so that a stray or double free is refused instead
// of corrupting the heap.
std::mutex& blocksMutex() {
  // The mutex and the registry are heap objects that are never deleted, so they stay usable during
  // static destruction.
  static auto* m = new std::mutex;
  return *m;
}
std::unordered_map<void*, std::size_t>& blocks() {
  static auto* b = new std::unordered_map<void*, std::size_t>;
  return *b;
}

OfxStatus memoryAlloc(void* handle, size_t bytes, void** data) {
  return guarded([&]() -> OfxStatus {
    // A null handle is accepted; a non-null one must resolve to an effect.
    if (handle != nullptr && Effect::fromHandle(handle) == nullptr) return kOfxStatErrBadHandle;
    if (data == nullptr) return kOfxStatErrValue;
    *data = nullptr;
    // Rejects sizes whose rounding and padding below would overflow size_t.
    if (bytes > static_cast<size_t>(-1) - 32) return kOfxStatErrMemory;
    // aligned_alloc needs a size that is a multiple of the alignment: 20 bytes becomes 32 + 16 =
    // 48, and 0 bytes still gets a 16-byte block.
    void* block = std::aligned_alloc(16, (bytes + 15) / 16 * 16 + 16);
    if (block == nullptr) return kOfxStatErrMemory;
    std::lock_guard lock(blocksMutex());
    blocks()[block] = bytes;
    *data = block;
    return kOfxStatOK;
  });
}

OfxStatus memoryFree(void* data) {
  return guarded([&]() -> OfxStatus {
    std::lock_guard lock(blocksMutex());
    auto it = blocks().find(data);
    // Null or unregistered pointers fall through to here, and nothing is freed.
    if (it == blocks().end()) return kOfxStatErrBadHandle;
    std::free(it->first);
    blocks().erase(it);
    return kOfxStatOK;
  });
}

constexpr OfxMemorySuiteV1 kSuite{memoryAlloc, memoryFree};

}  // namespace

const void* memorySuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
