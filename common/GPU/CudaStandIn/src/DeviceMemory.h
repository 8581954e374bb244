// Device memory accounting shared by linear allocations and arrays: the stand-in's device is
// the host's memory, sized as reported (the hooks may shrink it).
#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>

namespace ondrelle_standin {

struct MemoryInfo {
    size_t free;
    size_t total;
};
MemoryInfo memoryInfo();

// Allocates device memory aligned as cudaMalloc's; refuses (hooks, or not enough free memory)
// with the error to report. `bytes` must be positive.
cudaError_t allocateDeviceBytes(size_t bytes, void** out);
void freeDeviceBytes(void* block, size_t bytes);

// Page-locked host memory counts against the host only, but the allocation hooks apply.
cudaError_t allocateHostBytes(size_t bytes, void** out);

// Page-locked host memory allocated and not yet freed, in bytes.
size_t hostBytesInUse();

void releaseAllMemory();

} // namespace ondrelle_standin
