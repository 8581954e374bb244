/*
 * Builds the one parameter table and supplies the summit naming helpers. In order, the table holds
 * the module switch, six global doubles, a twelve-entry family per summit in summit order, and the
 * enhance switch with its eight values, 88 definitions in all. Summit names are the prefix, the
 * summit letter and a suffix, and summitOfResetButton reverses that for reset buttons.
 */
#include "TF3DParams.h"

#include "TF3DDefaults.h"

namespace Vexa::tf3dParams {

namespace {

// Only the module switch takes these flags; the summit and enhance switches use kAllParamFlags.
constexpr ParamFlags kModuleEnableFlags{1, 1, 0, 1};
constexpr const char* kNamePrefix = "tf3D_";

// Every switch of the module is an "enabled" box, on by default.
ParamDefinition booleanParam(std::string name, std::string hint, ParamFlags flags)
{
    // Every switch is labelled "enabled" and defaults to on, which is the state a summit reset
    // restores.
    return booleanDefinition(std::move(name), "enabled", std::move(hint), true, flags);
}

void appendSummitFamily(ParamTable& table, int summit)
{
    // Copied into a string so the threshold labels can be built with "bright " or "chroma " in
    // front, e.g. "bright red".
    const std::string longName = kSummits[summit].longName;
    auto name = [&](const char* suffix) { return summitParamName(summit, suffix); };
    // Pushed in kSummitFamily's order; resetSummit looks up only those suffixes, so an entry added
    // here but not there would not be reset.
    table.push_back(booleanParam(name(kEnabledSuffix), "Enables or disable the summit.", kAllParamFlags));
    table.push_back(doubleDefinition(name(kDeltaHueSuffix), "Δ hue", "Shifts the color hue.", 0.0, -0.16666, 0.16666));
    table.push_back(doubleDefinition(name(kDeltaSatSuffix), "Δ sat", "Adjusts saturations.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(name(kDeltaBrightSuffix), "Δ brightness", "Adjusts the color's brightness.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(name(kColorBoostSuffix), "color boost", "Adjusts saturations.", 1.0, 0.5, 2.0));
    table.push_back(doubleDefinition(name(kCDSuffix), "color density", "Adjusts color density.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(name(kLowSatSuffix), "low sat", "Adjusts saturation of darker colors.", 0.0, -0.6, 2.0));
    table.push_back(doubleDefinition(name(kSatRolloffSuffix), "sat rolloff", "Limits the progression of highest saturations.",
                                0.0, 0.0, 1.0));
    table.push_back(doubleDefinition(name(kBleachSuffix), "bleach", "Desaturates and lightens bright saturated colors.", 0.0,
                                0.0, 1.0));
    // This is the only family default that differs per summit, indexed by summit; the other
    // defaults are the same for all six.
    table.push_back(doubleDefinition(name(kSatRolloffThresholdSuffix), longName, "Saturation rolloff threshold.",
                                kTF3DSatRolloffThresholdParamDefault[summit], 0.0, 1.0));
    table.push_back(doubleDefinition(name(kBleachBrightThresholdSuffix), "bright " + longName, "Bleach brightness threshold.",
                                0.114, 0.0, 0.414));
    table.push_back(doubleDefinition(name(kBleachChromaThresholdSuffix), "chroma " + longName, "Bleach chroma threshold.",
                                0.018, 0.0, 0.1));
}

ParamTable makeTable()
{
    ParamTable table;
    // Table order is descriptor order, so the module switch comes first and the globals follow in
    // kGlobalValues' order.
    table.push_back(booleanParam(kEnabled, "Enables/disables module.", kModuleEnableFlags));
    table.push_back(doubleDefinition(kGlobalBlend, "global blend", "Blends the 3D Vertices Transformations modules effects.",
                                1.0, 0.0, 1.5));
    table.push_back(doubleDefinition(kFreqBlend, "frequency blend", "Blends low frequencies.", 0.0, 0.0, 10.0));
    table.push_back(doubleDefinition(kGlobalDeltaSat, "Δ sat", "Adjusts saturations in a spherical RGB model.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(kGlobalColorBoost, "color boost", "Adjusts saturations.", 1.0, 0.5, 2.0));
    table.push_back(doubleDefinition(kGlobalCD, "color density", "Adjusts color density as a function of saturation.", 0.0,
                                -1.0, 1.0));
    table.push_back(doubleDefinition(kGlobalLowSat, "low sat", "Adjusts saturation and brightness of darker colors.", 0.0,
                                -0.6, 1.0));
    // Each pass appends twelve entries, 72 for the six summits.
    for (int summit = 0; summit < kSummitCount; ++summit)
        appendSummitFamily(table, summit);
    table.push_back(booleanParam(kEnhanceEnabled, "Enables/disables enhance module.", kAllParamFlags));
    table.push_back(doubleDefinition(kGreensEnhancer, "greens enhancer",
                                "Shifts yellow-greens toward yellow and cyan-greens toward cyan.", 0.0, 0.0, 0.08));
    table.push_back(doubleDefinition(kGreensCenter, "greens center", "Adjusts the center of the dilatation.", 0.33, 0.303, 0.39));
    table.push_back(doubleDefinition(kSkinDensity, "skins density", "Adjusts color density within skin tones.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(kSkinHue, "skins hue", "Adjusts hue within skin tones.", 0.0, -0.0833, 0.0833));
    table.push_back(doubleDefinition(kSkinSat, "skins sat", "Adjusts saturation within skin tones.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(kLipsDensity, "lips density", "Adjusts color density within lips range.", 0.0, -1.0, 1.0));
    table.push_back(doubleDefinition(kLipsHue, "lips hue", "Adjusts hue within lips range.", 0.0, -0.1, 0.1));
    table.push_back(doubleDefinition(kLipsSat, "lips sat", "Adjusts saturation within lips range.", 0.0, -1.0, 1.0));
    return table;
}

} // namespace

std::string summitParamName(int summit, const char* suffix)
{
    // There is no range check, so summit must lie in 0..kSummitCount-1 to index kSummits; summit 3
    // with "Bleach" gives "tf3D_cBleach".
    return std::string(kNamePrefix) + kSummits[summit].letter + suffix;
}

int summitOfResetButton(const std::string& name)
{
    // Rebuilds each summit's button name and compares exactly: "tf3D_bVerticeReset" matches summit
    // 2, and anything else gives -1.
    for (int summit = 0; summit < kSummitCount; ++summit)
        if (name == summitParamName(summit, kResetSuffix))
            return summit;
    return -1;
}

const ParamTable& paramTable()
{
    // Built on the first call and kept for the program's life, so returned references stay valid;
    // the language runs this initialization once even with concurrent first calls.
    static const ParamTable table = makeTable();
    return table;
}

} // namespace Vexa::tf3dParams
