#pragma once
// The effect instance: the global switches, the modules, the routing of parameter changes,
// the FilmLight GPU memory question and the render.

#include "Plugin/BasePlugin.h"
#include "Settings/SettingsAssembly.h"

namespace Vexa {

class OndrellePlugin : public BasePlugin {
public:
    // `recipes` are the modules to build, in order (the product's by default).
    OndrellePlugin(OfxImageEffectHandle handle, IBaseFactory& factory);
    OndrellePlugin(OfxImageEffectHandle handle, IBaseFactory& factory, const std::vector<ModuleRecipe>& recipes);
    ~OndrellePlugin() override;

    void getVRAMRequirements(const OFX::VRAMRequirementsArguments& args, double& required, double& wished) override;
    void renderGPU(const OFX::RenderArguments& args) override;
    void routeParamChange(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                          bool presetFlag) override;
    std::optional<BakedLook> runLutExport(std::int32_t size) override;
    void applyGlobalEnables() override;
    // Refreshes the estimate for a render window (kept while its size stays the same) and
    // returns it.
    double updateVRAMEstimate(const OfxRectI& renderWindow, double time);

    // The modules this product builds, in their order.
    static std::vector<ModuleRecipe> productModules();

private:
    GroupSwitches groupSwitchesAt(double time) const;
    RenderContextSettings renderContextOf(const OFX::RenderArguments& args) const;
    bool overlaysShownAt(double time) const;
    // The LUT size follows a user's choice of size option (not the plug-in's own edits, and not
    // while it is already following one).
    void followLutSizeChoice(const OFX::InstanceChangedArgs& args, const std::string& paramName);

    OFX::BooleanParam* m_globalEnabledParam = nullptr;
    OFX::BooleanParam* m_group1DEnabledParam = nullptr;
    OFX::BooleanParam* m_group3DEnabledParam = nullptr;
    bool m_lutSizeListBusy = false;
};

} // namespace Vexa
