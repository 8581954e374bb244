// What the runtime asks of the test hooks.
#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>
#include <optional>

namespace ondrelle_standin {

// The error an allocation must fail with, or cudaSuccess.
cudaError_t takeAllocationFailure(bool hostMemory);
// The error a launch of that kernel must fail with, or cudaSuccess.
cudaError_t takeLaunchFailure(const char* kernelName);
void countLaunch(const char* kernelName, const void* kernel);

struct ReportedMemory {
    size_t total;
    size_t used;
};
std::optional<ReportedMemory> reportedMemory();

// How many devices the stand-in reports (1 unless a test asked for more).
int simulatedDeviceCount();

} // namespace ondrelle_standin
