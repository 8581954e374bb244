/*
 * Builds the effect instance from a list of module recipes and keeps three enable switches
 * (global, 1D group, 3D group) applied to the module groups. Each parameter change goes to every
 * module whose key begins the parameter's name. Renders and LUT exports run through processors
 * that bind every module by its key. The constructor fetches the switches, creates the modules,
 * greys out disabled groups and then reapplies the saved preset choice, in that order. The GPU
 * memory estimate is shared by updateVRAMEstimate and renderGPU under m_estimateMutex, and it is
 * recomputed only when the render window's size changes.
 */
#include "Plugin/OndrellePlugin.h"

#include "Factory/HostFlags.h"
#include "Framework/GuardedParamWriter.h"
#include "GPU/SmoothingLutCache/SmoothedTableCount.h"
#include "Log/LogMessage.h"
#include "Modules/ColorManagement/ColorManagementModule.h"
#include "Modules/Contrast/ContrastModule.h"
#include "Modules/DominantColors/DominantModule.h"
#include "Modules/TF3D/TF3DModule.h"
#include "Modules/Effects/EffectsModule.h"
#include "Modules/LutExport/LUTExportModule.h"
#include "Modules/Gui/GUIModule.h"
#include "Plugin/LutExportProcessor.h"
#include "Plugin/OndrelleProcessor.h"
#include "Plugin/PluginParamNames.h"
#include "Plugin/RenderContext.h"
#include "Plugin/VramEstimate.h"

#include <memory>
#include <string>

