#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Vexa::Platform {

// Starts `arguments[0]` (looked up on PATH) with the argument vector as given: never a shell,
// so no argument can change what runs. The child reads /dev/null, inherits none of the host's
// other descriptors and gets the host's blocked or ignored signals back at their defaults.
// `stdoutDescriptor`, when not negative, becomes the child's standard output.
// True with `pid` set when the program started.
bool spawnProgram(const std::vector<std::string>& arguments, pid_t& pid, int stdoutDescriptor = -1);

// Runs a program to its end and collects its standard output (at most `maxOutput` bytes kept).
// The exit status, or nullopt when it could not start or ended on a signal.
std::optional<int> runCapturingOutput(const std::vector<std::string>& arguments, std::string& output,
                                      std::size_t maxOutput = 1 << 16);

// True when `program` is an executable file in a folder of PATH.
bool programOnPath(const std::string& program);

} // namespace Vexa::Platform
