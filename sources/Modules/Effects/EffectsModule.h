#pragma once
// "[3D] effects": the bleach bypass, the last look module of the chain, with a frequency blend
// that can keep it to the low spatial frequencies of the image.

#include "EffectsSettings.h"
#include "Framework/BaseModule.h"

#include <ofxs/Support.h>

namespace Vexa {

class OFXParamStore;

class EffectsModule final : public BaseModule {
public:
    static constexpr const char* kKey = "effects";

    explicit EffectsModule(BasePlugin& plugin);
    ~EffectsModule() override;

    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    // Parameters in preset order, the enable first.
    static const ParamTable& paramTable();
    // The group "4. [3D] EFFECTS" on its own page "3D: Effects", under `parent`, with the
    // "Bleach Bypass" sub-group.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                         OFX::GroupParamDescriptor* childPresetsGroup);
};

// The block for a render time, read through the module's store; the enable is the module's own
// switch (the render path folds the 3D group switch in afterwards).
EffectsSettings buildEffectsBlock(const OFXParamStore& store, double time);

} // namespace Vexa
