#include "Streams.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_set>

#include "RuntimeState.h"

// The opaque record behind a created cudaStream_t; it stores the device that was current when the
// stream was made.
struct CUstream_st {
    int device;
};

struct CUevent_st {
    unsigned int flags;
    // Empty until the first cudaEventRecord; each later record overwrites it.
    std::optional<std::chrono::steady_clock::time_point> recordedAt;
};

namespace ondrelle_standin {
namespace {

// The sets hold addresses only to answer membership questions; the records are created with new
// and deleted by destroy or releaseAllStreams.
struct StreamRegistry {
    std::mutex mutex;
    std::unordered_set<const CUstream_st*> streams;
    std::unordered_set<const CUevent_st*> events;
};

StreamRegistry& registry()
{
    static StreamRegistry r;
    return r;
}

bool isBuiltInStream(cudaStream_t stream)
{
    // The null stream and the two special handles are never in the set and never deleted, so they
    // count as valid without a lookup.
    return stream == nullptr || stream == cudaStreamLegacy || stream == cudaStreamPerThread;
}

bool isValidEvent(cudaEvent_t event)
{
    std::lock_guard lock(registry().mutex);
    return registry().events.count(event) != 0;
}

// Removes the handle from its set under the lock, then deletes it outside the lock. An erase count
// of 0 means the handle is unknown or already destroyed, so a second destroy returns an error
// instead of deleting again.
template <class Handle>
cudaError_t destroy(std::unordered_set<const Handle*>& live, Handle* handle)
{
    {
        std::lock_guard lock(registry().mutex);
        if (live.erase(handle) == 0)
            return cudaErrorInvalidResourceHandle;
    }
    delete handle;
    return cudaSuccess;
}

} // namespace

bool isValidStream(cudaStream_t stream)
{
    if (isBuiltInStream(stream))
        return true;
    std::lock_guard lock(registry().mutex);
    return registry().streams.count(stream) != 0;
}

// Deletes every record and empties both sets, so any handle a caller still holds fails every later
// lookup.
void releaseAllStreams()
{
    std::lock_guard lock(registry().mutex);
    for (const CUstream_st* s : registry().streams)
        delete s;
    for (const CUevent_st* e : registry().events)
        delete e;
    registry().streams.clear();
    registry().events.clear();
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

cudaError_t cudaStreamCreateWithFlags(cudaStream_t* pStream, unsigned int flags)
{
    return runtimeCall([&] {
        // Any flag bit other than cudaStreamNonBlocking is rejected; for example cudaStreamDefault
        // or cudaStreamNonBlocking passes, and 2 fails.
        if (!pStream || (flags & ~static_cast<unsigned>(cudaStreamNonBlocking)))
            return cudaErrorInvalidValue;
        int device = 0;
        cudaGetDevice(&device);
        auto* stream = new CUstream_st{device};
        std::lock_guard lock(registry().mutex);
        registry().streams.insert(stream);
        *pStream = stream;
        return cudaSuccess;
    });
}

cudaError_t cudaStreamCreate(cudaStream_t* pStream) { return cudaStreamCreateWithFlags(pStream, cudaStreamDefault); }

cudaError_t cudaStreamDestroy(cudaStream_t stream)
{
    return runtimeCall([&] {
        // Built-in streams cannot be destroyed, and they are not in the set in any case.
        return isBuiltInStream(stream) ? cudaErrorInvalidResourceHandle : destroy(registry().streams, stream);
    });
}

cudaError_t cudaStreamSynchronize(cudaStream_t stream)
{
    return runtimeCall([&] { return isValidStream(stream) ? cudaSuccess : cudaErrorInvalidResourceHandle; });
}

cudaError_t cudaStreamGetDevice(cudaStream_t hStream, int* device)
{
    return runtimeCall([&] {
        if (!device)
            return cudaErrorInvalidValue;
        // A built-in stream reports the current device rather than a stored one.
        if (isBuiltInStream(hStream))
            return cudaGetDevice(device);
        // The lock stays held while hStream->device is read, so a concurrent destroy cannot free
        // the record between the check and the read.
        std::lock_guard lock(registry().mutex);
        if (registry().streams.count(hStream) == 0)
            return cudaErrorInvalidResourceHandle;
        *device = hStream->device;
        return cudaSuccess;
    });
}

cudaError_t cudaStreamWaitEvent(cudaStream_t stream, cudaEvent_t event, unsigned int)
{
    return runtimeCall([&] {
        return isValidStream(stream) && isValidEvent(event) ? cudaSuccess : cudaErrorInvalidResourceHandle;
    });
}

cudaError_t cudaEventCreateWithFlags(cudaEvent_t* event, unsigned int flags)
{
    return runtimeCall([&] {
        // Any flag bit outside these three gives cudaErrorInvalidValue.
        constexpr unsigned int known = cudaEventBlockingSync | cudaEventDisableTiming | cudaEventInterprocess;
        if (!event || (flags & ~known))
            return cudaErrorInvalidValue;
        auto* created = new CUevent_st{flags, std::nullopt};
        std::lock_guard lock(registry().mutex);
        registry().events.insert(created);
        *event = created;
        return cudaSuccess;
    });
}

cudaError_t cudaEventCreate(cudaEvent_t* event) { return cudaEventCreateWithFlags(event, cudaEventDefault); }

cudaError_t cudaStreamQuery(cudaStream_t stream)
{
    return runtimeCall([&] { return isValidStream(stream) ? cudaSuccess : cudaErrorInvalidResourceHandle; });
}

// The work before a record is done when it returns, so the record time is when it completed.
cudaError_t cudaEventRecord(cudaEvent_t event, cudaStream_t stream)
{
    return runtimeCall([&] {
        if (!isValidStream(stream))
            return cudaErrorInvalidResourceHandle;
        std::lock_guard lock(registry().mutex);
        if (registry().events.count(event) == 0)
            return cudaErrorInvalidResourceHandle;
        event->recordedAt = std::chrono::steady_clock::now();
        return cudaSuccess;
    });
}

cudaError_t cudaEventQuery(cudaEvent_t event)
{
    return runtimeCall([&] { return isValidEvent(event) ? cudaSuccess : cudaErrorInvalidResourceHandle; });
}

cudaError_t cudaEventElapsedTime(float* ms, cudaEvent_t start, cudaEvent_t end)
{
    return runtimeCall([&] {
        if (!ms)
            return cudaErrorInvalidValue;
        std::lock_guard lock(registry().mutex);
        if (registry().events.count(start) == 0 || registry().events.count(end) == 0)
            return cudaErrorInvalidResourceHandle;
        // Timing is refused if either event was created with cudaEventDisableTiming.
        if ((start->flags | end->flags) & cudaEventDisableTiming)
            return cudaErrorInvalidResourceHandle;
        // An event that was never recorded has no time to compare. If end was recorded 1.5 ms
        // after start the result is 1.5, and if end was recorded first the result is negative.
        if (!start->recordedAt || !end->recordedAt)
            return cudaErrorInvalidResourceHandle;
        *ms = std::chrono::duration<float, std::milli>(*end->recordedAt - *start->recordedAt).count();
        return cudaSuccess;
    });
}

cudaError_t cudaEventSynchronize(cudaEvent_t event)
{
    return runtimeCall([&] { return isValidEvent(event) ? cudaSuccess : cudaErrorInvalidResourceHandle; });
}

cudaError_t cudaEventDestroy(cudaEvent_t event)
{
    return runtimeCall([&] { return destroy(registry().events, event); });
}
