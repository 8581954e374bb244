/*
 * Implements a named property store with two access paths. Host code uses the set and get methods,
 * which throw std::logic_error when writing an undefined name and return empty optionals or
 * vectors when reading one. Plug-in calls go through the plugin* templates, which report every
 * failure as an OfxStatus and enforce type, access and index rules. Each property keeps one vector
 * per value type, chosen by its declared type, and the defaults recorded by the def* calls let
 * pluginReset restore a property. One mutex guards the whole set, so find and require are called
 * with it held.
 */
#include "PropertySet.h"

#include <stdexcept>

namespace ofxhost::detail {


// Reports the length of the vector that matches the declared type, so the other vectors never
// affect a dimension query.
std::size_t Property::size() const {
  switch (type) {
    case PropType::Int: return ints.size();
    case PropType::Double: return doubles.size();
    case PropType::String: return strings.size();
    case PropType::Pointer: return pointers.size();
  }
  return 0;
}

PropertySet::PropertySet(std::string kind) : kind_(std::move(kind)) {}
PropertySet::~PropertySet() = default;

PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle) {
  return HandleTable<PropertySet>::find(handle);
}

// Values and recorded defaults are copied under the source's lock; the copy has its own mutex and
// the new kind name.
std::unique_ptr<PropertySet> PropertySet::clone(std::string kind) const {
  auto copy = std::make_unique<PropertySet>(std::move(kind));
  std::lock_guard lock(mutex_);
  copy->properties_ = properties_;
  copy->defaults_ = defaults_;
  return copy;
}

// Redefining a name resets it completely and drops any earlier values. Variable properties are
// marked with kVariableDimension, and fixed ones take the number of defaults given, so
// defInt(name, {0, 0}) makes a fixed two-value property.
Property& PropertySet::define(const char* name, PropType type, Access access, bool variable, std::size_t count) {
  std::lock_guard lock(mutex_);
  Property& p = properties_[name];
  p = Property{};
  p.name = name;
  p.type = type;
  p.access = access;
  p.dimension = variable ? kVariableDimension : static_cast<int>(count);
  return p;
}

PropertySet& PropertySet::defInt(const char* name, std::vector<int> defaults, Access access, bool variable) {
  Property& p = define(name, PropType::Int, access, variable, defaults.size());
  p.ints = std::move(defaults);
  // This saved copy of the defined state is what pluginReset restores.
  defaults_[name] = p;
  return *this;
}
PropertySet& PropertySet::defDouble(const char* name, std::vector<double> defaults, Access access, bool variable) {
  Property& p = define(name, PropType::Double, access, variable, defaults.size());
  p.doubles = std::move(defaults);
  defaults_[name] = p;
  return *this;
}
PropertySet& PropertySet::defString(const char* name, std::vector<std::string> defaults, Access access,
                                    bool variable) {
  Property& p = define(name, PropType::String, access, variable, defaults.size());
  p.strings = std::move(defaults);
  defaults_[name] = p;
  return *this;
}
PropertySet& PropertySet::defPointer(const char* name, std::vector<void*> defaults, Access access, bool variable) {
  Property& p = define(name, PropType::Pointer, access, variable, defaults.size());
  p.pointers = std::move(defaults);
  defaults_[name] = p;
  return *this;
}

bool PropertySet::has(std::string_view name) const { return find(name) != nullptr; }

// Downgrades every property to HostOnly; plug-in writes then fail with kOfxStatErrValue, while
// host writes still work.
void PropertySet::makeHostOnly() {
  std::lock_guard lock(mutex_);
  for (auto& [name, p] : properties_) p.access = Access::HostOnly;
}

