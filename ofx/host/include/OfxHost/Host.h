#pragma once

// Our OpenFX host: loads a plug-in bundle, describes it, creates instances,
// edits their parameters and renders frames in host memory. Used by the
// command-line renderer and by the integration tests. Errors of the plug-in
// come back as OfxStatus values; errors of the caller (unknown parameter name,
// unreadable bundle) throw HostError.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ofxCore.h"
#include "ofxImageEffect.h"

namespace ofxhost {

namespace detail {
class PropertySet;
struct HostState;
struct BundleState;
struct PluginState;
struct InstanceState;
}  // namespace detail

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The render API the host enables in its render calls (and advertises).
enum class GpuApi { None, Cuda, OpenCL, Metal };

struct HostOptions {
  std::string name = "org.ondrelle.host";  // kOfxPropName of the host
  std::string label = "Ondrelle Host";     // kOfxPropLabel of the host
  std::vector<int> version{1, 0, 0};
  bool background = false;   // kOfxImageEffectHostPropIsBackground
  bool interactive = false;  // kOfxPropIsInteractive of instances
  // Answers none of the optional suites (message V2, progress, FilmLight) and
  // knows none of the optional or OpenFX 1.5 properties: exercises the
  // plug-in's fallbacks.
  bool minimal = false;
  // Offers "OfxFilmLightSuite" v1 with a process property set and knows the
  // FilmLight descriptor properties.
  bool filmLight = false;
  std::string filmLightProcessRole = "ws";
  GpuApi gpu = GpuApi::None;
  void* gpuQueue = nullptr;  // cudaStream_t / cl_command_queue / MTLCommandQueue given with it
  bool supportsStrChoice = true;
  unsigned cpuCount = 0;  // reported by the multi-thread suite; 0 = the hardware's
  OfxStatus questionReply = kOfxStatReplyYes;  // answer to kOfxMessageQuestion
  OfxPointD projectSize{1920.0, 1080.0};
  double frameRate = 24.0;
  OfxRangeD frameRange{0.0, 100.0};
  // Every property name the plug-in writes that the host does not know is refused with
  // kOfxStatErrUnknown, as always; in strict mode it is also kept (Host::unknownProperties), so
  // a misspelt name a plug-in only tries to set fails a test instead of vanishing.
  bool strict = false;
  // The colour space the host delivers its input clips in. Empty: the first one the plug-in
  // prefers in its clip preferences, as a colour-managed host would ("ofx_scene_linear" before).
  std::string inputColourspace;
};

// A host-memory image. rowBytes 0 means packed rows; any other value (smaller,
// larger, negative) is used as given so that bad layouts can be offered.
class Image {
 public:
  Image() = default;
  Image(OfxRectI bounds, std::string components = "OfxImageComponentRGBA",
        std::string pixelDepth = "OfxBitDepthFloat", std::ptrdiff_t rowBytes = 0);
  static Image rgba(int width, int height) { return Image(OfxRectI{0, 0, width, height}); }

  const OfxRectI& bounds() const { return bounds_; }
  int width() const { return bounds_.x2 - bounds_.x1; }
  int height() const { return bounds_.y2 - bounds_.y1; }
  std::ptrdiff_t rowBytes() const { return rowBytes_; }
  int bytesPerPixel() const { return bytesPerPixel_; }
  int componentCount() const;
  const std::string& components() const { return components_; }
  const std::string& pixelDepth() const { return pixelDepth_; }
  bool empty() const { return storage_.empty(); }

  // Address of pixel (bounds.x1, bounds.y1), as handed to the plug-in.
  void* data() { return storage_.empty() ? nullptr : storage_.data() + origin_; }
  const void* data() const { return storage_.empty() ? nullptr : storage_.data() + origin_; }
  void* pixelAddress(int x, int y);
  const void* pixelAddress(int x, int y) const;
  // Float images only: the first component of pixel (x, y).
  float* floatPixel(int x, int y) { return static_cast<float*>(pixelAddress(x, y)); }
  const float* floatPixel(int x, int y) const { return static_cast<const float*>(pixelAddress(x, y)); }
  // Float RGBA images only.
  void fill(float r, float g, float b, float a);

  double pixelAspectRatio = 1.0;
  std::string preMultiplication = "OfxImageAlphaPremultiplied";

 private:
  OfxRectI bounds_{0, 0, 0, 0};
  std::string components_;
  std::string pixelDepth_;
  std::ptrdiff_t rowBytes_ = 0;
  int bytesPerPixel_ = 0;
  std::vector<unsigned char> storage_;
  std::size_t origin_ = 0;
};

// A parameter value: numbers for numeric, boolean and choice kinds (one per
// dimension), text for string, string-choice and custom kinds.
struct ParamValue {
  std::vector<double> numbers;
  std::string text;

