/*
 * Implements the host-side parameter, parameter set and effect objects. A Param holds one static
 * value, used while it has no keys, and a Keyframes curve once it is keyed; both are guarded by
 * the Param's own mutex, and every read or write chooses between them by whether the curve is
 * empty. ParamSet and Effect own their Params and Clips through vectors of unique_ptr in insertion
 * order, so references and handles returned by add and addClip stay valid while the owner lives.
 * Lookup by name is a linear scan that returns the first match.
 */
#include "Objects.h"

#include "ofxParam.h"

namespace ofxhost::detail {

Param::Param(ParamSet& owner, const ParamKind& kind, std::string name, std::unique_ptr<PropertySet> props)
    : owner_(owner), kind_(kind), name_(std::move(name)), props_(std::move(props)) {
  // Seeds the static value from the descriptor's default property, so an unkeyed parameter reads
  // its default until something sets it; this runs in the body, after props_ has been initialized.
  static_ = defaultValue();
}

// Reads the default property in the form the value kind uses. Numeric kinds copy at most as many
// entries as Value::n holds and ignore any extra, so an Int2D default of {3, 7} gives n[0]=3 and
// n[1]=7. A missing property leaves v default-constructed.
Value Param::defaultValue() const {
  Value v;
  switch (kind_.value) {
    case ValueKind::Int:
    case ValueKind::Bool:
    case ValueKind::Choice: {
      const auto ints = props_->getInts(kOfxParamPropDefault);
      for (std::size_t i = 0; i < ints.size() && i < v.n.size(); ++i) v.n[i] = ints[i];
      break;
    }
    case ValueKind::Double: {
      const auto doubles = props_->getDoubles(kOfxParamPropDefault);
      for (std::size_t i = 0; i < doubles.size() && i < v.n.size(); ++i) v.n[i] = doubles[i];
      break;
    }
    case ValueKind::StrChoice:
    // A missing default gives an empty string.
    case ValueKind::String: v.s = props_->getString(kOfxParamPropDefault).value_or(""); break;
    case ValueKind::Bytes: {
      // The Bytes default is stored as a pointer to an OfxBytes. A null pointer or null data
      // leaves the value empty; otherwise length bytes are copied into the string.
      const auto* bytes = static_cast<const OfxBytes*>(props_->getPointer(kOfxParamPropDefault).value_or(nullptr));
      if (bytes != nullptr && bytes->data != nullptr)
        v.s.assign(reinterpret_cast<const char*>(bytes->data), bytes->length);
      break;
    }
    case ValueKind::None: break;
  }
  return v;
}

Value Param::valueAt(double time) const {
  std::lock_guard lock(mutex_);
  // Without keys the time is ignored. Interpolation is Linear for Int and Double kinds and Step
  // for all others, and the last argument marks integer kinds to the curve.
  if (keys_.empty()) return static_;
  return keys_.valueAt(time, interpolationOf(kind_), kind_.dimension, kind_.value == ValueKind::Int);
}

void Param::setValue(double time, Value value) {
  std::lock_guard lock(mutex_);
  // setValue never creates the first key: on an unkeyed parameter it replaces the static value and
  // ignores the time, and once keyed it adds or overwrites the key at that time.
  if (keys_.empty())
    static_ = std::move(value);
  else
    keys_.set(time, std::move(value));
}

void Param::setKey(double time, Value value) {
  std::lock_guard lock(mutex_);
  // Always keys, so the first call turns a static parameter into an animated one; static_ is kept
  // but valueAt stops reading it while keys exist.
  keys_.set(time, std::move(value));
}

std::array<double, 4> Param::derivative(double time) const {
  std::lock_guard lock(mutex_);
  return keys_.derivative(time, kind_.dimension);
}

std::array<double, 4> Param::integral(double time1, double time2) const {
  std::lock_guard lock(mutex_);
  if (!keys_.empty()) return keys_.integral(time1, time2, kind_.dimension);
  std::array<double, 4> sum{};
  // With no keys the value is constant, so each dimension integrates to value times interval: a
  // static 2.5 over times 1 to 5 gives 10, and a reversed interval gives a negative result.
  for (int d = 0; d < kind_.dimension; ++d) sum[d] = static_.n[d] * (time2 - time1);
  return sum;
}

bool Param::deleteKey(double time) {
  std::lock_guard lock(mutex_);
  auto it = keys_.keys().find(time);
  if (it == keys_.keys().end()) return false;
  // When the only key goes, its value is copied into static_ before the erase, while it->second is
  // still valid, so the parameter keeps reading what that key held instead of an older static
  // value.
  if (keys_.size() == 1) static_ = it->second;
  keys_.erase(time);
  return true;
}

void Param::deleteAllKeys(double now) {
  std::lock_guard lock(mutex_);
  if (!keys_.empty())
    static_ = keys_.valueAt(now, interpolationOf(kind_), kind_.dimension, kind_.value == ValueKind::Int);
  keys_.clear();
}

void Param::replace(Keyframes keys, Value staticValue) {
  std::lock_guard lock(mutex_);
  // Both are replaced under one lock, so no reader sees the new keys together with the old static
  // value.
  keys_ = std::move(keys);
  static_ = std::move(staticValue);
}

const std::string& Param::keep(const std::string& text) const {
  std::lock_guard lock(mutex_);
  // Inserts a copy into a set that only grows, so equal strings share one stored copy; std::set
  // never moves its nodes, so the reference stays valid until the Param is destroyed.
  return *kept_.insert(text).first;
}

// Every parameter set starts with an empty, variable-length page order that the plug-in may write
// and a needs-syncing flag of 0.
ParamSet::ParamSet(Effect& owner) : owner_(owner), props_(std::make_unique<PropertySet>("paramSet")) {
  props_->defString(kOfxPluginPropParamPageOrder, {}, Access::PluginWrites, true)
      .defInt(kOfxPropParamSetNeedsSyncing, {0});
}

// paramDefine refuses duplicate names, so for parameters defined through the suite the first match
// is the only one.
Param* ParamSet::find(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const auto& p : params_)
    if (p->name() == name) return p.get();
  return nullptr;
}

Param& ParamSet::add(const ParamKind& kind, std::string name, std::unique_ptr<PropertySet> props) {
  std::lock_guard lock(mutex_);
  params_.push_back(std::make_unique<Param>(*this, kind, std::move(name), std::move(props)));
  return *params_.back();
}

// params_ receives *this while the Effect is still being built; ParamSet's constructor only stores
// the reference and creates its own properties.
Effect::Effect(Role role, HostState& host, PluginState& plugin, std::unique_ptr<PropertySet> props)
    : role_(role), host_(host), plugin_(plugin), props_(std::move(props)), params_(*this) {}

Clip* Effect::findClip(std::string_view name) const {
  std::lock_guard lock(mutex_);
  for (const auto& c : clips_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Clip& Effect::addClip(std::string name, std::unique_ptr<PropertySet> props) {
  std::lock_guard lock(mutex_);
  clips_.push_back(std::make_unique<Clip>(*this, std::move(name), std::move(props)));
  return *clips_.back();
}

}  // namespace ofxhost::detail
