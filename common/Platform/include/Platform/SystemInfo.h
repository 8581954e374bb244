#pragma once

#include <cstdint>
#include <string>

namespace Vexa::Platform {

// What support needs to know about the machine a log came from.
struct SystemInfo {
    std::string operatingSystem; // for example "Linux 6.1.0-18-amd64 x86_64"
    std::string cpuBrand;        // for example "AMD EPYC 7B13 64-Core Processor"
    std::uint64_t physicalMemoryMiB = 0;
};

// Empty strings / 0 where the system does not tell.
std::string operatingSystemDescription();
std::string cpuBrandString();
std::uint64_t physicalMemoryMiB();

SystemInfo currentSystemInfo();

} // namespace Vexa::Platform