  static ParamValue number(double v) { return ParamValue{{v}, {}}; }
  static ParamValue numbersOf(std::vector<double> v) { return ParamValue{std::move(v), {}}; }
  static ParamValue textOf(std::string t) { return ParamValue{{}, std::move(t)}; }
  double at(std::size_t i = 0) const { return i < numbers.size() ? numbers[i] : 0.0; }
  bool operator==(const ParamValue&) const = default;
};

// Read-only view of one of the host's property sets. Missing property, index
// or type → std::nullopt.
class Properties {
 public:
  explicit Properties(const detail::PropertySet* set) : set_(set) {}
  std::optional<std::string> getString(std::string_view name, int index = 0) const;
  std::optional<int> getInt(std::string_view name, int index = 0) const;
  std::optional<double> getDouble(std::string_view name, int index = 0) const;
  std::optional<void*> getPointer(std::string_view name, int index = 0) const;
  std::vector<std::string> getStrings(std::string_view name) const;
  int dimension(std::string_view name) const;  // -1 when unknown
  bool has(std::string_view name) const { return dimension(name) >= 0; }

 private:
  const detail::PropertySet* set_;
};

struct ParamInfo {
  std::string name;
  std::string type;  // kOfxParamType...
  std::string label;
  std::string hint;
  std::string parent;
  int dimension = 0;  // number of values; 0 for group, page and push button
  bool secret = false;
  bool enabled = true;
  bool animates = false;
  ParamValue defaultValue;
  std::vector<double> min, max, displayMin, displayMax;
  std::vector<std::string> options;       // kOfxParamPropChoiceOption
  std::vector<std::string> enums;         // kOfxParamPropChoiceEnum (string choice)
  std::vector<std::string> pageChildren;  // pages only
};

struct ClipInfo {
  std::string name;
  std::vector<std::string> supportedComponents;
  bool optional = false;
  bool isMask = false;
};

struct Message {
  std::string type;  // kOfxMessage...
  std::string id;
  std::string text;
  bool persistent = false;
};

// One action sent to the plug-in's main entry.
struct ActionRecord {
  std::string action;
  OfxStatus status = kOfxStatOK;
  bool exceptionEscaped = false;  // a C++ exception crossed the C boundary
  int imagesNotReleased = 0;      // clipGetImage handles still open at the end
};

// One instance-changed action sent by the host.
struct ChangeRecord {
  std::string type;    // "OfxTypeParameter" or "OfxTypeClip"
  std::string name;
  std::string reason;  // kOfxChangeUserEdited / PluginEdited / Time
  double time = 0.0;
};

struct EditBlockCounts {
  int begun = 0;
  int ended = 0;
  int open = 0;            // begun and not yet ended
  int unmatchedEnds = 0;   // paramEditEnd without a block open
  std::vector<std::string> names;
};

struct ProgressLog {
  int starts = 0;
  int ends = 0;
  std::string label;
  std::vector<double> updates;
};

struct RenderOptions {
  bool draft = false;               // kOfxImageEffectPropRenderQualityDraft
  bool noSpatialAwareness = false;  // kOfxImageEffectPropNoSpatialAwareness "true"
  std::optional<bool> thumbnail;    // kOfxImageEffectPropThumbnailRender, absent by default
  bool sequential = false;
  bool interactive = false;
  std::string field = "OfxFieldNone";
  bool askIdentity = true;  // send isIdentity first and copy the source when it answers yes
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const HostOptions& options() const;
  OfxHost* ofxHost();
  const void* fetchSuite(const char* suiteName, int version);
  Properties properties() const;
  // Messages sent with no instance handle (or a descriptor handle).
  std::vector<Message> messages() const;
  // Strict mode: the unknown property names the plug-in tried to write, in order.
  std::vector<std::string> unknownProperties() const;

  const std::shared_ptr<detail::HostState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::HostState> state_;
};

class Instance;

class Plugin {
 public:
  explicit Plugin(std::shared_ptr<detail::PluginState> state) : state_(std::move(state)) {}

  std::string identifier() const;
  unsigned versionMajor() const;
  unsigned versionMinor() const;

  OfxStatus load();  // sent once; later calls return the first result
  OfxStatus describe();  // loads first
  OfxStatus describeInContext(const std::string& context);  // describes first
  std::vector<std::string> supportedContexts() const;
  Properties descriptor() const;  // after describe
  Properties contextDescriptor(const std::string& context) const;  // after describeInContext
  std::vector<ParamInfo> params(const std::string& context) const;
  std::vector<ClipInfo> clips(const std::string& context) const;

