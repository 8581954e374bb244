/*
 * Builds and drives plug-in instances. buildInstance creates an InstanceState whose Instance-role
 * Effect copies the context descriptor's clips and parameters, applies restored values, and then
 * sends create-instance under Quiet. Instance wraps that state: its constructor asks for clip
 * preferences and its destructor sends destroy-instance. Parameter edits and time changes go
 * through sendChanged, which wraps instance-changed in begin and end actions and stops nesting at
 * kMaxChangeDepth. render brackets renderFrame with begin and end sequence actions, and images are
 * bound to the Source and Output clips only for the length of one frame.
 */
#include <algorithm>
#include <cstring>

#include "ActionArgs.h"
#include "ParamInfo.h"
#include "Schemas.h"
#include "State.h"
#include "ofxColour.h"
#include "ofxFilmLight.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"

namespace ofxhost {

namespace detail {

namespace {

// A plug-in that answers every change with another change would never return.
constexpr int kMaxChangeDepth = 8;

// Holds the "plug-in edits start no instance-changed action" state for a scope.
class Quiet {
 public:
  // This is a counter rather than a flag, so overlapping Quiet scopes unwind in any order without
  // ending the quiet state early.
  explicit Quiet(InstanceState& s) : s_(s) { ++s_.quietDepth; }
  ~Quiet() { --s_.quietDepth; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  InstanceState& s_;
};

// Offers images to the clips for one render and takes them back afterwards.
class BoundImages {
 public:
  // Either image may be null, and bind skips a clip name the effect does not have.
  BoundImages(Effect& e, const Image* source, Image* output) : e_(e) {
    bind(kOfxImageEffectSimpleSourceClipName, source);
    bind(kOfxImageEffectOutputClipName, output);
  }
  ~BoundImages() {
    // Every clip is cleared, not only the two that were bound, so no image pointer outlives the
    // frame.
    for (const auto& c : e_.clips()) c->image = nullptr;
  }
  BoundImages(const BoundImages&) = delete;
  BoundImages& operator=(const BoundImages&) = delete;

