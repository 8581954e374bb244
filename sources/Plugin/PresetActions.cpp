// The instance's preset operations: the preset branch of a parameter change, loading a preset
// file into the look, recording what was loaded, and exporting the look.

#include "Plugin/BasePlugin.h"

#include "Dialogs/Dialogs.h"
#include "Factory/IBaseFactory.h"
#include "Framework/CommonParams.h"
#include "Framework/GuardedParamWriter.h"
#include "Log/LogMessage.h"
#include "Log/UserFolder.h"
#include "Platform/AtomicFile.h"
#include "Platform/LocalTime.h"
#include "Plugin/PluginParamNames.h"
#include "Presets/ModulePreset.h"
#include "Presets/PluginPreset.h"
#include "Presets/PresetChoice.h"
#include "Presets/PresetCompatibility.h"
#include "Presets/PresetError.h"
#include "Presets/PresetFile.h"
#include "Presets/PresetLibrary.h"
#include "Presets/PresetMessages.h"
#include "Presets/PresetParamNames.h"

#include <ctime>

namespace Vexa {

namespace {

// The target name that covers the plug-in-level parameters and every preset-capable module at
// once; it also names the plug-in-level preset in a built file.
constexpr const char* kGlobalTarget = "global";

// Set from the start of applying a preset to the end of recording it, also when an exception
// leaves early: while it is set, the preset's own writes are not taken for user edits.
class ApplyingPresetScope {
public:
    // The previous value is restored rather than 0, so an inner scope that ends cannot clear an
    // outer one.
    explicit ApplyingPresetScope(std::uint8_t& flag) : m_flag(flag), m_previous(flag) { m_flag = 1; }
    ~ApplyingPresetScope() { m_flag = m_previous; }
    ApplyingPresetScope(const ApplyingPresetScope&) = delete;
    ApplyingPresetScope& operator=(const ApplyingPresetScope&) = delete;

private:
    std::uint8_t& m_flag;
    std::uint8_t m_previous;
};

LogLevel levelOf(std::int32_t type)
{
    // 0 maps to info, 1 to warning, and every other value to error.
    return type == 0 ? LogLevel::info : type == 1 ? LogLevel::warning : LogLevel::error;
}

std::string localStamp(const char* format)
{
    const std::tm now = Platform::localTime(std::time(nullptr));
    // The format used in this file gives yymmdd-HHMMSS, 13 characters, which fits the 32-byte
    // buffer.
    char text[32] = {};
    std::strftime(text, sizeof text, format, &now);
    return text;
}

} // namespace

std::string BasePlugin::currentDrtKey() const
{
    const PresetLibrary* library = m_factory.getPresetLibrary();
    const std::string key = m_presetDrtTargetParam ? m_presetDrtTargetParam->getValue() : std::string();
    // Falls back to kDefaultDrtKey when there is no library, no target parameter, or a key the
    // library does not know.
    return library && library->isDrtKey(key) ? key : std::string(kDefaultDrtKey);
}

void BasePlugin::tellUser(const PresetNotice& notice, OFX::ChangeReason reason, bool refusal)
{
    // A dialog is shown only for a user edit on an interactive host; every other case is written
    // to the log instead.
    const bool interactive = getPropertySet().propGetIntOr(kOfxPropIsInteractive, 0) != 0;
    if (interactive && reason == OFX::ChangeReason::eChangeUserEdit) {
        if (notice.url.empty())
            imguiUI::showInfoMessage(notice.title, notice.text, notice.type, "OK");
        else
            imguiUI::showInfoMessageWithURL(notice.title, notice.text, notice.url, "", notice.type, "OK", notice.width);
    } else {
        logMessage(notice.title + ": " + notice.text + (notice.url.empty() ? "" : " " + notice.url),
                   levelOf(notice.type));
    }
    // Hosts without a user (render nodes, batch renderers) keep a refusal on the node until the
    // next successful load, so they can tell why the look is not the one asked for.
    if (refusal && !interactive)
        setPersistentMessage(OFX::MessageType::eMessageError, "", notice.title + ": " + notice.text);
}

std::unique_ptr<PluginPreset> BasePlugin::buildPluginPreset(bool withHeader)
{
    // The header is added only for export. loadPreset builds without it and lets the file supply
    // its own header.
    auto preset = std::make_unique<PluginPreset>();
    if (withHeader)
        preset->setHeader(m_factory.getProductName(), m_factory.getVersionMajor(), m_factory.getVersionMinor(),
                          m_factory.getVersionPatch(), m_factory.getHostName(), m_factory.getPlatformName(),
                          m_factory.getColorEngineVersion());
    const OFXParamStore globalStore(&m_paramRegistry);
    // Replaced on every call, and loadPreset reads the global values through this object right
    // after building.
    m_currentGlobalPreset = std::make_unique<ModulePreset>(kGlobalTarget);
    m_currentGlobalPreset->captureParams(globalStore);
    preset->addModulePreset(*m_currentGlobalPreset);
    for (const auto& [key, module] : m_modules) {
        // Modules without preset support are left out of both the file and the load.
        if (!module->supportsPresets())
            continue;
        for (ModulePreset* modulePreset : module->getModulePresets())
            preset->addModulePreset(*modulePreset);
    }
    return preset;
}

bool BasePlugin::loadPreset(const PresetWrapper& entry, const std::string& target, OFX::ChangeReason reason)
{
    // The skeleton of current presets is built first; readXml then fills it from the file.
    const std::unique_ptr<PluginPreset> preset = buildPluginPreset(false);
    const std::string product = m_factory.getProductName();
    std::string text;
    try {
        // Read errors are swallowed here, and the empty text that results is reported as an
        // unreadable preset below.
        text = readPresetFile(entry.path());
    } catch (const PresetError&) {
    }
    if (text.empty() || !xmls::Serializable::readXml(text, *preset)) {
        logMessage("Preset " + entry.displayName() + " is not a readable XML preset; nothing was loaded.",
                   LogLevel::warning);
        // Hosts without a user also get the message on the node, because a log line alone is easy
        // to miss there.
        if (getPropertySet().propGetIntOr(kOfxPropIsInteractive, 0) == 0)
            setPersistentMessage(OFX::MessageType::eMessageError, "",
                                 product + " - Preset not loaded: " + entry.displayName() +
                                     " is not a readable XML preset.");
        return false;
    }
    const VersionPair running{static_cast<std::int32_t>(m_factory.getVersionMajor()),
                              static_cast<std::int32_t>(m_factory.getVersionMinor())};
    const PresetCompatibility compatibility = checkPresetCompatibility(*preset, product, running);
    // Presets that are foreign, from another major version or from a newer minor version are
    // refused. An older minor version loads, with a notice only on a user edit. An accepted preset
    // loads silently.
    switch (compatibility.verdict) {
    case PresetVerdict::Foreign:
        tellUser(foreignPresetNotice(product), reason, true);
        return false;
    case PresetVerdict::OtherMajor:
        tellUser(otherMajorNotice(product), reason, true);
        return false;
    case PresetVerdict::NewerMinor:
        tellUser(newerMinorNotice(product, compatibility.preset, running), reason, true);
        return false;
    case PresetVerdict::OlderMinor:
        if (reason == OFX::ChangeReason::eChangeUserEdit)
            tellUser(olderMinorNotice(product, compatibility.preset, running,
                                      presetConverterPage(m_factory.getBundlePath())),
                     reason, false);
        break;
    case PresetVerdict::Accepted:
        break;
    }

    // Every value is read and checked before the first is set: a file with one bad value
    // changes nothing.
    const bool global = target == kGlobalTarget;
    OFXParamStore globalStore(&m_paramRegistry);
    std::vector<PresetValue> globalValues;
    // Global values are gathered only for the global target; a module target leaves the
    // plug-in-level parameters unchanged.
    if (global)
        globalValues = m_currentGlobalPreset->readValues(globalStore);
    std::vector<BaseModule*> targets;
    for (const auto& [key, module] : m_modules)
        if (module->supportsPresets() && (global || key == target)) {
            module->modulePresetValues();
            targets.push_back(module.get());
        }

    // From here until the return, parameter writes count as the preset's own rather than as user
    // edits.
    ApplyingPresetScope applying(m_applyingPreset);
    if (global) {
        // The choice is written before the values.
        if (m_presetGlobalParam)
            writePresetChoice(*m_presetGlobalParam, entry.recallValue());
        for (const PresetValue& value : globalValues)
            globalStore.setValue(value.name, value.value);
    }
    for (BaseModule* module : targets) {
        module->applyModulePresets();
        module->setLoadedPreset(entry.recallValue());
    }
    // The preset may have changed the switch parameters, so the greying and the module groups are
    // applied again.
    applyGlobalEnables();
    // Clears a refusal that an earlier failed load left on the node.
    clearPersistentMessage();
    return true;
}

void BasePlugin::restoreGlobalChoice()
{
    // Goes back to the path of the last successful global load, or to the custom entry when the
    // recall parameter is missing.
    if (m_presetGlobalParam)
        writePresetChoice(*m_presetGlobalParam,
                          m_recallPresetGlobalParam ? m_recallPresetGlobalParam->getValue() : std::string(kCustomPreset));
}

void BasePlugin::finishPresetLoad(const PresetWrapper& entry, const std::string& target, bool global, bool failed)
{
    ApplyingPresetScope applying(m_applyingPreset);
    // A module target records the loaded path on success, or puts its recall value back on
    // failure; the global records below are skipped.
    if (!global) {
        if (BaseModule* module = findModule(target))
            module->setLoadedPreset(failed ? module->recallPresetValue() : entry.path());
        return;
    }
    if (failed) {
        restoreGlobalChoice();
        return;
    }
    // The last parameter gets the recall value and the recall parameter gets the path; the later
    // restoreGlobalChoice reads the recall parameter.
    if (m_lastPresetGlobalParam)
        writeParam(*m_lastPresetGlobalParam, entry.recallValue());
    for (const auto& [key, module] : m_modules)
        module->setLoadedPreset(entry.path());
    if (m_recallPresetGlobalParam)
        writeParam(*m_recallPresetGlobalParam, entry.path());
}

bool BasePlugin::loadPresetFromPath(const std::string& path, const std::string& target, OFX::ChangeReason reason)
{
    PresetLibrary* library = m_factory.getPresetLibrary();
    // Without a library the load returns false and tells the user nothing.
    if (!library)
        return false;
    const bool global = target == kGlobalTarget;
    const std::string product = m_factory.getProductName();
    const PresetWrapper* entry = nullptr;
    try {
        entry = &library->getPreset(path);
        // A global load requested while a preset is already being applied is refused, so one
        // preset's writes cannot start another global load.
        if (global && m_applyingPreset)
            return false;
        const bool ok = loadPreset(*entry, target, reason);
        // Runs even when the load failed, with failed set, so the choice is put back; a global
        // target passes an empty module name.
        finishPresetLoad(*entry, global ? std::string() : target, global, !ok);
        return ok;
    } catch (const PresetError& error) {
        // Nothing was applied: put the choice back to the last successful load, tell why, and
        // let the error end the parameter action.
        const std::string name = entry ? entry->displayName() : library->displayNameOfPath(path);
        // The subject is dropped when it equals the path, so the notice does not name the file
        // twice.
        const std::string subject = error.subject() == path ? std::string() : error.subject();
        tellUser(unreadablePresetNotice(product, name, subject, error.what()), reason, true);
        if (entry)
            finishPresetLoad(*entry, global ? std::string() : target, global, true);
        else if (global)
            restoreGlobalChoice();
        else if (BaseModule* module = findModule(target))
            module->setLoadedPreset(module->recallPresetValue());
        throw;
    }
}

void BasePlugin::refillPresetChoices(bool resetToCustom)
{
    const PresetLibrary* library = m_factory.getPresetLibrary();
    if (!library)
        return;
    const std::string key = currentDrtKey();
    // Filling the choices writes parameters, so those writes are marked as the preset's own.
    ApplyingPresetScope applying(m_applyingPreset);
    if (m_presetGlobalParam) {
        library->fillPresetChoice(*m_presetGlobalParam, key);
        // Changing the DRT target resets every choice to custom, because the refilled lists may no
        // longer hold the old entry; a user-folder refresh keeps the current choices.
        if (resetToCustom)
            writePresetChoice(*m_presetGlobalParam, kCustomPreset);
    }
    for (const auto& [name, module] : m_modules) {
        if (!module->supportsPresets())
            continue;
        module->fillPresetChoice(key);
        if (resetToCustom)
            module->setPresetChoice(kCustomPreset);
    }
}

bool BasePlugin::runPresetAction(const OFX::InstanceChangedArgs& args, const std::string& name)
{
    using namespace PresetParamNames;
    if (name == kSave) {
        exportPreset(args.reason);
        return true;
    }
    if (name == ParamNames::kPresetDrtTarget) {
        refillPresetChoices(true);
        return true;
    }
    if (name == kOpenUserFolder) {
        const std::string folder = userPresetFolder(m_factory.getUserFolder());
        if (folder.empty() || !Dialogs::openInFileBrowser(folder))
            logMessage("Could not open the user preset folder " + folder, LogLevel::warning);
        return true;
    }
    if (name == kRefreshUserPresets) {
        if (PresetLibrary* library = m_factory.getPresetLibrary())
            library->scanUserPresets();
        refillPresetChoices(false);
        return true;
    }

    // The preset choices and load buttons, matched by their exact names: a parameter whose name
    // merely contains one of them (such as "last_preset_global") starts nothing.
    std::string target;
    bool fromFile = false;
    // The global choice and the global file button both target the plug-in-level parameters and
    // all modules; only the button opens a file dialog.
    if (name == ParamNames::kPresetGlobal || name == kLoadExternal) {
        target = kGlobalTarget;
        fromFile = name == kLoadExternal;
    } else {
        for (const auto& [key, module] : m_modules) {
            if (!module->supportsPresets())
                continue;
            // Each module has its own choice and file-button names, built from its key.
            if (name == presetParamName(key) || name == loadExternalPresetParamName(key)) {
                target = key;
                fromFile = name == loadExternalPresetParamName(key);
            }
        }
    }
    // Only a choice set to the custom entry returns false; every other case, including no match
    // and a cancelled dialog, returns true or throws.
    if (target.empty())
        return true;

    std::string path;
    if (fromFile) {
        path = Dialogs::openFileDialog(Dialogs::presetImportExportDialogId,
                                       m_factory.getProductName() + " - Load Preset File", "xml");
        if (path.empty())
            return true;
    } else {
        // The global choice is read from its stored parameter, and a module choice is fetched by
        // the name of the parameter that changed.
        path = name == ParamNames::kPresetGlobal ? m_presetGlobalParam->getValue()
                                                 : fetchStrChoiceParam(name)->getValue();
    }
    if (path == kCustomPreset)
        return false;
    // The success flag is not used here; failures that throw pass on to the caller.
    loadPresetFromPath(path, target, args.reason);
    return true;
}

void BasePlugin::applyRestoredPresetChoice()
{
    // Runs from the constructor; an instance with no library, or with an empty or custom choice,
    // keeps its saved values.
    if (!m_presetGlobalParam || !m_factory.getPresetLibrary())
        return;
    const std::string path = m_presetGlobalParam->getValue();
    if (path.empty() || path == kCustomPreset)
        return;
    try {
        // Loaded as a plug-in edit, so a refusal is logged or put on the node rather than shown in
        // a dialog.
        loadPresetFromPath(path, kGlobalTarget, OFX::ChangeReason::eChangePluginEdit);
    } catch (const std::exception& error) {
        // Reported by the load; the instance still opens, with the look it was given.
        logMessage(std::string("The look preset of this instance could not be applied: ") + error.what(),
                   LogLevel::warning);
    }
}

void BasePlugin::exportPreset(OFX::ChangeReason reason)
{
    const std::string product = m_factory.getProductName();
    // The default name looks like <product>_preset_yymmdd-HHMMSS.xml; a cancelled dialog returns
    // an empty path and nothing is written.
    const std::string fileName = product + "_preset_" + localStamp("%y%m%d-%H%M%S") + ".xml";
    const std::string path =
        Dialogs::saveFileDialog(Dialogs::presetImportExportDialogId, "Preset Export Location", "xml", fileName);
    if (path.empty())
        return;
    const std::unique_ptr<PluginPreset> preset = buildPluginPreset(true);
    for (const auto& [key, module] : m_modules)
        if (module->supportsPresets())
            module->refreshModulePresets();
    std::string error;
    // The file is written atomically, so a failed write is reported with its error text and does
    // not leave a partly written preset.
    if (!Platform::writeFileAtomically(path, preset->writeXml(), error)) {
        tellUser(exportFailedNotice(product, path, error), reason, false);
        return;
    }
    tellUser(exportedNotice(product, path), reason, false);
}

} // namespace Vexa