  // Describes as needed; nullptr when describing or creating fails (status set).
  std::unique_ptr<Instance> createInstance(const std::string& context, OfxStatus* status = nullptr);
  // The same for an instance restored from a project: the values are in place before the
  // create-instance action, without instance-changed actions. A string choice keeps a saved
  // key even when the options no longer list it, as hosts do with saved projects.
  std::unique_ptr<Instance> createInstance(const std::string& context,
                                           const std::vector<std::pair<std::string, ParamValue>>& restored,
                                           OfxStatus* status = nullptr);

  // "uk.ltd.filmlight.ActionSetAllocatedVRAM", a plug-in level action.
  OfxStatus setAllocatedVRAM(double bytes, int cudaDevice, void* metalDevice = nullptr);

  std::vector<ActionRecord> actions() const;

 private:
  std::shared_ptr<detail::PluginState> state_;
};

class Bundle {
 public:
  // path: a "NAME.ofx.bundle" folder or the ".ofx" binary itself.
  static std::unique_ptr<Bundle> open(Host& host, const std::filesystem::path& path);
  ~Bundle();  // unload is sent once the last instance is gone too

  const std::filesystem::path& binaryPath() const;
  std::size_t pluginCount() const;
  Plugin& plugin(std::size_t index);
  Plugin* find(std::string_view identifier);
  // Plug-ins the host refused (wrong API or version), with the reason.
  std::vector<std::string> skipped() const;

 private:
  explicit Bundle(std::shared_ptr<detail::BundleState> state);
  std::shared_ptr<detail::BundleState> state_;
  std::vector<Plugin> plugins_;
};

// One effect instance. Its actions are sent from the calling thread; render one
// frame at a time per instance (the clips hold the images of the running render).
class Instance {
 public:
  explicit Instance(std::shared_ptr<detail::InstanceState> state);
  ~Instance();  // sends kOfxActionDestroyInstance
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const std::string& context() const;
  OfxImageEffectHandle handle() const;
  Properties properties() const;
  Properties clipProperties(const std::string& clip) const;
  Properties paramProperties(const std::string& param) const;

  std::vector<ParamInfo> params() const;
  ParamInfo param(const std::string& name) const;

  // Values. Unknown names and value shapes that do not fit throw HostError.
  ParamValue value(const std::string& name) const;  // at the current time
  ParamValue valueAt(const std::string& name, double time) const;
  // A user edit at the current time (a keyframe there if the parameter has
  // keys), then the instance-changed actions with the given reason.
  OfxStatus setValue(const std::string& name, const ParamValue& value,
                     std::string_view reason = "OfxChangeUserEdited");
  // Parses text by the parameter's kind: numbers separated by commas,
  // true/false/1/0, a choice option label or index, a string-choice enum.
  OfxStatus setValueText(const std::string& name, std::string_view text);
  OfxStatus setKeyframe(const std::string& name, double time, const ParamValue& value);
  std::size_t keyCount(const std::string& name) const;
  OfxStatus pressButton(const std::string& name);
  double time() const;
  // Moves the current time; sends kOfxChangeTime for every parameter whose value changes.
  OfxStatus setTime(double time);

  // begin sequence + (isIdentity) + render + end sequence.
  OfxStatus render(double time, OfxPointD scale, OfxRectI window, const Image& source, Image& output,
                   const RenderOptions& options = {});
  // Either image may be absent: clipGetImage then fails for that clip.
  OfxStatus render(double time, OfxPointD scale, OfxRectI window, const Image* source, Image* output,
                   const RenderOptions& options = {});
  OfxStatus beginSequence(double first, double last, OfxPointD scale, const RenderOptions& options = {});
  OfxStatus renderFrame(double time, OfxPointD scale, OfxRectI window, const Image* source, Image* output,
                        const RenderOptions& options = {});
  OfxStatus endSequence(double first, double last, OfxPointD scale, const RenderOptions& options = {});

  OfxStatus getRegionOfDefinition(double time, OfxPointD scale, OfxRectD& rod);
  OfxStatus getClipPreferences();
  OfxStatus purgeCaches();
  OfxStatus syncPrivateData();

  // "uk.ltd.filmlight.GetVRAMRequirements": required and wished amounts.
  OfxStatus getVRAMRequirements(double time, OfxPointD scale, OfxRectI window, double& required,
                                double& wished, const RenderOptions& options = {});
  OfxStatus setAllocatedVRAM(double bytes, int cudaDevice, void* metalDevice = nullptr);

  void setAbort(bool abort);  // what the image-effect suite's abort answers

  std::vector<ActionRecord> actions() const;
  std::vector<Message> messages() const;
  std::optional<Message> persistentMessage() const;
  std::vector<ChangeRecord> changes() const;
  EditBlockCounts editBlocks() const;
  ProgressLog progress() const;
  void clearLogs();

 private:
  std::shared_ptr<detail::InstanceState> state_;
};

}  // namespace ofxhost
