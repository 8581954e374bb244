#pragma once

// The objects behind the handles the plug-in receives: parameters and their
// set, clips, and effects (plug-in descriptor, context descriptor, instance).

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Handles.h"
#include "Keyframes.h"
#include "ParamKinds.h"
#include "PropertySet.h"
#include "OfxHost/Host.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

namespace ofxhost::detail {

struct HostState;
struct PluginState;
struct InstanceState;
class ParamSet;
class Effect;

class Param {
 public:
  Param(ParamSet& owner, const ParamKind& kind, std::string name, std::unique_ptr<PropertySet> props);

  const ParamKind& kind() const { return kind_; }
  const std::string& name() const { return name_; }
  ParamSet& owner() const { return owner_; }
  PropertySet& props() const { return *props_; }
  OfxParamHandle handle() const { return static_cast<OfxParamHandle>(handle_.get()); }
  static Param* fromHandle(OfxParamHandle handle) { return HandleTable<Param>::find(handle); }

  // Value at a time: the curve when keyed, else the static value.
  Value valueAt(double time) const;
  // Sets a key at the time when the parameter has keys, else the static value.
  void setValue(double time, Value value);
  void setKey(double time, Value value);
  // Of the curve, or of the constant static value when there are no keys.
  std::array<double, 4> derivative(double time) const;
  std::array<double, 4> integral(double time1, double time2) const;
  // Removing the last key keeps its value as the static value.
  bool deleteKey(double time);
  // The static value becomes the value the curve had at 'now'.
  void deleteAllKeys(double now);
  void replace(Keyframes keys, Value staticValue);
  // A copy of the text that stays valid as long as the parameter: strings
  // handed to the plug-in must outlive its next call.
  const std::string& keep(const std::string& text) const;
  Keyframes& keys() { return keys_; }
  const Keyframes& keys() const { return keys_; }
  std::mutex& mutex() const { return mutex_; }

  // The value the descriptor's default property describes.
  Value defaultValue() const;

 private:
  ParamSet& owner_;
  const ParamKind& kind_;
  std::string name_;
  std::unique_ptr<PropertySet> props_;
  Value static_;
  Keyframes keys_;
  mutable std::mutex mutex_;
  mutable std::set<std::string, std::less<>> kept_;
  HandleOf<Param> handle_{this};
};

class ParamSet {
 public:
  explicit ParamSet(Effect& owner);

  Effect& owner() const { return owner_; }
  PropertySet& props() const { return *props_; }
  OfxParamSetHandle handle() const { return static_cast<OfxParamSetHandle>(handle_.get()); }
  static ParamSet* fromHandle(OfxParamSetHandle handle) { return HandleTable<ParamSet>::find(handle); }

  Param* find(std::string_view name) const;
  Param& add(const ParamKind& kind, std::string name, std::unique_ptr<PropertySet> props);
  const std::vector<std::unique_ptr<Param>>& params() const { return params_; }

  EditBlockCounts editBlocks;
  std::mutex editMutex;

 private:
  Effect& owner_;
  std::unique_ptr<PropertySet> props_;
  std::vector<std::unique_ptr<Param>> params_;
  mutable std::mutex mutex_;
  HandleOf<ParamSet> handle_{this};
};

class Clip {
 public:
  Clip(Effect& owner, std::string name, std::unique_ptr<PropertySet> props)
      : owner_(owner), name_(std::move(name)), props_(std::move(props)) {}

  Effect& owner() const { return owner_; }
  const std::string& name() const { return name_; }
  PropertySet& props() const { return *props_; }
  OfxImageClipHandle handle() const { return static_cast<OfxImageClipHandle>(handle_.get()); }
  static Clip* fromHandle(OfxImageClipHandle handle) { return HandleTable<Clip>::find(handle); }

  // Image the host offers for the running action (instances only).
  const Image* image = nullptr;
  bool writable = false;

 private:
  Effect& owner_;
  std::string name_;
  std::unique_ptr<PropertySet> props_;
  HandleOf<Clip> handle_{this};
};

class Effect {
 public:
  enum class Role { PluginDescriptor, ContextDescriptor, Instance };

  Effect(Role role, HostState& host, PluginState& plugin, std::unique_ptr<PropertySet> props);

  Role role() const { return role_; }
  HostState& host() const { return host_; }
  PluginState& plugin() const { return plugin_; }
  PropertySet& props() const { return *props_; }
  ParamSet& params() { return params_; }
  const ParamSet& params() const { return params_; }
  OfxImageEffectHandle handle() const { return static_cast<OfxImageEffectHandle>(handle_.get()); }
  static Effect* fromHandle(const void* handle) { return HandleTable<Effect>::find(handle); }

  Clip* findClip(std::string_view name) const;
  Clip& addClip(std::string name, std::unique_ptr<PropertySet> props);
  const std::vector<std::unique_ptr<Clip>>& clips() const { return clips_; }

  std::string context;
  bool describingInContext = false;  // clipDefine is legal only then
  InstanceState* instance = nullptr;  // set for Role::Instance

 private:
  Role role_;
  HostState& host_;
  PluginState& plugin_;
  std::unique_ptr<PropertySet> props_;
  ParamSet params_;
  std::vector<std::unique_ptr<Clip>> clips_;
  mutable std::mutex mutex_;
  HandleOf<Effect> handle_{this};
};

}  // namespace ofxhost::detail