 private:
  void bind(const char* name, const Image* image) {
    Clip* c = e_.findClip(name);
    if (c == nullptr) return;
    c->image = image;
    // A null or empty image is still stored in the clip, but the clip's properties keep their
    // previous values.
    if (image == nullptr || image->empty()) return;
    // The clip describes the image the host has, whatever the preferences said.
    c->props().setString(kOfxImageEffectPropComponents, 0, image->components());
    c->props().setString(kOfxImageEffectPropPixelDepth, 0, image->pixelDepth());
    c->props().setString(kOfxImageClipPropUnmappedComponents, 0, image->components());
    c->props().setString(kOfxImageClipPropUnmappedPixelDepth, 0, image->pixelDepth());
    c->props().setDouble(kOfxImagePropPixelAspectRatio, 0, image->pixelAspectRatio);
  }
  Effect& e_;
};

void copyWindow(const Image& from, Image& to, OfxRectI w) {
  // Images that are empty, or whose bytes per pixel differ, are left uncopied without any error.
  if (from.empty() || to.empty() || from.bytesPerPixel() != to.bytesPerPixel()) return;
  // This intersects the window with both images' bounds; a window from 0 to 100, a source from 10
  // to 50 and an output from 0 to 40 give columns 10 to 40.
  const int x1 = std::max({w.x1, from.bounds().x1, to.bounds().x1});
  const int x2 = std::min({w.x2, from.bounds().x2, to.bounds().x2});
  const int y1 = std::max({w.y1, from.bounds().y1, to.bounds().y1});
  const int y2 = std::min({w.y2, from.bounds().y2, to.bounds().y2});
  // Only x is checked here; when y2 ≤ y1 the row loop simply does not run.
  if (x2 <= x1) return;
  for (int y = y1; y < y2; ++y)
    std::memcpy(to.pixelAddress(x1, y), from.pixelAddress(x1, y),
                static_cast<std::size_t>(x2 - x1) * static_cast<std::size_t>(from.bytesPerPixel()));
}

void addSequenceArgs(PropertySet& a, const HostOptions& host, double first, double last, OfxPointD scale,
                     const RenderOptions& o, bool beginning) {
  a.defDouble(kOfxImageEffectPropFrameRange, {first, last}, Access::HostOnly)
      .defDouble(kOfxImageEffectPropFrameStep, {1.0}, Access::HostOnly)
      .defInt(kOfxPropIsInteractive, {o.interactive ? 1 : 0}, Access::HostOnly)
      .defDouble(kOfxImageEffectPropRenderScale, {scale.x, scale.y}, Access::HostOnly)
      .defInt(kOfxImageEffectPropSequentialRenderStatus, {o.sequential ? 1 : 0}, Access::HostOnly)
      .defInt(kOfxImageEffectPropInteractiveRenderStatus, {o.interactive ? 1 : 0}, Access::HostOnly);
  addGpuArgs(a, host);
  // Only begin-sequence gets the spatial-awareness flag, and only on a non-minimal host; the
  // thumbnail argument is also added for begin only.
  if (beginning && !host.minimal)
    a.defString(kOfxImageEffectPropNoSpatialAwareness, {o.noSpatialAwareness ? "true" : "false"}, Access::HostOnly);
  if (beginning) addThumbnailArg(a, host, o);
}

}  // namespace

OfxStatus InstanceState::call(const char* action, PropertySet* in, PropertySet* out) {
  // Passing this lets the plug-in call be tied to this instance.
  return plugin->call(action, effect->handle(), in, out, this);
}

// This returns how many images were dropped; with three open and two fetched during the given
// action, it returns 2.
int InstanceState::releaseOpenImages(const void* action) {
  std::lock_guard lock(imagesMutex);
  const auto before = openImages.size();
  std::erase_if(openImages, [action](const OpenImage& image) { return image.action == action; });
  return static_cast<int>(before - openImages.size());
}

void InstanceState::recordMessage(Message m) {
  std::lock_guard lock(logMutex);
  // Each persistent message replaces the previous one and is also added to the normal log.
  if (m.persistent) persistent = m;
  messages.push_back(std::move(m));
}

OfxStatus InstanceState::sendChanged(const std::string& type, const std::string& name, const std::string& reason,
                                     double when) {
  // Past the limit the change is neither recorded nor sent, and OK is returned; the ninth nested
  // change is the first one dropped.
  if (changeDepth >= kMaxChangeDepth) return kOfxStatOK;
  // The depth rises before the plug-in is called, so edits the plug-in makes inside
  // instance-changed count as nested.
  ++changeDepth;
  {
    std::lock_guard lock(logMutex);
    // The change is recorded before any action runs, so it is logged even when the plug-in fails.
    changes.push_back(ChangeRecord{type, name, reason, when});
  }
  auto begin = inArgs();
  begin->defString(kOfxPropChangeReason, {reason}, Access::HostOnly);
  // The statuses of the begin and end actions are ignored; only instance-changed decides the
  // result.
  call(kOfxActionBeginInstanceChanged, begin.get(), nullptr);

  auto changed = inArgs();
  changed->defString(kOfxPropType, {type}, Access::HostOnly)
      .defString(kOfxPropName, {name}, Access::HostOnly)
      .defString(kOfxPropChangeReason, {reason}, Access::HostOnly)
      .defDouble(kOfxPropTime, {when}, Access::HostOnly)
      .defDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0}, Access::HostOnly);
  const OfxStatus st = call(kOfxActionInstanceChanged, changed.get(), nullptr);

