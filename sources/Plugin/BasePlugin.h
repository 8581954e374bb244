#pragma once
// The effect instance's shared part: clips, the plug-in-level parameters and their registry,
// the modules, the changed-parameter guards and the render action's checks.

#include "Framework/BaseModule.h"
#include "Framework/ParamRegistry.h"
#include "Modules/LutExport/BakedLook.h"
#include "Plugin/ModuleRecipe.h"
#include "Settings/RenderContextSettings.h"

#include <ofxs/Support.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vexa {

class IBaseFactory;
class ModulePreset;
class PluginPreset;
class PresetLibrary;
class PresetWrapper;
struct PresetNotice;

class BasePlugin : public OFX::ImageEffect {
public:
    BasePlugin(OfxImageEffectHandle handle, IBaseFactory& factory);
    ~BasePlugin() override;

    void render(const OFX::RenderArguments& args) override;
    void getClipPreferences(OFX::ClipPreferencesSetter& preferences) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override;

    virtual void renderGPU(const OFX::RenderArguments& args) = 0;
    virtual void routeParamChange(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                                  bool presetFlag) = 0;
    // The look at time 0 over a LUT lattice of `size` points per side (the LUT-export button);
    // nothing when the run was not clean.
    virtual std::optional<BakedLook> runLutExport(std::int32_t size) = 0;

    BaseModule* findModule(const std::string& key) const;
    const std::unordered_map<std::string, std::unique_ptr<BaseModule>>& modules() const { return m_modules; }
    IBaseFactory& factory() const { return m_factory; }
    const ParamRegistry& paramRegistry() const { return m_paramRegistry; }
    OFX::StrChoiceParam* presetGlobalParam() const { return m_presetGlobalParam; }
    bool applyingPreset() const { return m_applyingPreset != 0; }

    // Re-evaluates the global enable switches (the instance's own; nothing by default).
    virtual void applyGlobalEnables() {}

    // The DRT flavour the preset choices are filled for.
    std::string currentDrtKey() const;
    // A new preset of the current look: the instance's "global" section and one section per
    // module with presets. With the header it carries product, versions, host and time.
    std::unique_ptr<PluginPreset> buildPluginPreset(bool withHeader);
    // Reads the entry's file, checks it and applies it to the whole look ("global") or to one
    // module. False, with nothing changed, for a refused file; a value that cannot be read
    // throws PresetError, also with nothing changed.
    bool loadPreset(const PresetWrapper& entry, const std::string& target, OFX::ChangeReason reason);
    // Records a load in the preset bookkeeping, or restores it after a refusal.
    void finishPresetLoad(const PresetWrapper& entry, const std::string& target, bool global, bool failed);
    // Asks for a file and writes the current look to it.
    void exportPreset(OFX::ChangeReason reason);

protected:
    // A project (or a host) that set the look preset choice before the instance existed gets
    // that preset's look; the load is not a user edit, so nothing is shown.
    void applyRestoredPresetChoice();

    // Where the host reports the source clip's colour space and it is not the one the
    // colour-management choice decodes, says so once per instance.
    void checkSourceColourspace(std::int32_t cmsChoice);

    // Builds the modules in order; a constructor that throws is logged with its text and ends
    // the sequence, leaving the modules built so far.
    void createModules(const std::vector<ModuleRecipe>& recipes);
    // A module put under a key that is taken replaces (and destroys) the old one.
    void putModule(const std::string& key, std::unique_ptr<BaseModule> module);
    // Fetches a plug-in-level parameter (when the host has it) and registers it.
    template <class Param>
    Param* fetchRegistered(const std::string& name, ParamFlags flags, Param* (OFX::ParamSet::*fetch)(const std::string&));

    OFX::Clip* m_outputClip = nullptr;
    OFX::Clip* m_sourceClip = nullptr;
    OFX::BooleanParam* m_isHostLutExportParam = nullptr;
    OFX::BooleanParam* m_isThumbnailParam = nullptr;
    std::mutex m_estimateMutex; // the GPU memory question and renders may ask at once
    double m_vramEstimate = 0.0;
    std::int32_t m_estimateWidth = 0;
    std::int32_t m_estimateHeight = 0;
    OFX::StrChoiceParam* m_presetGlobalParam = nullptr;
    OFX::StrChoiceParam* m_presetDrtTargetParam = nullptr;
    OFX::StringParam* m_lastPresetGlobalParam = nullptr;
    OFX::StringParam* m_recallPresetGlobalParam = nullptr;
    ParamRegistry m_paramRegistry;
    std::uint8_t m_applyingPreset = 0;
    // A render left a persistent message for the user; the next good frame clears it.
    std::atomic<bool> m_renderMessageShown{false};

private:
    void openUserLogFolder() const;
    // The preset branch of a parameter change; false when the handling ends there (the entry
    // "custom" was chosen).
    bool runPresetAction(const OFX::InstanceChangedArgs& args, const std::string& name);
    bool loadPresetFromPath(const std::string& path, const std::string& target, OFX::ChangeReason reason);
    void refillPresetChoices(bool resetToCustom);
    // Shown as a dialog for user edits on an interactive host; otherwise logged, and a refusal
    // is also left on the node as a persistent message.
    void tellUser(const PresetNotice& notice, OFX::ChangeReason reason, bool refusal);
    void restoreGlobalChoice();

    std::int32_t colourManagementChoice() const;

    IBaseFactory& m_factory;
    std::unordered_map<std::string, std::unique_ptr<BaseModule>> m_modules;
    std::unique_ptr<ModulePreset> m_currentGlobalPreset;
    std::atomic<bool> m_colourspaceMismatchLogged{false};
};

template <class Param>
Param* BasePlugin::fetchRegistered(const std::string& name, ParamFlags flags,
                                   Param* (OFX::ParamSet::*fetch)(const std::string&))
{
    if (!paramExists(name))
        return nullptr;
    Param* param = (this->*fetch)(name);
    m_paramRegistry.add(name, param, flags);
    return param;
}

} // namespace Vexa
