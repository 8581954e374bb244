/*
 * Adapts the OpenFX host library to IEffectSession. The constructor loads the bundle and takes its
 * first plug-in. It has the plug-in describe itself, picks the filter or else the general context,
 * and creates an instance with the restored text values. It then collects the single-dimension
 * value parameters and the push buttons once. Later calls reach the instance by parameter name.
 * render turns the top-down RgbaImage into a bottom-up host image, renders the whole frame at
 * scale 1 and flips the result back. Host exceptions and non-OK statuses become plug-in errors
 * naming the plug-in.
 */
#include "OfxHostSession.h"

#include "RenderError.h"

#include <OfxHost/Host.h>
#include <ofxMessage.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace Vexa::Render {
namespace {

constexpr const char* kFilterContext = "OfxImageEffectContextFilter";
constexpr const char* kGeneralContext = "OfxImageEffectContextGeneral";
constexpr const char* kPushButtonType = "OfxParamTypePushButton";

// The status is used as an index into the table, so a status outside 0 to 15, such as -1, is
// printed as its number instead: "status -1".
std::string statusText(OfxStatus status) {
  static constexpr const char* names[] = {
      "kOfxStatOK",           "kOfxStatFailed",       "kOfxStatErrFatal",   "kOfxStatErrUnknown",
      "kOfxStatErrMissingHostFeature", "kOfxStatErrUnsupported", "kOfxStatErrExists", "kOfxStatErrFormat",
      "kOfxStatErrMemory",    "kOfxStatErrBadHandle", "kOfxStatErrBadIndex", "kOfxStatErrValue",
      "kOfxStatReplyYes",     "kOfxStatReplyNo",      "kOfxStatReplyDefault", "kOfxStatUnlicensed",
  };
  if (status >= 0 && status < static_cast<OfxStatus>(std::size(names))) return names[status];
  return "status " + std::to_string(status);
}

// Only one-dimensional parameters of the six listed types are exposed. A 2D double or any other
// type gives nothing, so it never appears in params(), and currentParam refuses it.
std::optional<ParamKind> kindOf(const ofxhost::ParamInfo& info) {
  if (info.dimension != 1) return std::nullopt;
  if (info.type == "OfxParamTypeDouble") return ParamKind::Double;
  if (info.type == "OfxParamTypeInteger") return ParamKind::Integer;
  if (info.type == "OfxParamTypeBoolean") return ParamKind::Boolean;
  if (info.type == "OfxParamTypeChoice") return ParamKind::Choice;
  if (info.type == "OfxParamTypeStrChoice") return ParamKind::StringChoice;
  if (info.type == "OfxParamTypeString") return ParamKind::String;
  return std::nullopt;  // groups, pages, buttons and kinds the plug-in does not use
}

// Booleans are true for any non-zero number. Integers and choices are truncated by the cast, so
// 2.7 gives 2. Both string kinds take the text.
ParamValue defaultOf(ParamKind kind, const ofxhost::ParamValue& value) {
  switch (kind) {
    case ParamKind::Double: return value.at();
    case ParamKind::Boolean: return value.at() != 0.0;
    case ParamKind::Integer:
    case ParamKind::Choice: return static_cast<int>(value.at());
    default: return value.text;
  }
}

// Only the first component of min and max is kept, which is all a one-dimensional parameter has.
// Each option label is paired with the enum string at the same index; options beyond the last enum
// get an empty string.
ParamInfo toParamInfo(const ofxhost::ParamInfo& info, ParamKind kind) {
  ParamInfo param;
  param.name = info.name;
  param.kind = kind;
  param.label = info.label;
  param.hidden = info.secret;
  param.defaultValue = defaultOf(kind, info.defaultValue);
  if (!info.min.empty()) param.minimum = info.min.front();
  if (!info.max.empty()) param.maximum = info.max.front();
  for (std::size_t i = 0; i < info.options.size(); ++i)
    param.options.push_back({info.options[i], i < info.enums.size() ? info.enums[i] : std::string()});
  return param;
}

// The host value holds numbers or text, so integers and flags travel as numbers, with true as 1.0.
// Any other alternative is taken as a string.
ofxhost::ParamValue toHostValue(const ParamValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return ofxhost::ParamValue::number(*number);
  if (const auto* whole = std::get_if<int>(&value)) return ofxhost::ParamValue::number(*whole);
  if (const auto* flag = std::get_if<bool>(&value)) return ofxhost::ParamValue::number(*flag ? 1.0 : 0.0);
  return ofxhost::ParamValue::textOf(std::get<std::string>(value));
}

// OpenFX rows run bottom to top, file rows top to bottom.
ofxhost::Image toHostImage(const RgbaImage& image) {
  ofxhost::Image host = ofxhost::Image::rgba(image.width, image.height);
  // Host row y takes file row height-1-y: with a height of 1080, host row 0 is file row 1079.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.pixel(0, image.height - 1 - y), image.width * 4, host.floatPixel(0, y));
  return host;
}

RgbaImage fromHostImage(const ofxhost::Image& host) {
  RgbaImage image(host.width(), host.height());
  // This is the same flip in reverse, so a round trip through the host leaves the rows in file
  // order.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(host.floatPixel(0, y), image.width * 4, image.pixel(0, image.height - 1 - y));
  return image;
}

class OfxHostSession final : public IEffectSession {
public:
  // m_host is the first member, so it is built from the settings before anything else. The path is
  // checked first so that a missing bundle is reported as not found rather than as a loader
  // message.
  OfxHostSession(const std::string& bundlePath, const HostSettings& settings)
      : m_host(hostOptions(settings)), m_bundlePath(bundlePath) {
    if (!std::filesystem::exists(bundlePath)) throw fileError("plug-in bundle \"" + bundlePath + "\" not found");
    try {
      m_bundle = ofxhost::Bundle::open(m_host, bundlePath);
    } catch (const ofxhost::HostError& error) {
      throw fileError("cannot load plug-in bundle \"" + bundlePath + "\": " + error.what());
    }
    // A bundle that loads but holds no plug-in this host can run is refused. The error lists the
    // loader's reasons for each skipped plug-in, each after a semicolon.
    if (m_bundle->pluginCount() == 0) {
      std::string reasons;
      for (const auto& skipped : m_bundle->skipped()) reasons += "; " + skipped;
      throw pluginError("bundle \"" + bundlePath + "\" holds no plug-in this host can run" + reasons);
    }
    // Only the first plug-in of the bundle is used; any others are ignored.
    ofxhost::Plugin& plugin = m_bundle->plugin(0);
    m_pluginId = plugin.identifier();
    const std::string context = chooseContext(plugin);
    OfxStatus status = kOfxStatOK;
    std::vector<std::pair<std::string, ofxhost::ParamValue>> restored;
    // Restored values are handed to createInstance as text, so the instance starts with them
    // instead of having them set afterwards.
    for (const auto& [name, text] : settings.restoredTexts) restored.emplace_back(name, ofxhost::ParamValue::textOf(text));
    m_instance = plugin.createInstance(context, restored, &status);
    if (!m_instance) throw pluginError(m_pluginId + " refused to create an instance: " + statusText(status));
    // These lists are built once, here. A parameter lands in at most one of them: value kinds in
    // m_params, push buttons in m_buttons. Every other type is dropped.
    for (const auto& info : m_instance->params()) {
      if (const auto kind = kindOf(info)) m_params.push_back(toParamInfo(info, *kind));
      if (info.type == kPushButtonType) m_buttons.push_back({info.name, info.label});
    }
  }

