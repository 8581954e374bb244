/*
 * Compares `currentSystemInfo` with what the kernel reports: the OS text must start with the
 * `uname` name and release, memory must be nonzero, and the CPU brand must match `/proc/cpuinfo`'s
 * model name when that line exists.
 */
#include "Platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/utsname.h>

namespace Vexa::Platform {
namespace {

// Returns the text after the first colon of the first `model name` line, with leading spaces
// dropped, or empty when no such line is found or the file cannot be read.
std::string modelNameFromProcCpuinfo()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // `rfind` with position 0 tests only whether the line starts with the key.
        if (line.rfind("model name", 0) == 0) {
            const auto value = line.substr(line.find(':') + 1);
            return value.substr(value.find_first_not_of(' '));
        }
    }
    return {};
}

TEST(SystemInfo, DescribesThisMachine)
{
    const SystemInfo info = currentSystemInfo();
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // Comparing with position 0 is a prefix test, so any extra text after the release is allowed.
    EXPECT_EQ(info.operatingSystem.rfind(std::string(names.sysname) + " " + names.release, 0), 0u)
        << info.operatingSystem;
    EXPECT_GT(info.physicalMemoryMiB, 0u);

    // The kernel reads the same CPUID leaves; a wrong register order would scramble the text.
    const std::string kernelModel = modelNameFromProcCpuinfo();
    // When the kernel lists no model name, the test can only require that some brand was found.
    if (!kernelModel.empty())
        EXPECT_EQ(info.cpuBrand, kernelModel);
    else
        EXPECT_FALSE(info.cpuBrand.empty());
}

} // namespace
} // namespace Vexa::Platform
