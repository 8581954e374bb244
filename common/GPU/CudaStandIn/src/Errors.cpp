/*
 * Names and messages for error codes, plus two kinds of error state. The sticky error is one
 * atomic for the whole process: the first sticky error set stays until clearErrors. The last error
 * is kept per thread and is replaced by each new failure. The query functions give the sticky
 * error priority over the thread's last error.
 */
#include "RuntimeState.h"

#include <atomic>

namespace ondrelle_standin {
namespace {

struct ErrorText {
    int code;
    const char* name;
    const char* message;
};

constexpr ErrorText kErrorTable[] = {
#include "ErrorTable.inc"
};

const ErrorText* findError(cudaError_t error)
{
    // A linear scan of the table; an unknown code returns null, which the callers turn into
    // kUnrecognised.
    for (const ErrorText& entry : kErrorTable)
        if (entry.code == static_cast<int>(error))
            return &entry;
    return nullptr;
}

constexpr const char* kUnrecognised = "unrecognized error code";

std::atomic<int> g_sticky{cudaSuccess};
thread_local cudaError_t t_lastError = cudaSuccess;

} // namespace

bool isSticky(cudaError_t error)
{
    switch (error) {
    case cudaErrorIllegalAddress:
    case cudaErrorLaunchTimeout:
    case cudaErrorAssert:
    case cudaErrorHardwareStackError:
    case cudaErrorIllegalInstruction:
    case cudaErrorMisalignedAddress:
    case cudaErrorInvalidAddressSpace:
    case cudaErrorInvalidPc:
    case cudaErrorLaunchFailure:
        return true;
    default:
        return false;
    }
}

cudaError_t stickyError() { return static_cast<cudaError_t>(g_sticky.load(std::memory_order_acquire)); }

void setStickyError(cudaError_t error)
{
    int expected = cudaSuccess;
    // The compare-exchange succeeds only while no sticky error is set, so the first one wins. The
    // error is still recorded for the calling thread either way.
    g_sticky.compare_exchange_strong(expected, error, std::memory_order_acq_rel);
    record(error);
}

void clearErrors()
{
    g_sticky.store(cudaSuccess, std::memory_order_release);
    t_lastError = cudaSuccess;
}

cudaError_t record(cudaError_t error)
{
    // A successful call does not clear an earlier error; only cudaGetLastError or clearErrors do.
    if (error != cudaSuccess)
        t_lastError = error;
    return error;
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

cudaError_t cudaGetLastError()
{
    const cudaError_t last = t_lastError;
    // Clears this thread's last error, but a sticky error is still returned on every later call
    // until clearErrors.
    t_lastError = cudaSuccess;
    if (const cudaError_t sticky = stickyError())
        return sticky;
    return last;
}

cudaError_t cudaPeekAtLastError()
{
    // Same priority as cudaGetLastError, but nothing is cleared.
    if (const cudaError_t sticky = stickyError())
        return sticky;
    return t_lastError;
}

const char* cudaGetErrorName(cudaError_t error)
{
    const ErrorText* entry = findError(error);
    return entry ? entry->name : kUnrecognised;
}

const char* cudaGetErrorString(cudaError_t error)
{
    const ErrorText* entry = findError(error);
    return entry ? entry->message : kUnrecognised;
}
