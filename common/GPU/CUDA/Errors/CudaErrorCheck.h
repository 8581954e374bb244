#pragma once

#include <string>
#include <string_view>

namespace Vexa {

// The launch check: for a non-zero code, one error line in the user log naming the time, the
// runtime's error name and string, and the source file (without its folders) and line.
// Never throws: the caller goes on with the next stage.
void checkCudaError(int code, std::string_view sourceFile, int sourceLine);

// What checkCudaError reported on the calling thread since the thread started: how many
// failures and the last failure's code. A render compares the count before and after its GPU
// work to learn whether any step of it failed, wherever that step was checked.
struct ReportedCudaErrors {
    unsigned long long count = 0;
    int lastCode = 0;
};
ReportedCudaErrors reportedCudaErrors();

// The text of that line (without the level tag), for a given local time text.
std::string cudaErrorLine(int code, std::string_view sourceFile, int sourceLine, std::string_view timeText);

// The last component of a path written with either separator.
std::string_view sourceFileName(std::string_view path);

} // namespace Vexa

// After every kernel launch of the pipeline.
#define ONDRELLE_CHECK_LAUNCH() ::Vexa::checkCudaError(static_cast<int>(cudaGetLastError()), __FILE__, __LINE__)

// After a free or copy whose failure is logged but does not stop the render.
#define ONDRELLE_CHECK_CUDA(call) ::Vexa::checkCudaError(static_cast<int>(call), __FILE__, __LINE__)
