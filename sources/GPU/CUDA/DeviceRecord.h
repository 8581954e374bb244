#pragma once
// What the dispatcher keeps per CUDA device. Records are created on demand, never removed, and
// read and written only under the dispatcher lock.

#include <cuda_runtime.h>

#include "CompositingTextures_Cuda.h"
#include "DeviceFilters_Cuda.h"
#include "TF3DLutCache_Cuda.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Vexa {

struct DeviceRecord {
    bool cleared = false;      // the device may receive buffers (set by the pre-render clearance)
    bool buffersReady = false; // buffers are allocated and valid
    std::uint64_t lastFootprintMB = 0;
    std::int32_t failed = 0;   // 1 after a fatal GPU error: the device gets no more GPU work
    std::int32_t errorCode = 0;
    std::string errorText;
    std::uint64_t passThroughFrames = 0; // renders that handed the source back since the failure
    std::string gpuName;
    std::int32_t maxAllowedMB = 0; // highest FilmLight allowance seen, in MB
    std::int32_t width = 0;        // size the image-sized buffers were made for
    std::int32_t height = 0;
    float* splineTable = nullptr; // 3 floats per entry
    std::int32_t splineCount = 0;
    float4* frequencyBuffer = nullptr; // width x height: the detail during a frequency split
    // Pool, low-pass filters and surface, table smoothing and its scratch lattice: made and
    // released with the buffers.
    std::unique_ptr<DeviceFilters> filters;
    // Made with the first buffers and kept across their re-initialisations (emptied each time).
    std::unique_ptr<TF3DLutCache> smoothingCache;
    // The overlay composites' textures: made by the first composite, released with the buffers.
    std::unique_ptr<CompositingTextures> compositing;
    // This record holds a reference on the process-wide cube view (taken when it first shows
    // the cube, given back with the buffers).
    bool viewerRegistered = false;
    // Recorded on the host stream at the end of each run. Renders may arrive on different host
    // streams; the next run waits for it before touching this record's buffers, and nothing is
    // freed before it has passed.
    cudaEvent_t lastRunDone = nullptr;
    bool lastRunRecorded = false;
};

// A copy of the fields callers may look at.
struct DeviceStatus {
    bool cleared = false;
    bool buffersReady = false;
    bool failed = false;
    std::int32_t errorCode = 0;
    std::int32_t maxAllowedMB = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t lastFootprintMB = 0;
    std::string gpuName;
};

} // namespace Vexa
