/*
 * Implements the public Host, Properties and Plugin wrappers as thin forwards onto shared detail
 * state. Host holds a HostState through a shared_ptr, Properties wraps a raw PropertySet pointer,
 * and Plugin forwards to a PluginState that loads and describes on demand through its ensure
 * steps. Descriptor queries for a context throw HostError until that context has been described.
 * createInstance hands the real work to detail::buildInstance and wraps what comes back in an
 * Instance. Logs such as messages, unknown properties and actions are returned as copies taken
 * under the owning lock.
 */
#include "ParamInfo.h"
#include "State.h"
#include "ofxFilmLight.h"
#include "ofxImageEffect.h"

namespace ofxhost {

namespace detail {
// On success status is set to kOfxStatOK; on a failed describe or create it keeps the plug-in's
// status and the result is null. An unknown restored parameter name throws HostError instead.
std::shared_ptr<InstanceState> buildInstance(const std::shared_ptr<PluginState>& plugin, const std::string& context,
                                             const std::vector<std::pair<std::string, ParamValue>>& restored,
                                             OfxStatus& status);
}

// ---- Host -------------------------------------------------------------------

Host::Host(HostOptions options) : state_(std::make_shared<detail::HostState>(std::move(options))) {}
Host::~Host() = default;

const HostOptions& Host::options() const { return state_->options; }
// The pointer refers into the shared HostState, so it stays valid only as long as this Host holds
// that state.
OfxHost* Host::ofxHost() { return &state_->ofxHost; }
// Goes through the same fetchSuite entry a plug-in calls, so the host is found again from its
// property handle exactly as it would be for the plug-in.
const void* Host::fetchSuite(const char* suiteName, int version) {
  return state_->ofxHost.fetchSuite(state_->ofxHost.host, suiteName, version);
}
// The Properties view keeps only the raw pointer, so it must not outlive this Host.
Properties Host::properties() const { return Properties(state_->props.get()); }
std::vector<Message> Host::messages() const {
  // Copying under the host mutex gives the caller a snapshot that later messages cannot change.
  std::lock_guard lock(state_->mutex);
  return state_->messages;
}

// This stays empty unless the host was built with options.strict, because recordUnknownProperty
// drops names otherwise.
std::vector<std::string> Host::unknownProperties() const {
  std::lock_guard lock(state_->mutex);
  return state_->unknownProperties;
}

// ---- Properties ---------------------------------------------------------------

std::optional<std::string> Properties::getString(std::string_view name, int index) const {
  return set_->getString(name, index);
}
std::optional<int> Properties::getInt(std::string_view name, int index) const { return set_->getInt(name, index); }
std::optional<double> Properties::getDouble(std::string_view name, int index) const {
  return set_->getDouble(name, index);
}
std::optional<void*> Properties::getPointer(std::string_view name, int index) const {
  return set_->getPointer(name, index);
}
std::vector<std::string> Properties::getStrings(std::string_view name) const { return set_->getStrings(name); }
int Properties::dimension(std::string_view name) const { return set_->dimension(name); }

// ---- Plugin -------------------------------------------------------------------

std::string Plugin::identifier() const {
  // A plug-in may leave its identifier null, and that case is reported as an empty string.
  return state_->record->pluginIdentifier ? state_->record->pluginIdentifier : "";
}
unsigned Plugin::versionMajor() const { return state_->record->pluginVersionMajor; }
unsigned Plugin::versionMinor() const { return state_->record->pluginVersionMinor; }

// These forward to PluginState's ensure steps; contextDescriptor, params and clips need
// describeInContext to have succeeded for their context.
OfxStatus Plugin::load() { return state_->ensureLoaded(); }
OfxStatus Plugin::describe() { return state_->ensureDescribed(); }
OfxStatus Plugin::describeInContext(const std::string& context) { return state_->ensureDescribedIn(context); }

std::vector<std::string> Plugin::supportedContexts() const {
  // Before describe this returns an empty list, whereas descriptor() throws in the same situation.
  if (!state_->descriptor) return {};
  return state_->descriptor->props().getStrings(kOfxImageEffectPropSupportedContexts);
}

Properties Plugin::descriptor() const {
  if (!state_->descriptor) throw HostError("plug-in " + identifier() + " has not been described");
  return Properties(&state_->descriptor->props());
}

namespace {
// This is shared by contextDescriptor, params and clips, so all three throw the same HostError for
// an undescribed context.
const detail::Effect& describedContext(const detail::PluginState& s, const std::string& context) {
  const detail::Effect* e = s.contextDescriptor(context);
  if (e == nullptr) throw HostError("plug-in has not been described in context " + context);
  return *e;
}
}  // namespace

Properties Plugin::contextDescriptor(const std::string& context) const {
  return Properties(&describedContext(*state_, context).props());
}

std::vector<ParamInfo> Plugin::params(const std::string& context) const {
  std::vector<ParamInfo> out;
  // Each parameter is turned into a ParamInfo in the descriptor's own order.
  for (const auto& p : describedContext(*state_, context).params().params()) out.push_back(detail::describeParam(*p));
  return out;
}

std::vector<ClipInfo> Plugin::clips(const std::string& context) const {
  std::vector<ClipInfo> out;
  for (const auto& c : describedContext(*state_, context).clips()) out.push_back(detail::describeClip(*c));
  return out;
}

// This is the same as creating with an empty list of restored values.
std::unique_ptr<Instance> Plugin::createInstance(const std::string& context, OfxStatus* status) {
  return createInstance(context, {}, status);
}

std::unique_ptr<Instance> Plugin::createInstance(const std::string& context,
                                                 const std::vector<std::pair<std::string, ParamValue>>& restored,
                                                 OfxStatus* status) {
  OfxStatus st = kOfxStatOK;
  auto s = detail::buildInstance(state_, context, restored, st);
  // The status out-parameter is optional; passing nullptr drops it, and a null result then gives
  // no reason.
  if (status != nullptr) *status = st;
  if (!s) return nullptr;
  return std::make_unique<Instance>(std::move(s));
}

OfxStatus Plugin::setAllocatedVRAM(double bytes, int cudaDevice, void* metalDevice) {
  // Only loading is required here, not describing, because this is a plug-in-wide action.
  if (OfxStatus st = state_->ensureLoaded(); st != kOfxStatOK) return st;
  // The three values are HostOnly, so the plug-in can read them but not write them.
  detail::PropertySet in("inArgs");
  in.defDouble(kFilmLightPropAllocatedVRAM, {bytes}, detail::Access::HostOnly)
      .defInt(kFilmLightPropCUDADevice, {cudaDevice}, detail::Access::HostOnly)
      .defPointer(kFilmLightPropMetalDevice, {metalDevice}, detail::Access::HostOnly);
  // The null effect handle sends the action to the plug-in as a whole rather than to an instance.
  return state_->call(kFilmLightActionSetAllocatedVRAM, nullptr, &in, nullptr);
}

// This returns a copy of the recorded actions so the caller can inspect them without holding a
// lock.
std::vector<ActionRecord> Plugin::actions() const { return state_->actions.copy(); }

}  // namespace ofxhost
