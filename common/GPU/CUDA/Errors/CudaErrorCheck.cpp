/*
 * Turns a failed CUDA status into one dated error line in the user log and counts it for the
 * calling thread; the line is assembled by cudaErrorLine, and reportedCudaErrors reads the tally.
 */
#include "Errors/CudaErrorCheck.h"

#include "Log/LogMessage.h"

#include <cuda_runtime.h>

#include <ctime>

namespace Vexa {

namespace {

// The C library's fixed English form ("Sat Dec 12 22:08:43 2026") without its newline; asctime_r
// does not depend on the host's locale.
std::string currentTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buffer[64] = {};
    // The reentrant forms keep threads off shared static buffers; if either fails the line carries
    // "unknown time".
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, buffer) == nullptr)
        return "unknown time";
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Per thread, so a render comparing counts before and after its GPU work sees only failures on its
// own thread.
thread_local ReportedCudaErrors t_reported;

} // namespace

ReportedCudaErrors reportedCudaErrors() { return t_reported; }

std::string_view sourceFileName(std::string_view path)
{
    // Either separator counts: "src\\gpu/blur.cu" gives "blur.cu", and a path with neither comes
    // back whole.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string cudaErrorLine(int code, std::string_view sourceFile, int sourceLine, std::string_view timeText)
{
    const auto error = static_cast<cudaError_t>(code);
    std::string line = "CUDA [";
    line += timeText;
    line += "]: ";
    line += std::to_string(code);
    line += " ";
    line += cudaGetErrorName(error);
    line += " > ";
    line += cudaGetErrorString(error);
    line += "\nIn file ";
    line += sourceFileName(sourceFile);
    line += " on line ";
    line += std::to_string(sourceLine);
    line += ".\n";
    return line;
}

void checkCudaError(int code, std::string_view sourceFile, int sourceLine)
{
    if (code == 0)
        return;
    // Counted before logging, so the tally holds even when building or writing the line throws.
    ++t_reported.count;
    t_reported.lastCode = code;
    try {
        logMessage(cudaErrorLine(code, sourceFile, sourceLine, currentTimeText()), LogLevel::error);
    } catch (...) {
        // Reporting must never stop the render.
    }
}

} // namespace Vexa
