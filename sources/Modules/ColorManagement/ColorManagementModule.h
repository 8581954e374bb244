#pragma once
// The i/o encoding of the look: which camera curve and gamut pixels arrive in and leave in, and
// the optional ACES reference gamut compression on the way in. It cannot be switched off and is
// never part of a preset: it describes the footage, not the look.

#include "ColorManagementSettings.h"
#include "Framework/BaseModule.h"

#include <ofxs/Support.h>

namespace Vexa {

class OFXParamStore;

class ColorManagementModule final : public BaseModule {
public:
    static constexpr const char* kKey = "colorManagement";

    explicit ColorManagementModule(BasePlugin& plugin);
    ~ColorManagementModule() override;

    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    static const ParamTable& paramTable();
    // The "COLOR MANAGEMENT" group and its two parameters, on no page.
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor* parent = nullptr);
};

// The block for a render time, read through the module's store.
ColorManagementSettings buildColorManagementBlock(const OFXParamStore& store, double time);

} // namespace Vexa