  auto end = inArgs();
  end->defString(kOfxPropChangeReason, {reason}, Access::HostOnly);
  call(kOfxActionEndInstanceChanged, end.get(), nullptr);
  --changeDepth;
  return st;
}

std::shared_ptr<InstanceState> buildInstance(const std::shared_ptr<PluginState>& plugin, const std::string& context,
                                             const std::vector<std::pair<std::string, ParamValue>>& restored,
                                             OfxStatus& status) {
  // A failed describe returns its status with no instance.
  status = plugin->ensureDescribedIn(context);
  if (status != kOfxStatOK) return nullptr;
  const Effect* descriptor = plugin->contextDescriptor(context);
  const HostOptions& o = plugin->host().options;

  auto s = std::make_shared<InstanceState>();
  s->plugin = plugin;
  s->context = context;
  // A new instance starts at the first frame of the host's frame range, and restored values are
  // set at that time.
  s->time = o.frameRange.min;
  s->effect = std::make_unique<Effect>(Effect::Role::Instance, plugin->host(), *plugin,
                                       makeInstanceProperties(descriptor->props(), o, context));
  s->effect->context = context;
  // This back pointer is how the clip suite reaches the render scale, the open images and the
  // abort flag.
  s->effect->instance = s.get();
  for (const auto& c : descriptor->clips())
    s->effect->addClip(c->name(), makeClipInstanceProperties(c->props(), o));
  for (const auto& p : descriptor->params().params())
    s->effect->params().add(p->kind(), p->name(), makeParamInstanceProperties(p->props()));
  // The page order lives on the parameter set's own properties, so it is copied separately from
  // the parameters.
  s->effect->params().props().setStrings(kOfxPluginPropParamPageOrder,
                                         descriptor->params().props().getStrings(kOfxPluginPropParamPageOrder));
  for (const auto& [name, value] : restored) {
    Param* p = s->effect->params().find(name);
    if (p == nullptr) throw HostError("no parameter named \"" + name + "\" to restore");
    Value stored;
    // String-choice values keep the restored text as it is; every other kind is converted by
    // toStored.
    if (p->kind().value == ValueKind::StrChoice)
      stored.s = value.text;
    else
      stored = toStored(*p, value);
    // Restored values are in place before create-instance, so the plug-in already sees them when
    // it is created.
    p->setValue(s->time.load(), stored);
  }
  {
    // Edits the plug-in makes during create-instance start no instance-changed action.
    Quiet quiet(*s);
    status = s->call(kOfxActionCreateInstance, nullptr, nullptr);
  }
  // kOfxStatReplyDefault counts as success, and the status is then reported as kOfxStatOK.
  if (status != kOfxStatOK && status != kOfxStatReplyDefault) return nullptr;
  status = kOfxStatOK;
  return s;
}

}  // namespace detail

using detail::InstanceState;
using detail::Param;
using detail::Quiet;

Instance::Instance(std::shared_ptr<InstanceState> state) : state_(std::move(state)) {
  // The status of the clip-preferences action is discarded, so a failure here still leaves a
  // working Instance.
  getClipPreferences();
}

Instance::~Instance() {
  Quiet quiet(*state_);
  // Destroy runs quietly and its status is ignored, because a destructor cannot report it.
  state_->call(kOfxActionDestroyInstance, nullptr, nullptr);
}

namespace {

// Every named-parameter accessor throws HostError for an unknown name.
Param& findParam(const InstanceState& s, const std::string& name) {
  Param* p = s.effect->params().find(name);
  if (p == nullptr) throw HostError("no parameter named \"" + name + "\"");
  return *p;
}

}  // namespace

const std::string& Instance::context() const { return state_->context; }
OfxImageEffectHandle Instance::handle() const { return state_->effect->handle(); }
Properties Instance::properties() const { return Properties(&state_->effect->props()); }
Properties Instance::clipProperties(const std::string& clip) const {
  const detail::Clip* c = state_->effect->findClip(clip);
  if (c == nullptr) throw HostError("no clip named \"" + clip + "\"");
  return Properties(&c->props());
}
Properties Instance::paramProperties(const std::string& param) const {
  return Properties(&findParam(*state_, param).props());
}

