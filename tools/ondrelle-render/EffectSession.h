#pragma once

#include "Image.h"
#include "ParamValues.h"

#include <memory>
#include <string>
#include <vector>

namespace Vexa::Render {

// How the renderer presents itself to the plug-in.
struct HostSettings {
  std::string hostName = "ondrelle-render";
  bool filmLight = false;
  bool background = false;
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
};

}  // namespace Vexa::Render
