/*
 * Collects one text line per fact about each CUDA device the runtime reports and writes the lines
 * to the log. A failed count or property query becomes an error-flagged line in place of the
 * facts. Its error is cleared so that a later error check does not take it for a failure of its
 * own.
 */
#include "GpuInventory.h"

#include <cuda_runtime.h>

#include "Log/LogMessage.h"

namespace Vexa {

namespace {

int deviceAttribute(cudaDeviceAttr attribute, int device)
{
    // A failed attribute query shows as 0 in the line rather than as an error.
    int value = 0;
    // Some fields left cudaDeviceProp in recent toolkits; the attribute query has them all.
    if (cudaDeviceGetAttribute(&value, attribute, device) != cudaSuccess)
        return 0;
    return value;
}

// Joins two dimensions, so 65536 and 32768 become "65536x32768".
std::string pair(int a, int b)
{
    return std::to_string(a) + "x" + std::to_string(b);
}

void describeDevice(int device, std::vector<InventoryLine>& lines)
{
    cudaDeviceProp prop{};
    if (cudaGetDeviceProperties(&prop, device) != cudaSuccess) {
        cudaGetLastError();
        lines.push_back({"GPU #" + std::to_string(device) + " could not read the device properties", true});
        return;
    }
    const std::string head = "GPU #" + std::to_string(device);
    lines.push_back({head + " Name: " + prop.name});
    lines.push_back({head + " Compute Capability: " + std::to_string(prop.major) + "." + std::to_string(prop.minor)});
    // Shifting bytes right by 20 gives whole mebibytes, rounded down: 8589934592 bytes print as
    // 8192 MB.
    lines.push_back({head + " Global Memory: " + std::to_string(prop.totalGlobalMem >> 20) + " MB"});
    lines.push_back({head + " MP Units: " + std::to_string(prop.multiProcessorCount)});
    // The clock-rate attribute is in kilohertz, so dividing by 1000 gives MHz: 1800000 reads as
    // 1800 MHz.
    lines.push_back({head + " Clock Rate: " + std::to_string(deviceAttribute(cudaDevAttrClockRate, device) / 1000) + " MHz"});
    lines.push_back({head + " Memory Bus Width: " + std::to_string(deviceAttribute(cudaDevAttrGlobalMemoryBusWidth, device)) +
                     " bits"});
    lines.push_back({head + " L2 Cache: " + std::to_string(prop.l2CacheSize) + " bytes"});
    lines.push_back({head + " Max Surface2D Dim: " + pair(prop.maxSurface2D[0], prop.maxSurface2D[1])});
    lines.push_back({head + " Max Texture2D Dim: " + pair(prop.maxTexture2D[0], prop.maxTexture2D[1])});
    lines.push_back({head + " Max Grid Size: " + std::to_string(prop.maxGridSize[0]) + "x" +
                     std::to_string(prop.maxGridSize[1]) + "x" + std::to_string(prop.maxGridSize[2])});
    // Bytes divided by 1024, rounded down: 49152 reads as 48 KB.
    lines.push_back({head + " Shared Mem per Block: " + std::to_string(prop.sharedMemPerBlock / 1024) + " KB"});
}

} // namespace

std::vector<InventoryLine> gpuInventoryLines()
{
    std::vector<InventoryLine> lines;
    int count = 0;
    // On failure the list holds only this flagged line.
    if (cudaGetDeviceCount(&count) != cudaSuccess) {
        cudaGetLastError();
        lines.push_back({"GPU: could not get device count", true});
        return lines;
    }
    // A count of zero still gives this line, and no device lines follow it.
    lines.push_back({"GPU device(s) count: " + std::to_string(count)});
    for (int device = 0; device < count; ++device)
        describeDevice(device, lines);
    return lines;
}

void logGpuInventory()
{
    for (const InventoryLine& line : gpuInventoryLines())
        logMessage(line.text, line.error ? LogLevel::error : LogLevel::info);
}

} // namespace Vexa