  const std::vector<ParamInfo>& params() const override { return m_params; }
  const std::vector<ButtonInfo>& buttons() const override { return m_buttons; }

  void pressButton(const std::string& name) override {
    OfxStatus status = kOfxStatOK;
    try {
      status = m_instance->pressButton(name);
    } catch (const ofxhost::HostError& error) {
      throw pluginError("cannot press " + name + ": " + error.what());
    }
    // A press fails either by an exception from the host library or by a non-OK status from the
    // plug-in; both become plug-in errors.
    if (status != kOfxStatOK) throw pluginError(m_pluginId + " failed on pressing " + name + ": " + statusText(status));
  }

  // The host value is chosen by the value's own alternative, not by param.kind. A refusal is
  // reported with the plug-in's persistent message when it has one.
  void setParam(const ParamInfo& param, const ParamValue& value) override {
    OfxStatus status = kOfxStatOK;
    try {
      status = m_instance->setValue(param.name, toHostValue(value));
    } catch (const ofxhost::HostError& error) {
      throw pluginError("cannot set parameter " + param.name + ": " + error.what());
    }
    if (status != kOfxStatOK)
      throw pluginError(failureText(param.name + " = " + formatParamValue(param, value), status));
  }

  // Unlike params(), this asks the instance again, so it shows the parameter as it is now. A name
  // that is not a value parameter throws.
  ParamInfo currentParam(const std::string& name) const override {
    const ofxhost::ParamInfo info = m_instance->param(name);
    const auto kind = kindOf(info);
    if (!kind) throw pluginError(m_pluginId + " has no value parameter " + name);
    return toParamInfo(info, *kind);
  }

