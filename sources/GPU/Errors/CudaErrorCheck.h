#pragma once
// The check after every kernel launch and after the frees and copies whose failure must not stop
// a render: one line in the user log, then the caller goes on.

#include <cstdint>
#include <ctime>
#include <string>

namespace Vexa {

// "CUDA [<ctime text>]: <code> <name> > <string>\nIn file <file name> on line <line>.\n"
// The file is named without its folders.
std::string cudaErrorLine(std::int32_t code, const std::string& sourceFile, int sourceLine, std::time_t when);

// Does nothing for code 0; never throws.
void checkCudaError(std::int32_t code, const char* sourceFile, int sourceLine) noexcept;

} // namespace Vexa

#define VEXA_CHECK_CUDA(call) ::Vexa::checkCudaError(static_cast<std::int32_t>(call), __FILE__, __LINE__)
