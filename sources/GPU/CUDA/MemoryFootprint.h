#pragma once
// When the device's memory use is worth a log line: a line each time use above 85 % grows past
// the footprint logged last, and one line when it falls back to 85 % or less.

#include <cstdint>
#include <string>

namespace Vexa {

constexpr double kMemoryPressureRatio = 0.85;

enum class FootprintNote { None, Pressure, Relieved };

// Updates `lastFootprintMB` when a line is due and says which.
FootprintNote noteFootprint(std::uint64_t& lastFootprintMB, std::uint64_t usedMB, std::uint64_t totalMB);

// The information line for a note other than None.
std::string footprintLine(FootprintNote note, std::uint64_t usedMB, std::uint64_t totalMB, const std::string& gpuName,
                          int device);

} // namespace Vexa
