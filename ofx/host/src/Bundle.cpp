/*
 * Loads a plug-in binary with dlopen and drives the plug-in level actions. Bundle::open finds the
 * binary, checks its exports and wraps each acceptable OfxPlugin record in a PluginState that
 * shares the BundleState, so the library stays open while any plug-in state lives.
 * PluginState::call is the one path into a plug-in's main entry and logs each action;
 * ensureLoaded, ensureDescribed and ensureDescribedIn each send their action once, build on the
 * step before and cache its status.
 */
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "ActionScope.h"
#include "Schemas.h"
#include "State.h"
#include "ofxImageEffect.h"

namespace ofxhost {

namespace detail {

BundleState::~BundleState() {
  // Runs when the last shared owner lets go; each PluginState is one, so dlclose comes after every
  // unload.
  if (library != nullptr) dlclose(library);
}

PluginState::PluginState(std::shared_ptr<BundleState> b, OfxPlugin* r) : bundle(std::move(b)), record(r) {}

PluginState::~PluginState() {
  // Descriptors go before unload: the plug-in may free what they point to.
  contexts.clear();
  descriptor.reset();
  // Unload goes only to a plug-in whose load succeeded (a default reply counts); the bundle member
  // is released after this body, so the library is still mapped here.
  if (loadSent && loadStatus == kOfxStatOK) call(kOfxActionUnload, nullptr, nullptr, nullptr);
}

OfxStatus PluginState::call(const char* action, const void* handle, PropertySet* inArgs, PropertySet* outArgs,
                            InstanceState* instance) {
  // Failed is the status logged when the record has no main entry.
  ActionRecord r{action, kOfxStatFailed, false, 0};
  // Marks this action as the current one on the thread, so releaseOpenImages takes back only the
  // images handed out during it.
  const ActionScope scope;
  if (record->mainEntry != nullptr) {
    // An exception thrown by the plug-in is caught here and logged as kOfxStatFailed with
    // exceptionEscaped set.
    try {
      r.status = record->mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                                   outArgs ? outArgs->handle() : nullptr);
    } catch (...) {
      r.status = kOfxStatFailed;
      r.exceptionEscaped = true;
    }
  }
  if (instance != nullptr) {
    r.imagesNotReleased = instance->releaseOpenImages(&scope);
    instance->actions.add(r);
  }
  actions.add(r);
  return r.status;
}

OfxStatus PluginState::ensureLoaded() {
  // ensureDescribed and ensureDescribedIn take this same lock and then call down here, so it is
  // taken again on the same thread.
  std::lock_guard lock(mutex);
  if (!loadSent) {
    // Marked sent before the call, so every later call, even after a failed load, returns the
    // first status instead of loading again.
    loadSent = true;
    loadStatus = call(kOfxActionLoad, nullptr, nullptr, nullptr);
    // Not handling load is as good as succeeding.
    if (loadStatus == kOfxStatReplyDefault) loadStatus = kOfxStatOK;
  }
  return loadStatus;
}

OfxStatus PluginState::ensureDescribed() {
  std::lock_guard lock(mutex);
  // A failed load is returned as is and no descriptor is made.
  if (OfxStatus st = ensureLoaded(); st != kOfxStatOK) return st;
  if (!describeSent) {
    describeSent = true;
    // The descriptor exists before describe so the plug-in has a handle to fill; it is kept even
    // when describe fails.
    descriptor = std::make_unique<Effect>(Effect::Role::PluginDescriptor, host(), *this,
                                          makeEffectDescriptorProperties(host().options, bundle->bundlePath.string()));
    describeStatus = call(kOfxActionDescribe, descriptor->handle(), nullptr, nullptr);
  }
  return describeStatus;
}

OfxStatus PluginState::ensureDescribedIn(const std::string& context) {
  std::lock_guard lock(mutex);
  if (OfxStatus st = ensureDescribed(); st != kOfxStatOK) return st;
  // Only contexts that reached describeInContext are cached; an unsupported one is refused again
  // on each call without an effect being made.
  if (auto it = contextStatus.find(context); it != contextStatus.end()) return it->second;
  const auto pluginContexts = descriptor->props().getStrings(kOfxImageEffectPropSupportedContexts);
  const auto hostContexts = host().props->getStrings(kOfxImageEffectPropSupportedContexts);
  const auto supports = [&](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), context) != list.end();
  };
  // Both the plug-in and the host must list the context.
  if (!supports(pluginContexts) || !supports(hostContexts)) return kOfxStatErrUnsupported;

  auto effect = std::make_unique<Effect>(Effect::Role::ContextDescriptor, host(), *this,
                                         makeContextDescriptorProperties(descriptor->props(), context));
  effect->context = context;
  PropertySet inArgs("inArgs");
  inArgs.defString(kOfxImageEffectPropContext, {context}, Access::HostOnly);
  effect->describingInContext = true;
  OfxStatus st = call(kOfxImageEffectActionDescribeInContext, effect->handle(), &inArgs, nullptr);
  effect->describingInContext = false;
  // A filter needs Source and Output; every context needs Output.
  const bool needsSource = context == kOfxImageEffectContextFilter;
  // Example: a filter whose plug-in defined only Output answers OK but is recorded as
  // kOfxStatErrFormat.
  if (st == kOfxStatOK && (effect->findClip(kOfxImageEffectOutputClipName) == nullptr ||
                           (needsSource && effect->findClip(kOfxImageEffectSimpleSourceClipName) == nullptr)))
    st = kOfxStatErrFormat;
  contextStatus[context] = st;
  // The descriptor is kept even on failure, so contextDescriptor still returns it.
  contexts[context] = std::move(effect);
  return st;
}

