/*
 * Builds the 3D vertex transformation block from the parameter store at a given time. It starts
 * from the default block, then overwrites the global switches and amounts, the twelve values of
 * each summit, and the enhance controls. Once everything is read, computeSummitTargets derives the
 * per-summit targets from the block.
 */
#include "Framework/OFXParamStore.h"
#include "TF3DDefaults.h"
#include "TF3DModule.h"
#include "TF3DParams.h"
#include "TF3DSummitTargets.h"

namespace Vexa {

using namespace tf3dParams;

TF3DSettings buildTF3DBlock(const OFXParamStore& store, double time)
{
    // Parameters are read as doubles and narrowed to the block's single precision.
    auto value = [&](const std::string& name) { return static_cast<float>(store.getDoubleAt(name, time)); };
    auto switchValue = [&](const std::string& name) { return store.getBoolAt(name, time); };

    // Fields not read below keep their defaults, and the whole block is then handed to
    // computeSummitTargets at the end.
    TF3DSettings block = makeDefaultTF3DSettings();
    // The block stores switches as 1 or 0 integers.
    block.enabled = switchValue(kEnabled) ? 1 : 0;
    block.globalBlend = value(kGlobalBlend);
    block.freqBlend = value(kFreqBlend);
    // Summit i's parameter names come from summitParamName(i, suffix), so each summit's twelve
    // values are read under its own names.
    for (int i = 0; i < kSummitCount; ++i) {
        auto summitValue = [&](const char* suffix) { return value(summitParamName(i, suffix)); };
        SummitSettings& summit = block.summits[i];
        summit.enabled = switchValue(summitParamName(i, kEnabledSuffix));
        summit.deltaHue = summitValue(kDeltaHueSuffix);
        summit.deltaSat = summitValue(kDeltaSatSuffix);
        summit.deltaBright = summitValue(kDeltaBrightSuffix);
        summit.colorBoost = summitValue(kColorBoostSuffix);
        summit.colorDensity = summitValue(kCDSuffix);
        summit.lowSat = summitValue(kLowSatSuffix);
        summit.satRolloff = summitValue(kSatRolloffSuffix);
        summit.satRolloffThreshold = summitValue(kSatRolloffThresholdSuffix);
        summit.bleach = summitValue(kBleachSuffix);
        summit.bleachBrightThreshold = summitValue(kBleachBrightThresholdSuffix);
        summit.bleachChromaThreshold = summitValue(kBleachChromaThresholdSuffix);
    }
    block.enhanceEnabled = switchValue(kEnhanceEnabled) ? 1 : 0;
    block.greensEnhancer = value(kGreensEnhancer);
    block.greensCenter = value(kGreensCenter);
    block.skinDensity = value(kSkinDensity);
    block.skinHue = value(kSkinHue);
    block.skinSat = value(kSkinSat);
    block.lipsDensity = value(kLipsDensity);
    block.lipsHue = value(kLipsHue);
    block.lipsSat = value(kLipsSat);
    block.globalDeltaSat = value(kGlobalDeltaSat);
    block.globalColorBoost = value(kGlobalColorBoost);
    block.globalColorDensity = value(kGlobalCD);
    block.globalLowSat = value(kGlobalLowSat);
    // Runs last so that the targets follow the summit values just read, not the defaults.
    computeSummitTargets(block);
    return block;
}

} // namespace Vexa