std::vector<ParamInfo> Instance::params() const {
  std::vector<ParamInfo> out;
  for (const auto& p : state_->effect->params().params()) out.push_back(detail::describeParam(*p));
  return out;
}
ParamInfo Instance::param(const std::string& name) const { return detail::describeParam(findParam(*state_, name)); }

// This reads the value at the instance's current time.
ParamValue Instance::value(const std::string& name) const { return valueAt(name, time()); }
ParamValue Instance::valueAt(const std::string& name, double t) const {
  const Param& p = findParam(*state_, name);
  return detail::toPublic(p, p.valueAt(t));
}

OfxStatus Instance::setValue(const std::string& name, const ParamValue& value, std::string_view reason) {
  Param& p = findParam(*state_, name);
  const double now = time();
  // The value is stored at the current time, and the plug-in is then notified with the reason
  // given.
  p.setValue(now, detail::toStored(p, value));
  return state_->sendChanged(kOfxTypeParameter, name, std::string(reason), now);
}

OfxStatus Instance::setValueText(const std::string& name, std::string_view text) {
  // The text is parsed according to the parameter's own type before being set as a normal edit.
  return setValue(name, detail::parseParamValue(findParam(*state_, name), text));
}

OfxStatus Instance::setKeyframe(const std::string& name, double t, const ParamValue& value) {
  Param& p = findParam(*state_, name);
  p.setKey(t, detail::toStored(p, value));
  // Adding a key marks the parameter as animating, and the change is sent at the key's time, not
  // the current time.
  p.props().setInt(kOfxParamPropIsAnimating, 0, 1);
  return state_->sendChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, t);
}

std::size_t Instance::keyCount(const std::string& name) const {
  const Param& p = findParam(*state_, name);
  // Keys are read under the parameter's mutex because other threads may add keys at the same
  // moment.
  std::lock_guard lock(p.mutex());
  return p.keys().size();
}

OfxStatus Instance::pressButton(const std::string& name) {
  const Param& p = findParam(*state_, name);
  // Any parameter that is not a push button throws HostError and sends no change.
  if (p.kind().type != std::string_view(kOfxParamTypePushButton))
    throw HostError("parameter \"" + name + "\" is not a push button");
  return state_->sendChanged(kOfxTypeParameter, name, kOfxChangeUserEdited, time());
}

double Instance::time() const { return state_->time.load(); }

OfxStatus Instance::setTime(double t) {
  // exchange returns the old time in the same step that stores the new one, so both ends of the
  // move are consistent.
  const double before = state_->time.exchange(t);
  OfxStatus result = kOfxStatOK;
  for (const auto& p : state_->effect->params().params()) {
    // Only parameters with keys whose value differs between the two times are notified; with keys
    // 1 at time 0 and 5 at time 10, moving from 0 to 5 sends a change.
    if (p->keys().empty() || p->valueAt(before) == p->valueAt(t)) continue;
    const OfxStatus st = state_->sendChanged(kOfxTypeParameter, p->name(), kOfxChangeTime, t);
    // kOfxStatReplyDefault counts as success, and when several notifications fail the last failure
    // is returned.
    if (st != kOfxStatOK && st != kOfxStatReplyDefault) result = st;
  }
  return result;
}

OfxStatus Instance::render(double t, OfxPointD scale, OfxRectI window, const Image& source, Image& output,
                           const RenderOptions& options) {
  return render(t, scale, window, &source, &output, options);
}

OfxStatus Instance::render(double t, OfxPointD scale, OfxRectI window, const Image* source, Image* output,
                           const RenderOptions& options) {
  // One frame is rendered as a sequence from t to t; if begin fails, neither render nor end runs.
  OfxStatus st = beginSequence(t, t, scale, options);
  if (st != kOfxStatOK && st != kOfxStatReplyDefault) return st;
  st = renderFrame(t, scale, window, source, output, options);
  const OfxStatus end = endSequence(t, t, scale, options);
  // An error from end is reported only when the render itself succeeded; otherwise the render
  // status wins.
  if (st == kOfxStatOK && end != kOfxStatOK && end != kOfxStatReplyDefault) return end;
  return st;
}

