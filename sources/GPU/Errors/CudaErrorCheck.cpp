#include "GPU/Errors/CudaErrorCheck.h"

#include "Log/LogMessage.h"
#include "Platform/LocalTime.h"
#include "Platform/Paths.h"

#include <cuda_runtime_api.h>

#include <ctime>

namespace Vexa {

namespace {

// The C library's asctime layout ("Sat Dec 12 22:14:13 2026"), built from the re-entrant local
// time because several render threads may report at once.
std::string cTimeText(std::time_t when)
{
    const std::tm local = Platform::localTime(when);
    char buffer[64] = {};
    std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local);
    return buffer;
}

const char* orUnknown(const char* text) { return text ? text : "unknown"; }

} // namespace

std::string cudaErrorLine(std::int32_t code, const std::string& sourceFile, int sourceLine, std::time_t when)
{
    const auto error = static_cast<cudaError_t>(code);
    return "CUDA [" + cTimeText(when) + "]: " + std::to_string(code) + " " + orUnknown(cudaGetErrorName(error)) +
           " > " + orUnknown(cudaGetErrorString(error)) + "\nIn file " + Platform::fileNameOf(sourceFile) +
           " on line " + std::to_string(sourceLine) + ".\n";
}

void checkCudaError(std::int32_t code, const char* sourceFile, int sourceLine) noexcept
{
    if (code == 0)
        return;
    try {
        logMessage(cudaErrorLine(code, sourceFile ? sourceFile : "", sourceLine, std::time(nullptr)), LogLevel::error);
    } catch (...) {
        // Reporting must never end a render.
    }
}

} // namespace Vexa
