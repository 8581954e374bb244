/*
 * Implements the part of the effect instance that every flavour shares. The constructor fetches
 * the clips and the plug-in-level preset parameters, registers those parameters, and fills the
 * global preset choice from the factory's library. Modules are built from recipes into a
 * key-indexed map that findModule reads. The render action checks the output format and wraps the
 * derived class's GPU render, turning ordinary exceptions into a logged error, a node message and
 * a failed status. A parameter change passes an edit block, the registry's evaluate flag and the
 * preset-application guard before it reaches the preset branch and the derived router.
 */
#include "Plugin/BasePlugin.h"

#include "Factory/IBaseFactory.h"
#include "Log/DebugTrace.h"
#include "Log/LogMessage.h"
#include "Log/UserFolder.h"
#include "Dialogs/DialogPolicy.h"
#include "Dialogs/Dialogs.h"
#include "Modules/ColorManagement/ColorManagementChoices.h"
#include "Modules/ColorManagement/ColorManagementModule.h"
#include "Plugin/PluginParamNames.h"
#include "Presets/ModulePreset.h"
#include "Presets/PresetLibrary.h"

#include <cstdio>
#include <ofxColour.h>

namespace Vexa {

namespace {

constexpr ParamFlags kPresetGlobalFlags{0, 0, 1, 1};
// Its change re-fills the preset lists, so it must be evaluated (flag byte 3).
constexpr ParamFlags kPresetBookkeepingFlags{0, 0, 0, 1};

// Clip preferences name each input clip's wish list after the clip.
constexpr const char* kPreferredColourspacesOf = "OfxImageClipPropPreferredColourspaces_";

} // namespace

BasePlugin::BasePlugin(OfxImageEffectHandle handle, IBaseFactory& factory) : OFX::ImageEffect(handle), m_factory(factory)
{
    using namespace ParamNames;
    m_sourceClip = fetchClip(kOfxImageEffectSimpleSourceClipName);
    m_outputClip = fetchClip(kOfxImageEffectOutputClipName);
    // fetchRegistered returns null when the host lacks the parameter, so every later use of these
    // four pointers must allow for null.
    m_presetGlobalParam = fetchRegistered(kPresetGlobal, kPresetGlobalFlags, &OFX::ParamSet::fetchStrChoiceParam);
    m_presetDrtTargetParam =
        fetchRegistered(kPresetDrtTarget, kPresetBookkeepingFlags, &OFX::ParamSet::fetchStrChoiceParam);
    m_lastPresetGlobalParam =
        fetchRegistered(kLastPresetGlobal, kPresetBookkeepingFlags, &OFX::ParamSet::fetchStringParam);
    m_recallPresetGlobalParam =
        fetchRegistered(kRecallPresetGlobal, kPresetBookkeepingFlags, &OFX::ParamSet::fetchStringParam);
    // These two booleans are fetched directly and never added to the registry, so changedParam's
    // registry lookup finds nothing for them.
    if (paramExists(kRenderIsHostLutExport))
        m_isHostLutExportParam = fetchBooleanParam(kRenderIsHostLutExport);
    if (paramExists(kRenderIsThumbnail))
        m_isThumbnailParam = fetchBooleanParam(kRenderIsThumbnail);
    // The choice is filled only when the factory has a library and the host has the choice
    // parameter.
    if (const PresetLibrary* library = m_factory.getPresetLibrary(); library && m_presetGlobalParam)
        library->fillPresetChoice(*m_presetGlobalParam, currentDrtKey());
}

// The global preset goes first, then the modules (which own their presets).
BasePlugin::~BasePlugin() = default;

BaseModule* BasePlugin::findModule(const std::string& key) const
{
    // find is used instead of operator[], so an unknown key gives null without inserting an empty
    // entry.
    const auto it = m_modules.find(key);
    return it == m_modules.end() ? nullptr : it->second.get();
}

void BasePlugin::putModule(const std::string& key, std::unique_ptr<BaseModule> module)
{
    m_modules[key] = std::move(module);
}

void BasePlugin::createModules(const std::vector<ModuleRecipe>& recipes)
{
    for (const ModuleRecipe& recipe : recipes) {
        // The std::exception branch also traces the exception's text; the catch-all can log only
        // the recipe's text. Either way, later recipes never run, so findModule gives null for
        // their keys.
        try {
            putModule(recipe.key, recipe.create(*this));
        } catch (const std::exception& e) {
            logMessage(recipe.failureText, LogLevel::error);
            debugTrace(recipe.failureText + ": " + e.what());
            return;
        } catch (...) {
            logMessage(recipe.failureText, LogLevel::error);
            return;
        }
    }
}

std::int32_t BasePlugin::colourManagementChoice() const
{
    // The choice does not animate: any time gives its value.
    const BaseModule* module = findModule(ColorManagementModule::kKey);
    // Without a colour-management module the choice is 0. Otherwise the whole block is built from
    // the module's parameter store only to read cmsChoices.
    return module ? buildColorManagementBlock(module->paramStore(), 0.0).cmsChoices : 0;
}

void BasePlugin::getClipPreferences(OFX::ClipPreferencesSetter& preferences)
{
    // The source is asked for in the encoding the colour management decodes. Hosts without
    // colour management do not know the property; that is no failure.
    const std::string name = std::string(kPreferredColourspacesOf) + kOfxImageEffectSimpleSourceClipName;
    const std::string wanted(cmsChoiceColourspace(colourManagementChoice()));
    // An empty colourspace name for the choice means the source clip gets no preference at all.
    if (!wanted.empty())
        preferences.getOutArgs().propTrySetString(name.c_str(), wanted.c_str(), 0);
}

void BasePlugin::checkSourceColourspace(std::int32_t cmsChoice)
{
    // The plain load is a cheap early exit on every render. The later exchange lets only the
    // thread that flips the flag from false log, so two renders racing here still warn once.
    if (!m_sourceClip || m_colourspaceMismatchLogged.load())
        return;
    const std::string reported = m_sourceClip->getPropertySet().propGetStringOr(kOfxImageClipPropColourspace, "");
    const std::string_view decoded = cmsChoiceColourspace(cmsChoice);
    // A host that reports nothing gets the empty default, which, like an empty decoded name, is
    // treated as agreement.
    if (reported.empty() || decoded.empty() || reported == decoded)
        return;
    if (m_colourspaceMismatchLogged.exchange(true))
        return;
    logMessage("The host delivers the source in the colour space \"" + reported + "\", but \"i/o colorspace\" is set to " +
                   std::string(cmsChoiceLabel(cmsChoice)) + " (\"" + std::string(decoded) +
                   "\"): the look is decoded from the wrong encoding unless the two agree.",
               LogLevel::warning);
}

void BasePlugin::render(const OFX::RenderArguments& args)
{
    // Nothing on this thread may wait for a user.
    const Dialogs::RenderThreadScope renderThread;
    try {
        // Only 32-bit float RGBA output reaches renderGPU; anything else is refused with
        // kOfxStatErrUnsupported.
        const bool floatRgba = m_outputClip->getPixelDepth() == OFX::BitDepthEnum::eBitDepthFloat &&
                               m_outputClip->getPixelComponents() == OFX::PixelComponentEnum::ePixelComponentRGBA;
        if (!floatRgba)
            OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
        renderGPU(args);
    } catch (const OFX::Exception::Suite&) {
        // Suite exceptions, including that refusal, go to the host unchanged so their status
        // survives.
        throw;
    } catch (const std::exception& e) {
        logMessage(std::string("Render exception: ") + e.what(), LogLevel::error);
        // The host shows it with the node: a failed frame says why where the user looks.
        setPersistentMessage(OFX::MessageType::eMessageError, "",
                             std::string("Ondrelle could not render this frame: ") + e.what());
        m_renderMessageShown = true;
        OFX::throwSuiteStatusException(kOfxStatFailed);
    } catch (...) {
        // Unknown exceptions are only logged: they leave no node message and do not set
        // m_renderMessageShown.
        logMessage("Render exception: unknown exception", LogLevel::error);
        OFX::throwSuiteStatusException(kOfxStatFailed);
    }
}

void BasePlugin::openUserLogFolder() const
{
    const std::string logFolder = userLogFolder(m_factory.getUserFolder());
    // An empty path is the sign that there is no user folder; the browser is never asked to open
    // it.
    if (logFolder.empty()) {
        logMessage("No user folder in this session, so there is no log folder to open.", LogLevel::warning);
        return;
    }
    Dialogs::openInFileBrowser(logFolder);
}

void BasePlugin::changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName)
{
    // The edit block brackets every parameter write made while handling this change, including
    // those of a preset load.
    OFX::ParamEditBlock editBlock(*this, ParamNames::kEditBlockName);

    const RegisteredParam* registered = m_paramRegistry.find(paramName);
    // Registered parameters whose flags do not ask for evaluation end here; names not in the
    // registry go on.
    if (registered && !registered->flags.evaluateOnChange) {
        std::printf("paramName %s triggers render on change, skipping changedParam evaluation\n", paramName.c_str());
        std::fflush(stdout);
        return;
    }
    // Changes that arrive while a preset is being applied are ignored, so the preset's own writes
    // are not routed again.
    if (m_applyingPreset)
        return;

    if (paramName == ParamNames::kShowUserLog)
        openUserLogFolder();
    // Plug-in edits skip the preset branch. Other changes go through it first, and a false result
    // ends handling without routing.
    if (args.reason != OFX::ChangeReason::eChangePluginEdit && !runPresetAction(args, paramName))
        return;
    routeParamChange(args, paramName, false);
}

} // namespace Vexa
