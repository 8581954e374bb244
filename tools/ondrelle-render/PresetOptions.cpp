/*
 * Carries out the preset options by setting the plug-in's preset_drt_target, preset_global and
 * preset_save parameters through an IEffectSession. A preset that is an existing file is handed to
 * the instance at creation through presetRestoredTexts and only checked here. A preset name is
 * matched against preset_global's options after the DRT flavour has been set. After each step the
 * plug-in's persistent message is read as its refusal.
 */
#include "PresetOptions.h"

#include "FileChoiceAnswer.h"
#include "RenderError.h"

#include <filesystem>

namespace Vexa::Render {
namespace {

constexpr const char* kDrtTarget = "preset_drt_target";
constexpr const char* kGlobalPreset = "preset_global";
constexpr const char* kSavePreset = "preset_save";
constexpr const char* kCustom = "custom";

bool isPresetFile(const std::string& preset) {
  std::error_code error;
  return std::filesystem::is_regular_file(preset, error);
}

std::string absolute(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
  // On failure the path comes back unchanged; otherwise it is made absolute and folded lexically,
  // so ".." parts go without the file system being touched.
  return error ? path : full.lexically_normal().string();
}

void checkTaken(const IEffectSession& session, const std::string& what) {
  if (const auto message = session.persistentMessage())
    throw pluginError("preset " + what + " refused: " + *message);
}

void chooseDrt(const RenderOptions& options, IEffectSession& session) {
  const ParamInfo drt = session.currentParam(kDrtTarget);
  std::string keys;
  for (const auto& option : drt.options) {
    // Matched exactly against option keys only, so the default "aces20" must be a key of
    // preset_drt_target.
    if (option.key == options.drt) {
      session.setParam(drt, option.key);
      return;
    }
    keys += (keys.empty() ? "" : ", ") + option.key;
  }
  throw usageError("unknown DRT flavour \"" + options.drt + "\" for --drt (one of " + keys + ")");
}

}  // namespace

std::vector<std::pair<std::string, std::string>> presetRestoredTexts(const RenderOptions& options) {
  // Only an existing regular file counts as a preset file; any other text is treated as a preset
  // name by applyPresetOptions.
  if (!options.preset || !isPresetFile(*options.preset)) return {};
  return {{kDrtTarget, options.drt}, {kGlobalPreset, absolute(*options.preset)}};
}

void applyPresetOptions(const RenderOptions& options, IEffectSession& session) {
  if (options.preset && isPresetFile(*options.preset)) {
    // Loaded while the instance was created (presetRestoredTexts).
    checkTaken(session, "\"" + *options.preset + "\"");
    return;
  }
  // Without --preset, --drt or --list-presets, the plug-in's DRT choice is left as it stands;
  // listing also sets it so that the list follows --drt.
  if (!options.preset && !options.drtGiven && !options.listPresets) return;
  chooseDrt(options, session);
  if (!options.preset) return;
  const ParamInfo global = session.currentParam(kGlobalPreset);
  for (const auto& option : global.options) {
    // The custom entry is never chosen; a preset matches by exact label or key.
    if (option.key == kCustom || (option.label != *options.preset && option.key != *options.preset)) continue;
    session.setParam(global, option.key);
    checkTaken(session, "\"" + *options.preset + "\"");
    return;
  }
  throw usageError("unknown preset \"" + *options.preset + "\" for the DRT flavour " + options.drt +
                   " (--list-presets shows them; a file must exist)");
}

void listPresets(IEffectSession& session, std::ostream& out) {
  for (const auto& option : session.currentParam(kGlobalPreset).options)
    if (option.key != kCustom) out << option.label << '\t' << option.key << '\n';
}

void exportPresetTo(const std::string& path, IEffectSession& session) {
  const std::string target = absolute(path);
  const bool written = pressAnsweringFileChoice(session, kSavePreset, target);
  if (const auto message = session.persistentMessage()) throw fileError("preset not exported: " + *message);
  // The persistent message is checked first, so the plug-in's own reason wins over the generic
  // message.
  if (!written) throw fileError("the plug-in wrote no preset to \"" + target + "\" (its user log says why)");
}

}  // namespace Vexa::Render
