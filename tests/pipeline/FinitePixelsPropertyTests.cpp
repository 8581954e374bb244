// Finite in, finite out, over the whole look: for seeded random settings of every parameter,
// choice and switch, pixels spanning the float range come out finite, and a NaN or infinite
// pixel changes no other pixel of the frame: nothing of it reaches another pixel through the
// per-pixel stages, and the spatial stages (which blur whatever it enters as into its
// neighbours) do not spread it as a NaN or an infinity.
//
// ONDRELLE_FINITE_SEED sets the seed and ONDRELLE_FINITE_SETTINGS the number of settings; a
// failure prints both with the failing settings, so one run reproduces it.

#include "BundleRender.h"
#include "BundleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kPluginId = "vexa.ondrelle.1.5";
constexpr std::uint64_t kDefaultSeed = 20261213;
// Sanitizer builds run several times slower; they check fewer settings of the same sequence.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultSettings = 40;
#else
constexpr int kDefaultSettings = 200;
#endif
constexpr int kWidth = 40;
constexpr int kHeight = 12;

std::uint64_t envNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Values a channel takes: signed zeros, denormals, 1e-30 to the largest float of both signs,
// and code values at and beyond the ends of the colour spaces' ranges.
std::vector<float> channelValues()
{
    const float largest = std::numeric_limits<float>::max();
    const float denormal = std::numeric_limits<float>::denorm_min();
    std::vector<float> values{0.0f, -0.0f, denormal, -denormal, 1e-40f, -1e-40f, 1e-30f, -1e-30f, largest, -largest};
    for (const float magnitude : {1e-10f, 1e-3f, 0.1f, 1.0f, 10.0f, 1e3f, 1e10f, 1e20f, 1e30f, 3e38f})
        values.insert(values.end(), {magnitude, -magnitude});
    for (const float code : {-0.3584f, 0.0729f, 0.18f, 0.414f, 0.5f, 0.9f, 1.001f, 1.468f, 1.5f, 2.0f, 8.0f})
        values.push_back(code);
    return values;
}

std::vector<float4> extremeFrame()
{
    const std::vector<float> values = channelValues();
    const float alphas[] = {1.0f, 0.5f, 0.0f, 1.0f};
    const std::size_t n = values.size();
    std::vector<float4> pixels;
    for (std::size_t y = 0; y < kHeight; ++y)
        for (std::size_t x = 0; x < kWidth; ++x)
            pixels.push_back(make_float4(values[(x * 7 + y * 3) % n], values[(x * 5 + y * 11 + 3) % n],
                                         values[(x * 13 + y + 7) % n], alphas[(x + y) % 4]));
    return pixels;
}

