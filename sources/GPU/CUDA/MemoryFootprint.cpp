/*
 * Decides from one used/total reading whether the memory footprint earns a log line, and writes
 * that line; the caller keeps lastFootprintMB between calls as the only shared state.
 */
#include "MemoryFootprint.h"

namespace Vexa {

FootprintNote noteFootprint(std::uint64_t& lastFootprintMB, std::uint64_t usedMB, std::uint64_t totalMB)
{
    if (totalMB == 0)
        return FootprintNote::None;
    // Example: totalMB 8000 gives a limit of 6800; 7000 after a last of 6900 notes Pressure and
    // keeps 7000, then 6000 notes Relieved once.
    const double limitMB = kMemoryPressureRatio * static_cast<double>(totalMB);
    if (static_cast<double>(usedMB) <= limitMB) {
        if (static_cast<double>(lastFootprintMB) <= limitMB)
            return FootprintNote::None;
        lastFootprintMB = usedMB;
        return FootprintNote::Relieved;
    }
    // Above the limit, only growth past the last logged footprint is noted; an equal or lower
    // reading stays quiet.
    if (usedMB <= lastFootprintMB)
        return FootprintNote::None;
    lastFootprintMB = usedMB;
    return FootprintNote::Pressure;
}

std::string footprintLine(FootprintNote note, std::uint64_t usedMB, std::uint64_t totalMB, const std::string& gpuName,
                          int device)
{
    const std::string head =
        note == FootprintNote::Pressure ? "GPU memory pressure: " : "GPU memory relieved. New memory footprint: ";
    return head + std::to_string(usedMB) + "MB / " + std::to_string(totalMB) + "MB (GPU " + gpuName + " #" +
           std::to_string(device) + ")";
}

} // namespace Vexa
