/*
 * Routes plug-in memory through the host's memory suite and ties an allocation to an effect
 * instance when one is given; allocate throws std::bad_alloc on failure and free never throws.
 */
#include "ofxs/Memory.h"

#include <new>

#include "ofxs/ImageEffect.h"
#include "ofxs/Log.h"
#include "ofxs/Suites.h"

namespace OFX::Memory {

void* allocate(std::size_t bytes, ImageEffect* effect) {
    void* data = nullptr;
    void* handle = effect ? static_cast<void*>(effect->getHandle()) : nullptr;
    const OfxStatus status = Private::memorySuite().memoryAlloc(handle, bytes, &data);
    // A success status that still leaves data null also counts as failure.
    if (status != kOfxStatOK || !data) throw std::bad_alloc();
    return data;
}

void free(void* data) noexcept {
    if (!data) return;
    // free is noexcept, so any throw from the suite or the log is swallowed.
    try {
        const OfxStatus status = Private::memorySuite().memoryFree(data);
        Log::error(status != kOfxStatOK, "Freeing host memory failed with status %d", status);
    } catch (...) {
    }
}

}  // namespace OFX::Memory