// find does not lock; the public methods call it with mutex_ held so they can combine it with
// other steps under one lock.
Property* PropertySet::find(std::string_view name) {
  auto it = properties_.find(name);
  return it == properties_.end() ? nullptr : &it->second;
}
const Property* PropertySet::find(std::string_view name) const {
  auto it = properties_.find(name);
  return it == properties_.end() ? nullptr : &it->second;
}
// A host write to an undefined property throws, whereas plug-in access reports kOfxStatErrUnknown
// instead.
Property& PropertySet::require(std::string_view name) {
  Property* p = find(name);
  if (p == nullptr) throw std::logic_error("host property not defined on " + kind_ + ": " + std::string(name));
  return *p;
}

namespace {

template <class T>
std::vector<T>& member(Property& p);
template <>
std::vector<int>& member(Property& p) { return p.ints; }
template <>
std::vector<double>& member(Property& p) { return p.doubles; }
template <>
std::vector<std::string>& member(Property& p) { return p.strings; }
template <>
std::vector<void*>& member(Property& p) { return p.pointers; }

// The const overload reuses the mutable one and only reads through the result.
template <class T>
const std::vector<T>& member(const Property& p) { return member<T>(const_cast<Property&>(p)); }

// Host writes grow the vector as needed: setting index 3 on a two-value property extends it to
// four, with the gap value-initialized. Neither the type nor the access rule is checked.
template <class T>
void hostSet(Property& p, int index, T value) {
  if (index < 0) throw std::logic_error("negative property index: " + p.name);
  auto& values = member<T>(p);
  const auto i = static_cast<std::size_t>(index);
  if (values.size() <= i) values.resize(i + 1);
  values[i] = std::move(value);
}

template <class T>
std::optional<T> hostGet(const Property* p, int index) {
  // A missing property, a negative index or an index past the end all give nullopt, so callers
  // pick a fallback with value_or.
  if (p == nullptr || index < 0) return std::nullopt;
  const auto& values = member<T>(*p);
  if (static_cast<std::size_t>(index) >= values.size()) return std::nullopt;
  return values[static_cast<std::size_t>(index)];
}

template <class T>
bool typeIs(const Property& p);
template <>
bool typeIs<int>(const Property& p) { return p.type == PropType::Int; }
template <>
bool typeIs<double>(const Property& p) { return p.type == PropType::Double; }
template <>
bool typeIs<std::string>(const Property& p) { return p.type == PropType::String; }
template <>
bool typeIs<void*>(const Property& p) { return p.type == PropType::Pointer; }

}  // namespace

void PropertySet::setInt(std::string_view name, int index, int value) {
  std::lock_guard lock(mutex_);
  hostSet(require(name), index, value);
}
void PropertySet::setDouble(std::string_view name, int index, double value) {
  std::lock_guard lock(mutex_);
  hostSet(require(name), index, value);
}
void PropertySet::setString(std::string_view name, int index, std::string value) {
  std::lock_guard lock(mutex_);
  hostSet(require(name), index, std::move(value));
}
void PropertySet::setPointer(std::string_view name, int index, void* value) {
  std::lock_guard lock(mutex_);
  hostSet(require(name), index, value);
}
void PropertySet::setStrings(std::string_view name, std::vector<std::string> values) {
  std::lock_guard lock(mutex_);
  // Whole-vector host writes replace the values and may change their count, even for
  // fixed-dimension properties.
  require(name).strings = std::move(values);
}
void PropertySet::setDoubles(std::string_view name, std::vector<double> values) {
  std::lock_guard lock(mutex_);
  require(name).doubles = std::move(values);
}
void PropertySet::setInts(std::string_view name, std::vector<int> values) {
  std::lock_guard lock(mutex_);
  require(name).ints = std::move(values);
}

