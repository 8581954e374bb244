/*
 * Gathers a short description of the machine: kernel name, release and architecture from uname, a
 * processor brand from CPUID on x86 with /proc/cpuinfo as the fallback, and total RAM from
 * sysinfo. Each part yields empty text or zero when it fails, so currentSystemInfo still returns a
 * value.
 */
#include "Platform/SystemInfo.h"

#include <cstring>
#include <fstream>

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Vexa::Platform {

namespace {

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are skipped at the start, while the end also drops CR and LF, such as
    // the CR that getline leaves on a CRLF line.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string cpuBrandFromCpuid()
{
#if defined(__x86_64__) || defined(__i386__)
    constexpr unsigned firstBrandLeaf = 0x80000002;
    constexpr unsigned lastBrandLeaf = 0x80000004;
    // The three brand leaves exist only when the highest extended leaf reaches 0x80000004.
    if (__get_cpuid_max(0x80000000, nullptr) < lastBrandLeaf)
        return {};
    // 48 bytes of brand plus one zero, which ends the string even when the processor fills all 48.
    char brand[49] = {};
    for (unsigned leaf = firstBrandLeaf; leaf <= lastBrandLeaf; ++leaf) {
        unsigned registers[4] = {};
        __get_cpuid(leaf, &registers[0], &registers[1], &registers[2], &registers[3]);
        // Each leaf yields 16 bytes in EAX, EBX, ECX, EDX order, placed at offsets 0, 16 and 32.
        std::memcpy(brand + 16 * (leaf - firstBrandLeaf), registers, sizeof registers);
    }
    return trimmed(brand);
#else
    return {};
#endif
}

std::string cpuBrandFromProcCpuinfo()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        // rfind at position 0 tests whether the line starts with "model name"; the first such
        // line, which belongs to the first processor, is used.
        if (line.rfind("model name", 0) != 0)
            continue;
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            return trimmed(line.substr(colon + 1));
    }
    return {};
}

} // namespace

std::string operatingSystemDescription()
{
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string cpuBrandString()
{
    std::string brand = cpuBrandFromCpuid();
    return brand.empty() ? cpuBrandFromProcCpuinfo() : brand;
}

std::uint64_t physicalMemoryMiB()
{
    struct sysinfo info {};
    if (::sysinfo(&info) != 0)
        return 0;
    // totalram is counted in units of mem_unit bytes, and shifting the byte count right by 20
    // gives MiB, so 16 GiB gives 16384.
    return (static_cast<std::uint64_t>(info.totalram) * info.mem_unit) >> 20;
}

SystemInfo currentSystemInfo()
{
    return {operatingSystemDescription(), cpuBrandString(), physicalMemoryMiB()};
}

} // namespace Vexa::Platform
