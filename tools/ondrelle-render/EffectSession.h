#pragma once

#include "Image.h"
#include "ParamValues.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vexa::Render {

// How the renderer presents itself to the plug-in.
struct HostSettings {
  std::string hostName = "ondrelle-render";
  bool filmLight = false;
  bool background = false;
  // Values in place before the instance is created, as a host restoring a project sets them
  // (a string choice keeps a key its options do not list).
  std::vector<std::pair<std::string, std::string>> restoredTexts;
};

// A push button the plug-in offers (an action, not a value).
struct ButtonInfo {
  std::string name;
  std::string label;
};

// One plug-in instance the renderer drives. Failures are RenderErrors: a plug-in that refuses
// or fails gives ExitCode::Plugin, a bundle that cannot be loaded ExitCode::File.
class IEffectSession {
public:
  virtual ~IEffectSession() = default;
  virtual const std::vector<ParamInfo>& params() const = 0;
  // Sets the value for every time (no keyframes).
  virtual void setParam(const ParamInfo& param, const ParamValue& value) = 0;
  virtual const std::vector<ButtonInfo>& buttons() const {
    static const std::vector<ButtonInfo> none;
    return none;
  }
  // Presses a push button as a user would; what it does may need dialogs answered
  // (ONDRELLE_DIALOG_SCRIPT).
  virtual void pressButton(const std::string& name);
  // Renders the whole image at full scale at the given time.
  virtual RgbaImage render(const RgbaImage& source, double time) = 0;

  // What the presets need; sessions that drive no preset-capable plug-in need not offer it.
  // The parameter as the instance has it now (options a plug-in re-filled included).
  virtual ParamInfo currentParam(const std::string&) const { throw std::logic_error("no parameter access"); }
  virtual ParamValue currentValue(const std::string&) const { throw std::logic_error("no parameter access"); }
  // The plug-in's persistent message (how it says why it refused something), if any.
  virtual std::optional<std::string> persistentMessage() const { return std::nullopt; }
};

}  // namespace Vexa::Render