OfxStatus Instance::beginSequence(double first, double last, OfxPointD scale, const RenderOptions& options) {
  Quiet quiet(*state_);
  auto args = detail::inArgs();
  detail::addSequenceArgs(*args, state_->plugin->host().options, first, last, scale, options, true);
  return state_->call(kOfxImageEffectActionBeginSequenceRender, args.get(), nullptr);
}

OfxStatus Instance::endSequence(double first, double last, OfxPointD scale, const RenderOptions& options) {
  Quiet quiet(*state_);
  auto args = detail::inArgs();
  detail::addSequenceArgs(*args, state_->plugin->host().options, first, last, scale, options, false);
  return state_->call(kOfxImageEffectActionEndSequenceRender, args.get(), nullptr);
}

OfxStatus Instance::renderFrame(double t, OfxPointD scale, OfxRectI window, const Image* source, Image* output,
                                const RenderOptions& options) {
  Quiet quiet(*state_);
  const HostOptions& host = state_->plugin->host().options;
  // The render scale is stored for the clip suite's image and region queries during this frame.
  state_->renderScale = scale;
  // The images stay bound until this function returns, including the early return for an identity
  // answer.
  detail::BoundImages bound(*state_->effect, source, output);

  if (options.askIdentity) {
    auto in = detail::inArgs();
    detail::addFrameArgs(*in, t, scale, window, options);
    detail::addThumbnailArg(*in, host, options);
    detail::PropertySet out("outArgs");
    // The name defaults to empty, so a plug-in that names no clip makes the host render normally.
    out.defString(kOfxPropName, {""}).defDouble(kOfxPropTime, {t});
    const OfxStatus st = state_->call(kOfxImageEffectActionIsIdentity, in.get(), &out);
    const std::string clip = out.getString(kOfxPropName).value_or("");
    // An identity answer that names a clip skips the render action; pixels are copied only when
    // that clip is Source and both images exist.
    if (st == kOfxStatOK && !clip.empty()) {
      // Only the source of a single frame is available to pass through.
      if (clip == kOfxImageEffectSimpleSourceClipName && source != nullptr && output != nullptr)
        detail::copyWindow(*source, *output, window);
      // OK is returned even when the named clip is not Source and nothing was copied.
      return kOfxStatOK;
    }
  }

  auto in = detail::inArgs();
  detail::addFrameArgs(*in, t, scale, window, options);
  in->defInt(kOfxImageEffectPropSequentialRenderStatus, {options.sequential ? 1 : 0}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropInteractiveRenderStatus, {options.interactive ? 1 : 0}, detail::Access::HostOnly);
  if (!host.minimal) {
    in->defInt(kOfxImageEffectPropRenderQualityDraft, {options.draft ? 1 : 0}, detail::Access::HostOnly)
        .defString(kOfxImageEffectPropNoSpatialAwareness, {options.noSpatialAwareness ? "true" : "false"},
                   detail::Access::HostOnly);
  }
  detail::addThumbnailArg(*in, host, options);
  detail::addGpuArgs(*in, host);
  return state_->call(kOfxImageEffectActionRender, in.get(), nullptr);
}

