/*
 * Three entry points share DeviceRecords. The two failure handlers report, mark the device failed
 * and then release it. reportFailedDevice reads that record on later renders.
 */
#include "GPU/Errors/FatalGpuPath.h"

#include "GPU/Errors/CudaMemoryException.h"
#include "GPU/Errors/DeviceRecords.h"
#include "Log/LogMessage.h"

namespace Vexa {

namespace {
constexpr const char* kBufferContext = "Ondrelle";
}

void runFatalBufferPath(const CudaMemoryException& failure, int device)
{
    failure.showFatalGpuError(kBufferContext);
    logMessage("[FATAL] " + failure.technicalMessage(), LogLevel::error);
    // The mark comes before the release, so the record exists by the time the device's resources
    // are given up.
    DeviceRecords::markFailed(device, failure.code(), failure.technicalMessage());
    DeviceRecords::release(device);
}

void runUnexpectedBufferFailure(const std::exception& failure, int device)
{
    logMessage(std::string("Unexpected error: ") + failure.what(), LogLevel::error);
    // Failures that are not CUDA errors are recorded with code -1, and their what() text serves as
    // the technical message.
    DeviceRecords::markFailed(device, -1, failure.what());
    DeviceRecords::release(device);
}

bool reportFailedDevice(int device)
{
    const auto failed = DeviceRecords::failure(device);
    if (!failed)
        return false;
    logMessage("GPU device " + std::to_string(device) + " stopped after an earlier failure (" +
                   failed->technicalMessage + "); the source image is passed through.",
               LogLevel::error);
    return true;
}

} // namespace Vexa
