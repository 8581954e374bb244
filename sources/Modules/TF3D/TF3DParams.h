#pragma once
// The parameters of "[3D] vertex": their names, the summit families and the one table that
// both describes them to the host and fetches them in every instance.

#include "Framework/ParamDefinition.h"
#include "TF3DSettings.h"

#include <array>
#include <string>

namespace Vexa::tf3dParams {

inline constexpr const char* kKey = "tf3D";

inline constexpr const char* kEnabled = "tf3D_enabled";
inline constexpr const char* kGlobalBlend = "tf3D_globalBlend";
inline constexpr const char* kFreqBlend = "tf3D_freqBlend";
inline constexpr const char* kGlobalDeltaSat = "tf3D_globalDeltaSat";
inline constexpr const char* kGlobalColorBoost = "tf3D_globalColorBoost";
inline constexpr const char* kGlobalCD = "tf3D_globalCD";
inline constexpr const char* kGlobalLowSat = "tf3D_globalLowSat";

inline constexpr const char* kEnhanceEnabled = "tf3D_enhance_enabled";
inline constexpr const char* kGreensEnhancer = "tf3D_gEnhancer";
inline constexpr const char* kGreensCenter = "tf3D_gCenter";
inline constexpr const char* kSkinDensity = "tf3D_skinDensity";
inline constexpr const char* kSkinHue = "tf3D_skinHue";
inline constexpr const char* kSkinSat = "tf3D_skinSat";
inline constexpr const char* kLipsDensity = "tf3D_lipsDensity";
inline constexpr const char* kLipsHue = "tf3D_lipsHue";
inline constexpr const char* kLipsSat = "tf3D_lipsSat";

// The global doubles in panel order.
inline constexpr std::array<const char*, 6> kGlobalValues = {kGlobalBlend,      kFreqBlend, kGlobalDeltaSat,
                                                             kGlobalColorBoost, kGlobalCD,  kGlobalLowSat};
// The values the enhance switch governs, in panel order.
inline constexpr std::array<const char*, 8> kEnhanceValues = {kGreensEnhancer, kGreensCenter, kSkinDensity, kSkinHue,
                                                              kSkinSat,        kLipsDensity,  kLipsHue,     kLipsSat};

struct SummitNames {
    const char* letter;   // "r"
    const char* longName; // "red"
    const char* label;    // "🔴 Red"
};

// In summit order (the order of the settings block).
inline constexpr std::array<SummitNames, kSummitCount> kSummits = {{
    {"r", "red", "🔴 Red"},
    {"g", "green", "🟢 Green"},
    {"b", "blue", "🔵 Blue"},
    {"c", "cyan", "🟦 Cyan"},
    {"m", "magenta", "🟪 Magenta"},
    {"y", "yellow", "🟨 Yellow"},
}};

// Around the hue circle: red, yellow, green, cyan, blue, magenta.
inline constexpr std::array<int, kSummitCount> kSummitsInHueOrder = {kSummitRed,  kSummitYellow, kSummitGreen,
                                                                     kSummitCyan, kSummitBlue,   kSummitMagenta};

inline constexpr const char* kEnabledSuffix = "Enabled";
inline constexpr const char* kResetSuffix = "VerticeReset";
inline constexpr const char* kDeltaHueSuffix = "DeltaHue";
inline constexpr const char* kDeltaSatSuffix = "DeltaSat";
inline constexpr const char* kDeltaBrightSuffix = "DeltaBright";
inline constexpr const char* kColorBoostSuffix = "ColorBoost";
inline constexpr const char* kCDSuffix = "CD";
inline constexpr const char* kLowSatSuffix = "LowSat";
inline constexpr const char* kSatRolloffSuffix = "SatRolloff";
inline constexpr const char* kBleachSuffix = "Bleach";
inline constexpr const char* kSatRolloffThresholdSuffix = "SatRolloffThreshold";
inline constexpr const char* kBleachBrightThresholdSuffix = "BleachBrightThreshold";
inline constexpr const char* kBleachChromaThresholdSuffix = "BleachChromaThreshold";

// A summit's family in table order, from its switch to its last threshold.
inline constexpr std::array<const char*, 12> kSummitFamily = {
    kEnabledSuffix,    kDeltaHueSuffix,  kDeltaSatSuffix,     kDeltaBrightSuffix,
    kColorBoostSuffix, kCDSuffix,        kLowSatSuffix,       kSatRolloffSuffix,
    kBleachSuffix,     kSatRolloffThresholdSuffix, kBleachBrightThresholdSuffix, kBleachChromaThresholdSuffix};

// The values of a summit's own group, which its switch governs (its thresholds are not among them).
inline constexpr std::array<const char*, 8> kSummitGroupValues = {
    kDeltaHueSuffix, kDeltaSatSuffix, kDeltaBrightSuffix, kColorBoostSuffix,
    kCDSuffix,       kLowSatSuffix,   kSatRolloffSuffix,  kBleachSuffix};

// "tf3D_" + letter + suffix, e.g. "tf3D_gCD".
std::string summitParamName(int summit, const char* suffix);

// The summit whose reset button this is ("tf3D_g" + "VerticeReset" → green), or -1.
int summitOfResetButton(const std::string& name);

// Parameters in descriptor order: the switch, the global values, each summit's family in summit
// order, then the enhance parameters.
const ParamTable& paramTable();

} // namespace Vexa::tf3dParams
