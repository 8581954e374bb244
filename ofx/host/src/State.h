#pragma once

// Shared state behind the public Host, Bundle, Plugin and Instance classes.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Objects.h"
#include "OfxHost/Host.h"
#include "PropertySet.h"

namespace ofxhost::detail {

struct HostState {
  explicit HostState(HostOptions opts);
  ~HostState();

  static HostState* fromHostProperties(OfxPropertySetHandle handle);
  // The most recently created live host. Suite functions that receive no
  // handle (multi-thread CPU count, FilmLight process set, messages without
  // an instance) answer for it.
  static HostState* latest();
  static HostState* latestFilmLight();
  const void* fetchSuite(const char* name, int version) const;
  void recordMessage(Message message);
  void recordUnknownProperty(const char* name);

  HostOptions options;
  OfxHost ofxHost{};
  std::unique_ptr<PropertySet> props;
  std::unique_ptr<PropertySet> filmLightProcess;
  mutable std::mutex mutex;
  std::vector<Message> messages;
  std::vector<std::string> unknownProperties;
};

struct BundleState {
  ~BundleState();
  std::shared_ptr<HostState> host;
  std::filesystem::path bundlePath;  // the .ofx.bundle folder (or the binary's folder)
  std::filesystem::path binaryPath;
  void* library = nullptr;
  std::vector<std::string> skipped;
};

// Runs one action through a plug-in's main entry and logs it.
struct ActionLog {
  mutable std::mutex mutex;
  std::vector<ActionRecord> records;
  void add(ActionRecord r) {
    std::lock_guard lock(mutex);
    records.push_back(std::move(r));
  }
  std::vector<ActionRecord> copy() const {
    std::lock_guard lock(mutex);
    return records;
  }
};

struct PluginState {
  PluginState(std::shared_ptr<BundleState> bundle, OfxPlugin* record);
  ~PluginState();  // sends unload when loaded

  HostState& host() const { return *bundle->host; }
  OfxStatus call(const char* action, const void* handle, PropertySet* inArgs, PropertySet* outArgs,
                 InstanceState* instance = nullptr);

  OfxStatus ensureLoaded();
  OfxStatus ensureDescribed();
  OfxStatus ensureDescribedIn(const std::string& context);
  Effect* contextDescriptor(const std::string& context) const;

  std::shared_ptr<BundleState> bundle;
  OfxPlugin* record;
  bool loadSent = false;
  OfxStatus loadStatus = kOfxStatOK;
  bool describeSent = false;
  OfxStatus describeStatus = kOfxStatOK;
  std::unique_ptr<Effect> descriptor;
  std::map<std::string, std::unique_ptr<Effect>> contexts;
  std::map<std::string, OfxStatus> contextStatus;
  ActionLog actions;
  std::recursive_mutex mutex;
};

struct InstanceState {
  std::shared_ptr<PluginState> plugin;
  std::unique_ptr<Effect> effect;
  std::string context;
  std::atomic<double> time{0.0};
  std::atomic<bool> abort{false};
  OfxPointD renderScale{1.0, 1.0};

  ActionLog actions;
  mutable std::mutex logMutex;
  std::vector<Message> messages;
  std::optional<Message> persistent;
  std::vector<ChangeRecord> changes;
  ProgressLog progress;

  // Images handed out by clipGetImage and not yet released, each with the action (an
  // ActionScope) that fetched it.
  struct OpenImage {
    std::unique_ptr<PropertySet> props;
    const void* action = nullptr;
  };
  std::mutex imagesMutex;
  std::vector<OpenImage> openImages;
  std::atomic<int> imageSerial{0};

  // Instance-changed actions in progress on the main thread; bounds the
  // cascade when the plug-in sets parameters from its own change handler.
  int changeDepth = 0;
  // True while an action runs in which a plug-in edit must not start a new
  // instance-changed action (creation, rendering).
  std::atomic<int> quietDepth{0};

  OfxStatus call(const char* action, PropertySet* inArgs, PropertySet* outArgs);
  OfxStatus sendChanged(const std::string& type, const std::string& name, const std::string& reason, double time);
  void recordMessage(Message message);
  // Takes back the images `action` fetched and the plug-in did not release; returns how many.
  int releaseOpenImages(const void* action);
};

}  // namespace ofxhost::detail