bool finite(float4 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

bool sameBits(float4 a, float4 b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string describe(float4 p)
{
    std::ostringstream text;
    text.precision(9);
    text << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
    return text.str();
}

// The parameters a user sets: every number, switch and choice the host shows, not the hidden
// render-context flags nor the preset lists.
bool drawn(const ofxhost::ParamInfo& p)
{
    const bool kind = p.type == kOfxParamTypeDouble || p.type == kOfxParamTypeDouble2D ||
                      p.type == kOfxParamTypeDouble3D || p.type == kOfxParamTypeInteger ||
                      p.type == kOfxParamTypeBoolean || p.type == kOfxParamTypeChoice || p.type == kOfxParamTypeRGB ||
                      p.type == kOfxParamTypeRGBA;
    return kind && !p.secret && p.name.find("preset") == std::string::npos;
}

// One value per dimension: anywhere in the range, or (one time in four) at one of its ends.
ofxhost::ParamValue draw(const ofxhost::ParamInfo& p, std::mt19937_64& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    if (p.type == kOfxParamTypeBoolean)
        return ofxhost::ParamValue::number(unit(random) < 0.7 ? 1.0 : 0.0);
    if (p.type == kOfxParamTypeChoice) {
        const std::size_t count = std::max<std::size_t>(p.options.size(), 1);
        return ofxhost::ParamValue::number(static_cast<double>(random() % count));
    }
    std::vector<double> values;
    for (int i = 0; i < std::max(p.dimension, 1); ++i) {
        const double low = i < static_cast<int>(p.min.size()) ? p.min[i] : 0.0;
        const double high = i < static_cast<int>(p.max.size()) ? p.max[i] : 1.0;
        const double pick = unit(random);
        double v = pick < 0.125 ? low : pick < 0.25 ? high : low + unit(random) * (high - low);
        if (p.type == kOfxParamTypeInteger)
            v = std::round(v);
        values.push_back(v);
    }
    return ofxhost::ParamValue::numbersOf(values);
}

class FinitePixelsTest : public plugintest::BundleTest {};

TEST_F(FinitePixelsTest, FinitePixelsStayFiniteAndNonFinitePixelsStayPut)
{
    const std::uint64_t seed = envNumber("ONDRELLE_FINITE_SEED", kDefaultSeed);
    const int settingsCount = static_cast<int>(envNumber("ONDRELLE_FINITE_SETTINGS", kDefaultSettings));
    ofxhost::Instance& instance = create(PLUGIN_BUNDLE, kPluginId);
    std::vector<ofxhost::ParamInfo> params;
    for (const ofxhost::ParamInfo& p : instance.params())
        if (drawn(p))
            params.push_back(p);
    ASSERT_GT(params.size(), 40u);

    const std::vector<float4> frame = extremeFrame();
    // Non-finite pixels, each away from the others, in every channel and all at once.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<std::size_t, float4>> poisoned{
        {kWidth * 2 + 5, make_float4(nan, 0.3f, 0.3f, 1.0f)},  {kWidth * 2 + 20, make_float4(0.3f, inf, 0.3f, 1.0f)},
        {kWidth * 6 + 33, make_float4(0.3f, 0.3f, -inf, 1.0f)}, {kWidth * 9 + 12, make_float4(nan, inf, -inf, 1.0f)},
        {kWidth * 9 + 27, make_float4(0.3f, 0.3f, 0.3f, nan)}};
    std::vector<float4> withNonFinite = frame;
    for (const auto& [index, pixel] : poisoned)
        withNonFinite[index] = pixel;
    const auto entryStandIn = [](float c) {
        return std::isnan(c) || c < 0.0f ? 0.0f : std::min(c, std::numeric_limits<float>::max());
    };
    std::vector<float4> withEntryStandIns = withNonFinite;
    for (const auto& [index, pixel] : poisoned)
        withEntryStandIns[index] = make_float4(entryStandIn(pixel.x), entryStandIn(pixel.y), entryStandIn(pixel.z), pixel.w);
    const auto isPoisoned = [&](std::size_t index) {
        for (const auto& entry : poisoned)
            if (entry.first == index)
                return true;
        return false;
    };

    int failedSettings = 0;
    for (int setting = 0; setting < settingsCount && failedSettings < 3; ++setting) {
        std::mt19937_64 random(seed + static_cast<std::uint64_t>(setting));
        std::ostringstream chosen;
        std::map<std::string, double> firstValues;
        const auto chosenValue = [&](const std::string& name) {
            const auto found = firstValues.find(name);
            return found == firstValues.end() ? 0.0 : found->second;
        };
        for (const ofxhost::ParamInfo& p : params) {
            const ofxhost::ParamValue value = draw(p, random);
            firstValues[p.name] = value.at();
            ASSERT_EQ(instance.setValue(p.name, value), kOfxStatOK) << p.name;
            chosen << " " << p.name << "=";
            for (std::size_t i = 0; i < value.numbers.size(); ++i)
                chosen << (i ? "," : "") << value.numbers[i];
        }
        const std::string context = "seed " + std::to_string(seed) + ", setting " + std::to_string(setting) +
                                    " (ONDRELLE_FINITE_SEED=" + std::to_string(seed + setting) +
                                    " ONDRELLE_FINITE_SETTINGS=1 repeats it):" + chosen.str();

        const std::vector<float4> out = plugintest::renderFrame(instance, frame, kWidth, kHeight);
        int failures = 0;
        for (std::size_t i = 0; i < frame.size() && failures < 4; ++i)
            if (!finite(out[i])) {
                ADD_FAILURE() << "pixel " << i << " " << describe(frame[i]) << " -> " << describe(out[i]) << "\n"
                              << context;
                ++failures;
            }
        // The frequency splits blur each pixel into its neighbours, and the curves and cube views
        // shrink the image beside them: there a non-finite pixel reaches its neighbours as the
        // finite value it enters as, never as a NaN or an infinity. Without them nothing of it
        // reaches them at all.
        const std::vector<float4> outWithNonFinite = plugintest::renderFrame(instance, withNonFinite, kWidth, kHeight);
        const bool mixesPixels = (chosenValue("tf3D_enabled") != 0.0 && chosenValue("tf3D_freqBlend") > 0.0) ||
                                 (chosenValue("effects_enabled") != 0.0 && chosenValue("effects_freqBlend") > 0.0) ||
                                 chosenValue("gui_enabled") != 0.0;
        // ACEScct input without gamut compression enters through the clamp alone, so what a
        // non-finite channel enters as is known: NaN and -inf as 0, +inf as the largest float.
        const bool plainClampEntry = chosenValue("colorManagement_cmsChoices") == 0.0 &&
                                     chosenValue("colorManagement_rgcEnabled") == 0.0;
        const std::vector<float4>& reference =
            plainClampEntry ? plugintest::renderFrame(instance, withEntryStandIns, kWidth, kHeight) : out;
        const bool sameExpected = !mixesPixels || plainClampEntry;
        for (std::size_t i = 0; i < frame.size() && failures < 8; ++i) {
            if (isPoisoned(i))
                continue;
            if (!finite(outWithNonFinite[i]) || (sameExpected && !sameBits(reference[i], outWithNonFinite[i]))) {
                ADD_FAILURE() << "pixel " << i << " changed from " << describe(reference[i]) << " to "
                              << describe(outWithNonFinite[i]) << " by non-finite pixels elsewhere\n"
                              << context;
                ++failures;
            }
        }
        if (failures > 0)
            ++failedSettings;
    }
}

} // namespace