  // currentParam gives the kind, and it rejects buttons and unsupported types before the value is
  // read. The conversion follows the same rules as defaultOf.
  ParamValue currentValue(const std::string& name) const override {
    const ParamInfo param = currentParam(name);
    const ofxhost::ParamValue value = m_instance->value(name);
    switch (param.kind) {
      case ParamKind::Double: return value.at();
      case ParamKind::Boolean: return value.at() != 0.0;
      case ParamKind::Integer:
      case ParamKind::Choice: return static_cast<int>(value.at());
      default: return value.text;
    }
  }

  std::optional<std::string> persistentMessage() const override {
    if (const auto message = m_instance->persistentMessage()) return message->text;
    return std::nullopt;
  }

  RgbaImage render(const RgbaImage& source, double time) override {
    const ofxhost::Image hostSource = toHostImage(source);
    ofxhost::Image hostOutput = ofxhost::Image::rgba(source.width, source.height);
    // Counting the messages first marks where this render's messages begin, so errors left by
    // earlier calls do not reject this frame.
    const std::size_t messagesBefore = m_instance->messages().size();
    // The whole frame is rendered at render scale 1, and the output has the source's size.
    const OfxStatus status =
        m_instance->render(time, OfxPointD{1.0, 1.0}, OfxRectI{0, 0, source.width, source.height}, hostSource,
                           hostOutput);
    if (status != kOfxStatOK) {
      std::string detail;
      if (const auto message = m_instance->persistentMessage()) detail = " (" + message->text + ")";
      throw pluginError(m_pluginId + " failed to render time " + formatTime(time) + ": " + statusText(status) +
                        detail);
    }
    // An error the plug-in tells the user about during the render (an image it cannot grade,
    // passed through instead) means the frame is not the one asked for: it is not written.
    const std::vector<ofxhost::Message> messages = m_instance->messages();
    // Only error and fatal messages added during this render stop the frame; the first one found
    // is reported.
    for (std::size_t i = messagesBefore; i < messages.size(); ++i)
      if (messages[i].type == kOfxMessageError || messages[i].type == kOfxMessageFatal)
        throw pluginError(m_pluginId + " did not render time " + formatTime(time) + ": " + messages[i].text);
    return fromHostImage(hostOutput);
  }

private:
  // The host name serves as both the name and the label the plug-in sees.
  static ofxhost::HostOptions hostOptions(const HostSettings& settings) {
    ofxhost::HostOptions options;
    options.name = settings.hostName;
    options.label = settings.hostName;
    options.background = settings.background;
    options.filmLight = settings.filmLight;
    return options;
  }

  // describe must succeed before the supported contexts are read. Filter is preferred to general;
  // a plug-in offering neither cannot be used.
  std::string chooseContext(ofxhost::Plugin& plugin) {
    if (const OfxStatus status = plugin.describe(); status != kOfxStatOK)
      throw pluginError(plugin.identifier() + " failed to describe itself: " + statusText(status));
    const auto contexts = plugin.supportedContexts();
    for (const char* preferred : {kFilterContext, kGeneralContext})
      if (std::find(contexts.begin(), contexts.end(), preferred) != contexts.end()) return preferred;
    throw pluginError(plugin.identifier() + " offers neither the filter nor the general context");
  }

  // What the plug-in said about a refused change: its persistent message when it left one.
  std::string failureText(const std::string& what, OfxStatus status) const {
    // Any persistent message the plug-in holds replaces the generic text, even one it left before
    // this change.
    if (const auto message = persistentMessage()) return *message;
    return m_pluginId + " refused " + what + ": " + statusText(status);
  }

  // to_chars without a format gives the shortest text that reads back as the same double, so 12.5
  // prints as "12.5". If it fails, "?" is shown.
  static std::string formatTime(double time) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, time);
    return ec == std::errc() ? std::string(buffer, end) : std::string("?");
  }

  // Members are destroyed in reverse order: m_instance goes before m_bundle and m_bundle before
  // m_host. Each object therefore outlives what was made from it.
  ofxhost::Host m_host;
  std::string m_bundlePath;
  std::unique_ptr<ofxhost::Bundle> m_bundle;
  std::string m_pluginId;
  std::unique_ptr<ofxhost::Instance> m_instance;
  std::vector<ParamInfo> m_params;
  std::vector<ButtonInfo> m_buttons;
};

}  // namespace

// The constructor's file and plug-in errors pass straight to the caller.
std::unique_ptr<IEffectSession> openOfxHostSession(const std::string& bundle, const HostSettings& settings) {
  return std::make_unique<OfxHostSession>(bundle, settings);
}

}  // namespace Vexa::Render