OfxStatus Instance::getRegionOfDefinition(double t, OfxPointD scale, OfxRectD& rod) {
  Quiet quiet(*state_);
  state_->renderScale = scale;
  const HostOptions& host = state_->plugin->host().options;
  auto in = detail::inArgs();
  in->defDouble(kOfxPropTime, {t}, detail::Access::HostOnly)
      .defDouble(kOfxImageEffectPropRenderScale, {scale.x, scale.y}, detail::Access::HostOnly);
  detail::PropertySet out("outArgs");
  // The default is the project rectangle, so a plug-in that leaves the value alone gets the
  // project size as its region of definition.
  out.defDouble(kOfxImageEffectPropRegionOfDefinition, {0.0, 0.0, host.projectSize.x, host.projectSize.y});
  const OfxStatus st = state_->call(kOfxImageEffectActionGetRegionOfDefinition, in.get(), &out);
  const auto r = out.getDoubles(kOfxImageEffectPropRegionOfDefinition);
  // rod is written even when the action fails, and in that case it holds the default or whatever
  // the plug-in left.
  rod = OfxRectD{r[0], r[1], r[2], r[3]};
  return st;
}

OfxStatus Instance::getClipPreferences() {
  Quiet quiet(*state_);
  const HostOptions& host = state_->plugin->host().options;
  detail::PropertySet out("outArgs");
  // Per-clip argument names are a prefix plus the clip name, for example
  // "OfxImageClipPropComponents_Source".
  const std::string components = "OfxImageClipPropComponents_", depth = "OfxImageClipPropDepth_",
                    par = "OfxImageClipPropPAR_", preferred = "OfxImageClipPropPreferredColourspaces_";
  for (const auto& c : state_->effect->clips()) {
    // This requires each clip to already hold components, depth and pixel aspect ratio; value()
    // throws when one is missing.
    out.defString((components + c->name()).c_str(), {c->props().getString(kOfxImageEffectPropComponents).value()})
        .defString((depth + c->name()).c_str(), {c->props().getString(kOfxImageEffectPropPixelDepth).value()})
        .defDouble((par + c->name()).c_str(), {c->props().getDouble(kOfxImagePropPixelAspectRatio).value()});
    // On a non-minimal host, every clip except Output gets an empty list of preferred colour
    // spaces that the plug-in may write.
    if (!host.minimal && c->name() != kOfxImageEffectOutputClipName)
      out.defString((preferred + c->name()).c_str(), {}, detail::Access::PluginWrites, true);
  }
  out.defDouble(kOfxImageEffectPropFrameRate, {host.frameRate})
      .defString(kOfxImageClipPropFieldOrder, {kOfxImageFieldNone})
      .defString(kOfxImageEffectPropPreMultiplication, {kOfxImagePreMultiplied})
      .defInt(kOfxImageClipPropContinuousSamples, {0})
      .defInt(kOfxImageEffectFrameVarying, {0});
  const OfxStatus st = state_->call(kOfxImageEffectActionGetClipPreferences, nullptr, &out);
  // Any status other than OK, including kOfxStatReplyDefault, skips copying the answers back, so
  // the clips keep their earlier properties.
  if (st != kOfxStatOK) return st;
  for (const auto& c : state_->effect->clips()) {
    c->props().setString(kOfxImageEffectPropComponents, 0, *out.getString(components + c->name()));
    c->props().setString(kOfxImageEffectPropPixelDepth, 0, *out.getString(depth + c->name()));
    c->props().setDouble(kOfxImagePropPixelAspectRatio, 0, *out.getDouble(par + c->name()));
    // Clips that were offered no colour-space list, such as Output or any clip on a minimal host,
    // stop here.
    if (!out.has(preferred + c->name())) continue;
    const std::vector<std::string> wanted = out.getStrings(preferred + c->name());
    c->props().setStrings(kOfxImageClipPropPreferredColourspaces, wanted);
    // A colour-managed host delivers the clip in the first colour space asked for, unless told
    // to deliver a fixed one.
    const std::string delivered = !host.inputColourspace.empty() ? host.inputColourspace
                                  : wanted.empty()                ? std::string()
                                                                  : wanted.front();
    // With no fixed input colour space and a list of [a, b], the clip is given a; with an empty
    // list its colour space is left unchanged.
    if (!delivered.empty()) c->props().setString(kOfxImageClipPropColourspace, 0, delivered);
  }
  return st;
}

