#pragma once
// "MONITORING TOOLS": the patterns, curves and colour volume view drawn into the rendered image.
// The module has parameters and the first block of the settings record, but no look of its own
// and no presets; its tools are never part of a look.

#include "Framework/BaseModule.h"
#include "GuiSettings.h"

#include <ofxs/Support.h>

namespace Vexa {

class OFXParamStore;

class GUIModule final : public BaseModule {
public:
    static constexpr const char* kKey = "gui";

    explicit GUIModule(BasePlugin& plugin);
    ~GUIModule() override;

    // Showing or hiding the tools never bypasses the look.
    bool isBypassed() const override { return false; }
    // Each sub-group's settings can be edited only while its tool is shown.
    void refreshDependentParams(const OFX::InstanceChangedArgs& args, int reason) override;
    void writeSettingsBlock(double time, OndrelleModulesSettings& record) const override;

    static const ParamTable& paramTable();
    // The group "MONITORING TOOLS" on `page`, with the closed sub-groups "curves", "cube" and
    // "patterns and patches".
    static void describe(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor* page);
};

// The block for a render time, read through the module's store.
GuiSettings buildGuiBlock(const OFXParamStore& store, double time);

} // namespace Vexa