Effect* PluginState::contextDescriptor(const std::string& context) const {
  auto it = contexts.find(context);
  return it == contexts.end() ? nullptr : it->second.get();
}

}  // namespace detail

namespace {

#if ONDRELLE_HOST_KEEP_BUNDLES_MAPPED
constexpr int kKeepMapped = RTLD_NODELETE;
#else
constexpr int kKeepMapped = 0;
#endif

std::filesystem::path binaryIn(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  // A file path, or one that does not exist, is taken as the binary itself.
  if (!fs::is_directory(path)) return path;
  // NAME.ofx.bundle/Contents/Linux-x86-64/NAME.ofx
  std::string name = path.filename().string();
  // Example: "/p/Blur.ofx.bundle/" has an empty filename, so the parent's "Blur.ofx.bundle" is
  // used, giving /p/Blur.ofx.bundle/Contents/Linux-x86-64/Blur.ofx.
  if (name.empty()) name = path.parent_path().filename().string();
  const std::string suffix = ".bundle";
  // A folder named just ".bundle" keeps its name, and one without the suffix is used whole.
  if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  return path / "Contents" / "Linux-x86-64" / name;
}

}  // namespace

std::unique_ptr<Bundle> Bundle::open(Host& host, const std::filesystem::path& path) {
  const std::filesystem::path binary = binaryIn(path);
  if (!std::filesystem::is_regular_file(binary))
    throw HostError("no plug-in binary at " + binary.string());
  auto state = std::make_shared<detail::BundleState>();
  state->host = host.state();
  state->binaryPath = binary;
  state->bundlePath = std::filesystem::is_directory(path) ? path : binary.parent_path();
  // Clears any earlier error so the message read on failure belongs to this dlopen.
  dlerror();
  // RTLD_NOW makes unresolved symbols fail here rather than during an action, and RTLD_LOCAL keeps
  // this plug-in's symbols out of later lookups by other libraries.
  state->library = dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
  if (state->library == nullptr) {
    const char* why = dlerror();
    throw HostError("cannot load " + binary.string() + ": " + (why ? why : "unknown error"));
  }
  using CountFn = int (*)();
  using GetFn = OfxPlugin* (*)(int);
  using SetHostFn = OfxStatus (*)(const OfxHost*);
  auto count = reinterpret_cast<CountFn>(dlsym(state->library, "OfxGetNumberOfPlugins"));
  auto get = reinterpret_cast<GetFn>(dlsym(state->library, "OfxGetPlugin"));
  // Throwing here releases the only owner of state, whose destructor closes the library.
  if (count == nullptr || get == nullptr)
    throw HostError(binary.string() + " does not export OfxGetNumberOfPlugins and OfxGetPlugin");

  std::unique_ptr<Bundle> bundle(new Bundle(state));
  if (auto setHost = reinterpret_cast<SetHostFn>(dlsym(state->library, "OfxSetHost"))) {
    // A binary that refuses the host is skipped without complaint.
    if (setHost(host.ofxHost()) == kOfxStatFailed) {
      state->skipped.push_back("OfxSetHost refused the host");
      return bundle;
    }
  }
  const int n = count();
  for (int i = 0; i < n; ++i) {
    OfxPlugin* p = get(i);
    if (p == nullptr) {
      state->skipped.push_back("plug-in " + std::to_string(i) + ": no record");
      continue;
    }
    const char* id = p->pluginIdentifier ? p->pluginIdentifier : "";
    // Records with another API or API version go to skipped under their identifier, empty when the
    // record has none.
    if (p->pluginApi == nullptr || std::strcmp(p->pluginApi, kOfxImageEffectPluginApi) != 0 ||
        p->apiVersion != kOfxImageEffectPluginApiVersion) {
      state->skipped.push_back(std::string(id) + ": not an image effect of API version 1");
      continue;
    }
    if (p->setHost != nullptr) p->setHost(host.ofxHost());
    bundle->plugins_.emplace_back(std::make_shared<detail::PluginState>(state, p));
  }
  return bundle;
}

Bundle::Bundle(std::shared_ptr<detail::BundleState> state) : state_(std::move(state)) {}
Bundle::~Bundle() = default;

const std::filesystem::path& Bundle::binaryPath() const { return state_->binaryPath; }
std::size_t Bundle::pluginCount() const { return plugins_.size(); }
Plugin& Bundle::plugin(std::size_t index) {
  if (index >= plugins_.size()) throw HostError("no plug-in " + std::to_string(index) + " in the bundle");
  return plugins_[index];
}
Plugin* Bundle::find(std::string_view identifier) {
  // Identifiers are compared in bundle order, so of duplicates the first is found.
  for (Plugin& p : plugins_)
    if (p.identifier() == identifier) return &p;
  return nullptr;
}
std::vector<std::string> Bundle::skipped() const { return state_->skipped; }

}  // namespace ofxhost