OfxStatus Instance::purgeCaches() { return state_->call(kOfxActionPurgeCaches, nullptr, nullptr); }
OfxStatus Instance::syncPrivateData() { return state_->call(kOfxActionSyncPrivateData, nullptr, nullptr); }

OfxStatus Instance::getVRAMRequirements(double t, OfxPointD scale, OfxRectI w, double& required, double& wished,
                                        const RenderOptions& options) {
  Quiet quiet(*state_);
  const HostOptions& host = state_->plugin->host().options;
  // Exactly one of the three enabled flags is 1, the one matching the host's gpu option, or none
  // of them when no listed API is chosen.
  const auto on = [&](GpuApi api) { return host.gpu == api ? 1 : 0; };
  auto in = detail::inArgs();
  in->defDouble(kOfxPropTime, {t}, detail::Access::HostOnly)
      .defDouble(kOfxImageEffectPropRenderScale, {scale.x, scale.y}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropRenderWindow, {w.x1, w.y1, w.x2, w.y2}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropOpenCLEnabled, {on(GpuApi::OpenCL)}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropCudaEnabled, {on(GpuApi::Cuda)}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropMetalEnabled, {on(GpuApi::Metal)}, detail::Access::HostOnly)
      .defInt(kOfxImageEffectPropRenderQualityDraft, {options.draft ? 1 : 0}, detail::Access::HostOnly)
      .defString(kOfxImageEffectPropThumbnailRender, {options.thumbnail.value_or(false) ? "true" : "false"},
                 detail::Access::HostOnly);
  detail::PropertySet out("outArgs");
  // This is a two-element default of 0 and 0; index 0 holds the required amount and index 1 the
  // wished amount.
  out.defDouble(kFilmLightPropVRAMRequired, {0.0, 0.0});
  const OfxStatus st = state_->call(kFilmLightActionGetVRAMRequirements, in.get(), &out);
  required = out.getDouble(kFilmLightPropVRAMRequired, 0).value_or(0.0);
  wished = out.getDouble(kFilmLightPropVRAMRequired, 1).value_or(0.0);
  return st;
}

OfxStatus Instance::setAllocatedVRAM(double bytes, int cudaDevice, void* metalDevice) {
  // This is a plug-in-wide action, sent through a temporary Plugin that shares this instance's
  // PluginState.
  return Plugin(state_->plugin).setAllocatedVRAM(bytes, cudaDevice, metalDevice);
}

// abortRender in the image effect suite reads this flag while a render is running.
void Instance::setAbort(bool abort) { state_->abort = abort; }

std::vector<ActionRecord> Instance::actions() const { return state_->actions.copy(); }
std::vector<Message> Instance::messages() const {
  std::lock_guard lock(state_->logMutex);
  return state_->messages;
}
std::optional<Message> Instance::persistentMessage() const {
  std::lock_guard lock(state_->logMutex);
  return state_->persistent;
}
std::vector<ChangeRecord> Instance::changes() const {
  std::lock_guard lock(state_->logMutex);
  return state_->changes;
}
EditBlockCounts Instance::editBlocks() const {
  auto& set = state_->effect->params();
  // Edit-block counts are guarded by the parameter set's editMutex, not by logMutex.
  std::lock_guard lock(set.editMutex);
  return set.editBlocks;
}
ProgressLog Instance::progress() const {
  std::lock_guard lock(state_->logMutex);
  return state_->progress;
}
void Instance::clearLogs() {
  {
    // Action records are cleared under their own mutex before the other logs, so the two clears do
    // not happen as one step.
    std::lock_guard lock(state_->actions.mutex);
    state_->actions.records.clear();
  }
  std::lock_guard lock(state_->logMutex);
  state_->messages.clear();
  state_->changes.clear();
  state_->progress = ProgressLog{};
}

}  // namespace ofxhost
