/*
 * Provides shared pieces for the tone-curve tests. defaultToneCurves gives a settings block with
 * every tint saturation at zero. shippedSplineTable reads the bundled 1D table once, through
 * CubeLut, into a flat list of three floats per entry, and shippedSplineCount derives the entry
 * count from that list. toneCurves runs the host pixel function with that table, so the tests
 * compare rendered pixels against the same data the plugin loads.
 */
#include "ToneCurveTestSupport.h"

#include "Lut/CubeLut.h"

#include <stdexcept>

namespace Vexa::test {

DominantColorsSettings defaultToneCurves()
{
    DominantColorsSettings s{};
    s.enabled = true;
    s.global_blend = 1.0f;
    s.sat_blend = 0.0f;
    s.invertSatBlend = false;
    s.visualizeSatBlend = false;
    s.lowEnabled = true;
    s.lowSat = 0.0f;
    s.lowHue = 205.0f;
    s.lowNeutralExtent = 0.0f;
    s.lowOffset = 0.0f;
    s.lowSubtractive = 0.0f;
    s.medEnabled = true;
    s.medSat = 0.0f;
    s.medHue = 69.0f;
    s.medNeutralExtent = 0.0f;
    s.medSubtractive = 0.0f;
    s.highEnabled = true;
    s.highSat = 0.0f;
    s.highHue = 37.0f;
    s.highNeutralExtent = 0.0f;
    s.highRolloffOffset = 0.0f;
    s.highSubtractive = 0.0f;
    s.globalTintEnabled = false;
    s.globalTintSat = 0.0f;
    s.globalTintHue = 33.0f;
    s.globalHighOffset = 0.0f;
    s.globalLowOffset = 0.0f;
    s.useCustomNeutralPoint = false;
    s.customNeutralPoint = 0.414f;
    return s;
}

const std::vector<float>& shippedSplineTable()
{
    // If the lambda throws, the static is left uninitialised, so the next call tries the load
    // again.
    static const std::vector<float> table = [] {
        CubeLut lut;
        lut.read(std::string(ONDRELLE_SPLINE_TABLE));
        std::vector<float> data(lut.getEntryCount() * 3);
        // Trims the buffer to the number of entries copy1DTo reports, times three, so a short copy
        // leaves no trailing zeros.
        data.resize(lut.copy1DTo(data) * 3);
        // Fewer than 6 floats means fewer than two entries, which is the least a table needs
        // before it can be sampled.
        if (data.size() < 6)
            throw std::runtime_error("the shipped spline table did not load");
        return data;
    }();
    return table;
}

int shippedSplineCount()
{
    // Derives the count from the trimmed size. For example, 6 floats give 2 entries.
    return static_cast<int>(shippedSplineTable().size() / 3);
}

float3 grey(float v)
{
    return make_float3(v, v, v);
}

float3 toneCurves(float3 v, const DominantColorsSettings& s)
{
    return dominantColorsPixel(v, s, shippedSplineTable().data(), shippedSplineCount());
}

} // namespace Vexa::test
