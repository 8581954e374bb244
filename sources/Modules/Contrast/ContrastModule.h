#pragma once
// "[1D] contrast": the tone curve around mid grey with its shoulder and toe, and the exposure
// and flare correction in linear light.

#include "ContrastSettings.h"
#include "Framework/BaseModule.h"

#include <ofxs/Support.h>

namespace Vexa {

class OFXParamStore;

class ContrastModule final : public BaseModule {
public:
    static constexpr const char* kKey = "contrast";

    explicit ContrastModule(BasePlugin& plugin);
    ~ContrastModule() override;

    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    // Parameters in preset order, the enable first.
    static const ParamTable& paramTable();
    // The group "1. [1D] CONTRAST" on its own page "1D: Contrast", under `parent`.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent,
                         OFX::GroupParamDescriptor* childPresetsGroup);
};

// The block for a render time, read through the module's store; the enable is the module's own
// switch (the render path folds the 1D group switch in afterwards).
ContrastSettings buildContrastBlock(const OFXParamStore& store, double time);

} // namespace Vexa
