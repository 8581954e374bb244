// The stand-in's process-wide state and the bookkeeping every runtime call shares: the sticky
// error, each host thread's last error, and the conversion of internal failures to error codes.
#pragma once

#include <cuda_runtime_api.h>

#include <exception>
#include <new>
#include <optional>

namespace ondrelle_standin {

// A fault inside a kernel (bad surface access, a barrier where none was declared).
struct KernelFault {
    cudaError_t error;
    const char* what;
};

// The fault of the block running on this thread, if any; cleared by takeKernelFault.
std::optional<KernelFault> takeKernelFault();
bool kernelFaulted();

// Errors after which the context is unusable: every later call returns them until
// cudaDeviceReset.
bool isSticky(cudaError_t error);

cudaError_t stickyError();
void setStickyError(cudaError_t error);
void clearErrors();

// Records a call's result as the thread's last error (success leaves it alone) and returns it.
cudaError_t record(cudaError_t error);

// Runs a runtime call: refuses it with the sticky error if there is one, turns exceptions into
// error codes so none reaches the caller, and records the outcome.
template <class Body>
cudaError_t runtimeCall(Body&& body) noexcept
{
    if (const cudaError_t sticky = stickyError())
        return record(sticky);
    try {
        return record(body());
    } catch (const std::bad_alloc&) {
        return record(cudaErrorMemoryAllocation);
    } catch (...) {
        return record(cudaErrorUnknown);
    }
}

} // namespace ondrelle_standin
