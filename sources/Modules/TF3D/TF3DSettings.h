#pragma once
// The 3D vertex transformation block of the settings record. It is copied by value into every
// kernel launch, so it holds only 8-bit booleans, 32-bit integers and floats, in the order the
// record's consumers (kernels, smoothing-cache key, presets) agree on.

#include <cstdint>

namespace Vexa {

// Summit order of the block and of every per-summit loop index.
enum SummitIndex : int {
    kSummitRed = 0,
    kSummitGreen = 1,
    kSummitBlue = 2,
    kSummitCyan = 3,
    kSummitMagenta = 4,
    kSummitYellow = 5,
};
constexpr int kSummitCount = 6;

struct SummitSettings {
    bool enabled;
    float deltaHue;
    float deltaSat;
    float deltaBright;
    float colorBoost;
    float colorDensity;
    float lowSat;
    float satRolloff;
    float satRolloffThreshold;
    float bleach;
    float bleachBrightThreshold;
    float bleachChromaThreshold;
    // The summit's displaced cube corner (R, G, B); filled by the block builder.
    float target[3];
};

struct TF3DSettings {
    // 0 or 1; kernels read only the low byte (the render path ANDs the group switch into it).
    std::int32_t enabled;
    float globalBlend;
    float freqBlend;
    SummitSettings summits[kSummitCount];
    std::int32_t enhanceEnabled;
    float greensEnhancer;
    float greensCenter;
    float skinDensity;
    float skinHue;
    float skinSat;
    float lipsDensity;
    float lipsHue;
    float lipsSat;
    float globalDeltaSat;
    float globalColorBoost;
    float globalColorDensity;
    float globalLowSat;
};

static_assert(sizeof(bool) == 1, "the record's booleans are single bytes");

} // namespace Vexa