std::optional<int> PropertySet::getInt(std::string_view name, int index) const {
  std::lock_guard lock(mutex_);
  return hostGet<int>(find(name), index);
}
std::optional<double> PropertySet::getDouble(std::string_view name, int index) const {
  std::lock_guard lock(mutex_);
  return hostGet<double>(find(name), index);
}
std::optional<std::string> PropertySet::getString(std::string_view name, int index) const {
  std::lock_guard lock(mutex_);
  return hostGet<std::string>(find(name), index);
}
std::optional<void*> PropertySet::getPointer(std::string_view name, int index) const {
  std::lock_guard lock(mutex_);
  return hostGet<void*>(find(name), index);
}
std::vector<int> PropertySet::getInts(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  return p ? p->ints : std::vector<int>{};
}
std::vector<double> PropertySet::getDoubles(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  return p ? p->doubles : std::vector<double>{};
}
std::vector<std::string> PropertySet::getStrings(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  return p ? p->strings : std::vector<std::string>{};
}
int PropertySet::dimension(std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  // -1 marks an undefined property, which keeps it apart from a defined but empty one with 0.
  return p ? static_cast<int>(p->size()) : -1;
}

// ---- plug-in access -------------------------------------------------------

namespace {

// The C value type a suite function passes, mapped to the stored type.
template <class T>
struct Stored;
template <>
struct Stored<int> {
  using type = int;
  static int in(int v) { return v; }
  static int out(const int& v) { return v; }
};
template <>
struct Stored<double> {
  using type = double;
  static double in(double v) { return v; }
  static double out(const double& v) { return v; }
};
template <>
struct Stored<void*> {
  using type = void*;
  static void* in(void* v) { return v; }
  static void* out(void* const& v) { return v; }
};
template <>
struct Stored<const char*> {
  using type = std::string;
  // Strings written by the plug-in are copied into std::string, so its buffer may be freed after
  // the call.
  static std::string in(const char* v) { return v; }
};
template <>
struct Stored<char*> {
  using type = std::string;
  // Stays valid until the property changes, which covers "until the next API call".
  static char* out(const std::string& v) { return const_cast<char*>(v.c_str()); }
};

// Only C strings count as null values; ints, doubles and pointers are stored as given, null
// pointers included.
template <class T>
bool isNull(T) { return false; }
template <>
bool isNull(const char* v) { return v == nullptr; }

// The checks run in order: unknown name, then wrong type, then HostOnly access, each mapped to its
// own status.
OfxStatus checkWritable(const Property* p, bool typeMatches) {
  if (p == nullptr) return kOfxStatErrUnknown;
  if (!typeMatches) return kOfxStatErrValue;
  if (p->access == Access::HostOnly) return kOfxStatErrValue;
  return kOfxStatOK;
}

}  // namespace

