#pragma once
// Which fields of the block shape the cached lattice of T. Two blocks with the same shape give
// the same lattice, so a cached one can be reused; the global and frequency blends, the
// roll-off fields, the block switch and the targets (which follow from each summit's switch and
// brightness) are applied elsewhere or derived, and do not count.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "TF3DSettings.h"

namespace Vexa {

constexpr int kLutShapingFieldsPerSummit = 10;
constexpr int kLutShapingFieldCount = kSummitCount * kLutShapingFieldsPerSummit + 9 + 4;

// The shaping fields in their key order, switches as 0 or 1. Floats compare with ordinary
// equality: a NaN never matches (the lattice is rebuilt) and +0 matches −0.
struct TF3DLutShape {
    float fields[kLutShapingFieldCount];

    bool operator==(const TF3DLutShape& other) const
    {
        for (int i = 0; i < kLutShapingFieldCount; ++i)
            if (!(fields[i] == other.fields[i]))
                return false;
        return true;
    }
};

inline TF3DLutShape lutShapeOf(const TF3DSettings& s)
{
    TF3DLutShape shape{};
    int n = 0;
    for (const SummitSettings& m : s.summits) {
        const float summitFields[kLutShapingFieldsPerSummit] = {
            m.enabled ? 1.0f : 0.0f, m.deltaHue, m.deltaSat,  m.deltaBright,           m.colorBoost,
            m.colorDensity,          m.lowSat,   m.bleach,    m.bleachBrightThreshold, m.bleachChromaThreshold};
        for (float f : summitFields)
            shape.fields[n++] = f;
    }
    const float rest[] = {s.enhanceEnabled != 0 ? 1.0f : 0.0f,
                          s.greensEnhancer,
                          s.greensCenter,
                          s.skinDensity,
                          s.skinHue,
                          s.skinSat,
                          s.lipsDensity,
                          s.lipsHue,
                          s.lipsSat,
                          s.globalDeltaSat,
                          s.globalColorBoost,
                          s.globalColorDensity,
                          s.globalLowSat};
    static_assert(kSummitCount * kLutShapingFieldsPerSummit + sizeof(rest) / sizeof(float) == kLutShapingFieldCount);
    for (float f : rest)
        shape.fields[n++] = f;
    return shape;
}

inline bool sameLutShape(const TF3DSettings& a, const TF3DSettings& b)
{
    return lutShapeOf(a) == lutShapeOf(b);
}

// FNV-1a over the fields' bits; −0 hashes as +0 and NaN as 0, so equal shapes hash equally.
inline std::uint64_t lutShapeHash(const TF3DLutShape& shape)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (float f : shape.fields) {
        const float normalised = (f == 0.0f || f != f) ? 0.0f : f;
        std::uint32_t bits;
        std::memcpy(&bits, &normalised, sizeof bits);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (bits >> (8 * byte)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

} // namespace Vexa
