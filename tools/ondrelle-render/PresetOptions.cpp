#include "PresetOptions.h"

#include "RenderError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace Vexa::Render {
namespace {

constexpr const char* kDrtTarget = "preset_drt_target";
constexpr const char* kGlobalPreset = "preset_global";
constexpr const char* kSavePreset = "preset_save";
constexpr const char* kCustom = "custom";
// The dialogs' scripted answers: how a run without a user answers the plug-in's file choice.
constexpr const char* kDialogScript = "ONDRELLE_DIALOG_SCRIPT";

bool isPresetFile(const std::string& preset) {
  std::error_code error;
  return std::filesystem::is_regular_file(preset, error);
}

std::string absolute(const std::string& path) {
  std::error_code error;
  const auto full = std::filesystem::absolute(path, error);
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
    if (option.key == options.drt) {
      session.setParam(drt, option.key);
      return;
    }
    keys += (keys.empty() ? "" : ", ") + option.key;
  }
  throw usageError("unknown DRT flavour \"" + options.drt + "\" for --drt (one of " + keys + ")");
}

// Runs `action` with the dialogs answering from a script of `answers`, then puts the
// environment back as it was.
template <class Action>
void withDialogAnswers(const std::string& answers, Action&& action) {
  char scriptPath[] = "/tmp/ondrelle-render-dialogs-XXXXXX";
  const int descriptor = ::mkstemp(scriptPath);
  if (descriptor < 0) throw fileError("cannot create a temporary file for the plug-in's dialogs");
  ::close(descriptor);
  std::ofstream(scriptPath) << answers;
  const char* previous = std::getenv(kDialogScript);
  const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
  ::setenv(kDialogScript, scriptPath, 1);
  try {
    action();
  } catch (...) {
    saved ? ::setenv(kDialogScript, saved->c_str(), 1) : ::unsetenv(kDialogScript);
    std::filesystem::remove(scriptPath);
    throw;
  }
  saved ? ::setenv(kDialogScript, saved->c_str(), 1) : ::unsetenv(kDialogScript);
  std::filesystem::remove(scriptPath);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> presetRestoredTexts(const RenderOptions& options) {
  if (!options.preset || !isPresetFile(*options.preset)) return {};
  return {{kDrtTarget, options.drt}, {kGlobalPreset, absolute(*options.preset)}};
}

void applyPresetOptions(const RenderOptions& options, IEffectSession& session) {
  if (options.preset && isPresetFile(*options.preset)) {
    // Loaded while the instance was created (presetRestoredTexts).
    checkTaken(session, "\"" + *options.preset + "\"");
    return;
  }
  if (!options.preset && !options.drtGiven && !options.listPresets) return;
  chooseDrt(options, session);
  if (!options.preset) return;
  const ParamInfo global = session.currentParam(kGlobalPreset);
  for (const auto& option : global.options) {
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
  std::error_code error;
  const bool existed = std::filesystem::exists(target, error);
  const auto before = existed ? std::filesystem::last_write_time(target, error) : std::filesystem::file_time_type{};
  // "ok" closes the confirmation the plug-in shows where it may show one.
  withDialogAnswers("file " + target + "\nok\n", [&] { session.pressButton(kSavePreset); });
  if (const auto message = session.persistentMessage()) throw fileError("preset not exported: " + *message);
  const bool written = std::filesystem::exists(target, error) &&
                       (!existed || std::filesystem::last_write_time(target, error) != before);
  if (!written) throw fileError("the plug-in wrote no preset to \"" + target + "\"");
}

}  // namespace Vexa::Render