template <class T>
OfxStatus PropertySet::pluginSet(const char* name, int index, T value) {
  using S = typename Stored<T>::type;
  if (name == nullptr || isNull(value)) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  Property* p = find(name);
  if (OfxStatus st = checkWritable(p, p && typeIs<S>(*p)); st != kOfxStatOK) return st;
  auto& values = member<S>(*p);
  // A variable-dimension property grows by one when the index is just past its end.
  const std::size_t limit = p->dimension == kVariableDimension ? values.size() + 1 : values.size();
  // For a fixed property only existing indices are writable. A variable one with two values
  // accepts index 2 and grows to three, while index 3 returns kOfxStatErrBadIndex.
  if (index < 0 || static_cast<std::size_t>(index) >= limit) return kOfxStatErrBadIndex;
  if (static_cast<std::size_t>(index) == values.size()) values.emplace_back();
  values[static_cast<std::size_t>(index)] = Stored<T>::in(value);
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::pluginSetN(const char* name, int count, const T* values) {
  using S = typename Stored<T>::type;
  if (name == nullptr || values == nullptr) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  Property* p = find(name);
  if (OfxStatus st = checkWritable(p, p && typeIs<S>(*p)); st != kOfxStatOK) return st;
  if (count < 0) return kOfxStatErrBadIndex;
  // Every value is checked for null before anything is stored, so a call that fails here leaves
  // the property unchanged.
  for (int i = 0; i < count; ++i)
    if (isNull(values[i])) return kOfxStatErrValue;
  auto& stored = member<S>(*p);
  const auto n = static_cast<std::size_t>(count);
  // A variable property is resized to exactly count values, so setting fewer values shrinks it. A
  // fixed one keeps its size and only its first count values are overwritten, and a count above
  // its size is refused.
  if (p->dimension == kVariableDimension) {
    stored.assign(n, S{});
  } else if (n > stored.size()) {
    return kOfxStatErrBadIndex;
  }
  for (std::size_t i = 0; i < n; ++i) stored[i] = Stored<T>::in(values[i]);
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::pluginGet(const char* name, int index, T* value) const {
  using S = typename Stored<T>::type;
  if (name == nullptr || value == nullptr) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  if (p == nullptr) return kOfxStatErrUnknown;
  if (!typeIs<S>(*p)) return kOfxStatErrValue;
  const auto& values = member<S>(*p);
  // Reads never grow anything: any index outside the stored values returns kOfxStatErrBadIndex.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return kOfxStatErrBadIndex;
  *value = Stored<T>::out(values[static_cast<std::size_t>(index)]);
  return kOfxStatOK;
}

template <class T>
OfxStatus PropertySet::pluginGetN(const char* name, int count, T* values) const {
  using S = typename Stored<T>::type;
  if (name == nullptr || values == nullptr) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  if (p == nullptr) return kOfxStatErrUnknown;
  if (!typeIs<S>(*p)) return kOfxStatErrValue;
  const auto& stored = member<S>(*p);
  // Asking for fewer values than are stored is allowed and returns a prefix; asking for more fails
  // before anything is written.
  if (count < 0 || static_cast<std::size_t>(count) > stored.size()) return kOfxStatErrBadIndex;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) values[i] = Stored<T>::out(stored[i]);
  return kOfxStatOK;
}

OfxStatus PropertySet::pluginReset(const char* name) {
  if (name == nullptr) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  Property* p = find(name);
  // Reset follows the same access rule as writes. A property with no recorded defaults is left as
  // it is, and the call still returns kOfxStatOK.
  if (OfxStatus st = checkWritable(p, true); st != kOfxStatOK) return st;
  auto d = defaults_.find(name);
  if (d != defaults_.end()) *p = d->second;
  return kOfxStatOK;
}

OfxStatus PropertySet::pluginDimension(const char* name, int* count) const {
  if (name == nullptr || count == nullptr) return kOfxStatErrValue;
  std::lock_guard lock(mutex_);
  const Property* p = find(name);
  if (p == nullptr) return kOfxStatErrUnknown;
  *count = static_cast<int>(p->size());
  return kOfxStatOK;
}

// Explicit instantiations for the C value types the property suite passes. Strings are read as
// char* and written as const char*, matching the Stored specializations.
template OfxStatus PropertySet::pluginSet<int>(const char*, int, int);
template OfxStatus PropertySet::pluginSet<double>(const char*, int, double);
template OfxStatus PropertySet::pluginSet<void*>(const char*, int, void*);
template OfxStatus PropertySet::pluginSet<const char*>(const char*, int, const char*);
template OfxStatus PropertySet::pluginSetN<int>(const char*, int, const int*);
template OfxStatus PropertySet::pluginSetN<double>(const char*, int, const double*);
template OfxStatus PropertySet::pluginSetN<void*>(const char*, int, void* const*);
template OfxStatus PropertySet::pluginSetN<const char*>(const char*, int, const char* const*);
template OfxStatus PropertySet::pluginGet<int>(const char*, int, int*) const;
template OfxStatus PropertySet::pluginGet<double>(const char*, int, double*) const;
template OfxStatus PropertySet::pluginGet<void*>(const char*, int, void**) const;
template OfxStatus PropertySet::pluginGet<char*>(const char*, int, char**) const;
template OfxStatus PropertySet::pluginGetN<int>(const char*, int, int*) const;
template OfxStatus PropertySet::pluginGetN<double>(const char*, int, double*) const;
template OfxStatus PropertySet::pluginGetN<void*>(const char*, int, void**) const;
template OfxStatus PropertySet::pluginGetN<char*>(const char*, int, char**) const;

}  // namespace ofxhost::detail