namespace Vexa {

namespace {

// The global switch and the group switches are fetched with flags that differ only in their second
// field.
constexpr ParamFlags kGlobalEnabledFlags{1, 0, 1, 1};
constexpr ParamFlags kGroupEnabledFlags{1, 1, 1, 1};

// Read from the source clip's property set in renderContextOf; a host that lacks the property
// reads as 0, so the clip counts as not a thumbnail.
constexpr const char* kThumbnailClipProperty = "kOfxImageClipPropThumbnail";

// A missing parameter counts as on, so an instance without one of the switches renders as if that
// switch were enabled.
bool valueAt(const OFX::BooleanParam* param, double time)
{
    return !param || param->getValueAtTime(time);
}

// An exact name match. These three changes only reapply the enables in routeParamChange and are
// never passed on to any module.
bool isGlobalSwitch(const std::string& name)
{
    return name == ParamNames::kGlobalEnabled || name == ParamNames::kGroup1DEnabled ||
           name == ParamNames::kGroup3DEnabled;
}

// An unknown key is skipped, so a recipe list without that module leaves the other groups
// untouched.
void setModuleGroup(const BasePlugin& plugin, const char* key, bool enabled)
{
    if (BaseModule* module = plugin.findModule(key))
        module->setGroupEnabled(enabled);
}

// Packs a module's key, its failure text and a lambda that builds the module against the plug-in;
// the module itself is constructed later by createModules.
template <class Module>
ModuleRecipe recipeFor(const char* failureText)
{
    return ModuleRecipe{Module::kKey, failureText,
                        [](BasePlugin& plugin) -> std::unique_ptr<BaseModule> { return std::make_unique<Module>(plugin); }};
}

// Formats a time without trailing zeros. std::to_string(12.5) gives "12.500000", which is trimmed
// to "12.5"; 24.0 gives "24.000000", then "24.", then "24".
std::string timeText(double time)
{
    std::string text = std::to_string(time);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// A host that cannot hand over an image fails the render; the log says which image and why, so
// a bad-handle status does not reach the host with nothing written down.
std::unique_ptr<OFX::Image> fetchImageLogged(const OFX::Clip& clip, const char* role, double time)
{
    // Only suite failures are caught, logged and rethrown, so the host still receives the original
    // status.
    try {
        return clip.fetchImage(time);
    } catch (const OFX::Exception::Suite& failure) {
        // The colon and detail are left out when what() is empty, leaving only "(status N)".
        logMessage(std::string("Could not fetch the ") + role + " image for time " + timeText(time) + " (status " +
                       std::to_string(failure.status()) + (*failure.what() ? ": " : "") + failure.what() + ").",
                   LogLevel::error);
        throw;
    }
}

} // namespace

std::vector<ModuleRecipe> OndrellePlugin::productModules()
{
    // One line per module, in the order colorManagement, gui, contrast, dominantColors, tf3D,
    // effects, lutExport; the text is the error line logged when its constructor fails.
    return {
        recipeFor<ColorManagementModule>("Could not create COLOR MANAGEMENT module"),
        recipeFor<GUIModule>("Could not create GUI module"),
        recipeFor<ContrastModule>("Could not create CONTRAST module"),
        recipeFor<DominantModule>("Could not create DOMINANT module"),
        recipeFor<TF3DModule>("Could not create TF3D module"),
        recipeFor<EffectsModule>("Could not create EFFECTS module"),
        recipeFor<LUTExportModule>("Could not create LUT EXPORT module"),
    };
}

OndrellePlugin::OndrellePlugin(OfxImageEffectHandle handle, IBaseFactory& factory)
    : OndrellePlugin(handle, factory, productModules())
{
}

OndrellePlugin::OndrellePlugin(OfxImageEffectHandle handle, IBaseFactory& factory,
                               const std::vector<ModuleRecipe>& recipes)
    : BasePlugin(handle, factory)
{
    using namespace ParamNames;
    // Any of the three pointers may stay null; every reader in this file treats a null switch as
    // on.
    m_globalEnabledParam = fetchRegistered(kGlobalEnabled, kGlobalEnabledFlags, &OFX::ParamSet::fetchBooleanParam);
    m_group1DEnabledParam = fetchRegistered(kGroup1DEnabled, kGroupEnabledFlags, &OFX::ParamSet::fetchBooleanParam);
    m_group3DEnabledParam = fetchRegistered(kGroup3DEnabled, kGroupEnabledFlags, &OFX::ParamSet::fetchBooleanParam);
    // The modules must exist before applyGlobalEnables looks them up by key and before the
    // restored preset writes into them.
    createModules(recipes);
    // A project saved with a switch off must open with its modules greyed out.
    applyGlobalEnables();
    // Reloads the global preset the saved project names, as a plug-in edit; a failure is logged
    // and the instance still opens.
    applyRestoredPresetChoice();
}

OndrellePlugin::~OndrellePlugin() = default;

void OndrellePlugin::routeParamChange(const OFX::InstanceChangedArgs& args, const std::string& paramName,
                                      bool presetFlag)
{
    // Switch changes only regrey and regroup the modules and then stop, so no module sees them.
    if (isGlobalSwitch(paramName)) {
        applyGlobalEnables();
        return;
    }
    // Runs before any module is told of the change.
    followLutSizeChoice(args, paramName);
    for (const auto& [key, module] : modules()) {
        // A prefix match: a parameter named "contrast_x" reaches the module keyed "contrast". A
        // name that begins with several keys reaches each of those modules.
        if (paramName.compare(0, key.size(), key) != 0)
            continue;
        module->changedParam(args, paramName, presetFlag, presetGlobalParam());
        module->afterParamChanged(paramName);
    }
}

void OndrellePlugin::applyGlobalEnables()
{
    // A null global switch counts as on. When the global switch is off, the group switches are
    // greyed out but keep their values, and the modules get the combined value. For example,
    // global on, 1D off and 3D on enables tf3D and effects and disables contrast and
    // dominantColors.
    const bool global = !m_globalEnabledParam || m_globalEnabledParam->getValue();
    if (m_group1DEnabledParam)
        m_group1DEnabledParam->setEnabled(global);
    if (m_group3DEnabledParam)
        m_group3DEnabledParam->setEnabled(global);
    const bool group1D = global && (!m_group1DEnabledParam || m_group1DEnabledParam->getValue());
    const bool group3D = global && (!m_group3DEnabledParam || m_group3DEnabledParam->getValue());
    // The 1D group drives contrast and dominantColors, and the 3D group drives tf3D and effects.
    // This method leaves colorManagement, gui and lutExport alone.
    setModuleGroup(*this, ModuleKeys::kContrast, group1D);
    setModuleGroup(*this, ModuleKeys::kDominantColors, group1D);
    setModuleGroup(*this, ModuleKeys::kTF3D, group3D);
    setModuleGroup(*this, ModuleKeys::kEffects, group3D);
}

void OndrellePlugin::followLutSizeChoice(const OFX::InstanceChangedArgs& args, const std::string& paramName)
{
    // Skips the change while a preset is being applied, while a previous change is still being
    // followed, for the plug-in's own edits, and for names that do not contain "lutSizeList".
    if (applyingPreset() || m_lutSizeListBusy || args.reason == OFX::ChangeReason::eChangePluginEdit ||
        paramName.find("lutSizeList") == std::string::npos)
        return;
    auto* module = dynamic_cast<LUTExportModule*>(findModule(ModuleKeys::kLutExport));
    if (!module)
        return;
    // Blocks re-entry while followSizeChoice runs. The flag is cleared on both exits, so an
    // exception cannot leave later size choices ignored.
    m_lutSizeListBusy = true;
    try {
        module->followSizeChoice();
    } catch (...) {
        m_lutSizeListBusy = false;
        throw;
    }
    m_lutSizeListBusy = false;
}

std::optional<BakedLook> OndrellePlugin::runLutExport(std::int32_t size)
{
    // Uses its own processor, bound to every module, and is independent of the images and
    // processor of renderGPU.
    LutExportProcessor processor(size);
    for (const auto& [key, module] : modules())
        processor.bindModule(key, module.get());
    processor.prepare();
    return processor.run();
}

GroupSwitches OndrellePlugin::groupSwitchesAt(double time) const
{
    // When the global switch is off, both groups are off whatever their own values are at that
    // time.
    const bool global = valueAt(m_globalEnabledParam, time);
    return GroupSwitches{global && valueAt(m_group1DEnabledParam, time), global && valueAt(m_group3DEnabledParam, time)};
}

bool OndrellePlugin::overlaysShownAt(double time) const
{
    // Without the gui module, or when neither overlay parameter exists, the overlays count as
    // hidden in the memory estimate.
    const BaseModule* gui = findModule(ModuleKeys::kGui);
    if (!gui)
        return false;
    const OFXParamStore& store = gui->paramStore();
    const auto shown = [&](const char* name) { return store.hasParam(name) && store.getBoolAt(name, time); };
    return shown("gui_showCube") || shown("gui_showCurves");
}

double OndrellePlugin::updateVRAMEstimate(const OfxRectI& renderWindow, double time)
{
    // Only the size of the window is used, not its position.
    const std::int32_t width = renderWindow.x2 - renderWindow.x1;
    const std::int32_t height = renderWindow.y2 - renderWindow.y1;
    // The same mutex guards the copy of the estimate that renderGPU hands to its processor,
    // because renders and memory queries can overlap.
    std::lock_guard lock(m_estimateMutex);
    // Only a change of width or height recomputes the estimate. The time, the overlay state and
    // the smoothed table count are read only at that point.
    if (width == m_estimateWidth && height == m_estimateHeight)
        return m_vramEstimate;
    m_estimateWidth = width;
    m_estimateHeight = height;
    m_vramEstimate = vramEstimateBytes(width, height, smoothedTableCount().load(), overlaysShownAt(time));
    return m_vramEstimate;
}

void OndrellePlugin::getVRAMRequirements(const OFX::VRAMRequirementsArguments& args, double& required,
                                         double& wished)
{
    // The host is asked for the same amount as both its minimum and its wish.
    required = wished = updateVRAMEstimate(args.renderWindow, args.time);
}

RenderContextSettings OndrellePlugin::renderContextOf(const OFX::RenderArguments& args) const
{
    const bool thumbnailClip = m_sourceClip->getPropertySet().propGetIntOr(kThumbnailClipProperty, 0) != 0;
    return renderContextFor(hostIsFilmLight(), args.noSpatialAwareness, args.renderScale, thumbnailClip,
                            args.thumbnailRender);
}

void OndrellePlugin::renderGPU(const OFX::RenderArguments& args)
{
    RenderThreadScope renderThread;
    OndrelleProcessor processor(*this);

    // The output image is fetched first. Either fetch throws, after logging, when the host reports
    // a failure.
    const std::unique_ptr<OFX::Image> output = fetchImageLogged(*m_outputClip, "output", args.time);
    const std::unique_ptr<OFX::Image> source = fetchImageLogged(*m_sourceClip, "source", args.time);
    // A missing output is fatal. A missing source is only logged, and the processor then gets a
    // null source.
    if (!output)
        throw std::runtime_error("the host gave no output image for time " + timeText(args.time));
    if (!source)
        logMessage("The host gave no source image for time " + timeText(args.time) +
                       ": the look is applied to black.",
                   LogLevel::error);
    // A source whose depth or components differ from the output's is refused with kOfxStatErrValue
    // before any GPU work starts.
    if (source && (source->getPixelDepth() != output->getPixelDepth() ||
                   source->getPixelComponents() != output->getPixelComponents()))
        OFX::throwSuiteStatusException(kOfxStatErrValue);

    processor.setDstImg(output.get());
    processor.setSrcImg(source.get());
    processor.setGPURenderArgs(args);
    processor.setRenderWindow(args.renderWindow);
    processor.setRenderTime(args.time);

    // Per render, not per instance: several render threads may run at once.
    processor.setRenderContext(renderContextOf(args));
    for (const auto& [key, module] : modules())
        processor.bindModule(key, module.get());
    processor.setGroupSwitches(groupSwitchesAt(args.time));
    {
        // The estimate is copied under the lock because updateVRAMEstimate may rewrite it from
        // another thread.
        std::lock_guard lock(m_estimateMutex);
        processor.setVramEstimate(m_vramEstimate);
    }
    // The instance-wide flag lets a good frame clear a message that an earlier render put on the
    // node.
    processor.setMessageShown(&m_renderMessageShown);

    // prepare builds the settings record, which checkSourceColourspace reads, so it must run
    // first; processRoute does the work last.
    processor.prepare();
    checkSourceColourspace(processor.settings().colorManagement.cmsChoices);
    processor.processRoute();
}

} // namespace Vexa
