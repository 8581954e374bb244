#pragma once
// "[1D] color tone curves": highlights, midtones, shadows and global tints with a saturation
// mask. Each section's parameters are greyed out while its switch is off.

#include "DominantColorsSettings.h"
#include "DominantColorsSpline.h"
#include "DominantSplineTable.h"
#include "Framework/BaseModule.h"

#include <ofxs/Support.h>

#include <cstdint>

namespace Vexa {

class OFXParamStore;

class DominantModule final : public BaseModule {
public:
    static constexpr const char* kKey = "dominantColors";

    explicit DominantModule(BasePlugin& plugin);
    ~DominantModule() override;

    void refreshDependentParams(const OFX::InstanceChangedArgs& args, int reason) override;
    // Forgets the cached module state first, so that every section is applied again.
    void updateParamStates() override;
    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    // Parameters in preset order, the enable first.
    static const ParamTable& paramTable();
    // The group "2. [1D] COLOR TONE CURVES" on its own page "1D: Color Tone", under `parent`.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                         OFX::GroupParamDescriptor* childPresetsGroup);

    // The process's spline table for the dispatcher; no entries when it could not be loaded.
    static SplineTable splineTable();

private:
    SplineTableUse m_splineTableUse;
    // Switch states last applied to the parameters: -1 until first applied, then 0 or 1.
    std::int32_t m_moduleState = -1;
    std::int32_t m_highState = -1;
    std::int32_t m_medState = -1;
    std::int32_t m_lowState = -1;
    std::int32_t m_globalState = -1;
    std::int32_t m_neutralState = -1;
};

// The block for a render time, read through the module's store; the enable is the module's own
// switch (the render path folds the 1D group switch in afterwards).
DominantColorsSettings buildDominantColorsBlock(const OFXParamStore& store, double time);

} // namespace Vexa
