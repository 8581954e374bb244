#pragma once

// A property set with a fixed list of known properties: the plug-in can read
// and write only what was defined, with the defined type and dimension.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Handles.h"
#include "ofxCore.h"

namespace ofxhost::detail {

enum class PropType { Int, Double, String, Pointer };

// Who may write a property through the property suite.
enum class Access { PluginWrites, HostOnly };

constexpr int kVariableDimension = -1;

struct Property {
  std::string name;
  PropType type = PropType::Int;
  int dimension = 1;  // kVariableDimension for N
  Access access = Access::PluginWrites;
  std::vector<int> ints;
  std::vector<double> doubles;
  std::vector<std::string> strings;
  std::vector<void*> pointers;
  std::size_t size() const;
};

class PropertySet {
 public:
  explicit PropertySet(std::string kind);
  ~PropertySet();
  PropertySet(const PropertySet&) = delete;
  PropertySet& operator=(const PropertySet&) = delete;

  // A copy with the same properties and values but its own handle.
  std::unique_ptr<PropertySet> clone(std::string kind) const;

  const std::string& kind() const { return kind_; }
  // Images: the instance that handed the set out.
  void* owner = nullptr;
  OfxPropertySetHandle handle() const { return static_cast<OfxPropertySetHandle>(handle_.get()); }
  static PropertySet* fromHandle(OfxPropertySetHandle handle);

  // Definitions. dimension 0 means "as many as the defaults" (N when 'variable').
  PropertySet& defInt(const char* name, std::vector<int> defaults, Access access = Access::PluginWrites,
                      bool variable = false);
  PropertySet& defDouble(const char* name, std::vector<double> defaults, Access access = Access::PluginWrites,
                         bool variable = false);
  PropertySet& defString(const char* name, std::vector<std::string> defaults,
                         Access access = Access::PluginWrites, bool variable = false);
  PropertySet& defPointer(const char* name, std::vector<void*> defaults, Access access = Access::PluginWrites,
                          bool variable = false);
  bool has(std::string_view name) const;
  void makeHostOnly();  // every property; for sets the plug-in only reads

  // Host-side access: no access check, throws std::logic_error on unknown names.
  void setInt(std::string_view name, int index, int value);
  void setDouble(std::string_view name, int index, double value);
  void setString(std::string_view name, int index, std::string value);
  void setPointer(std::string_view name, int index, void* value);
  void setStrings(std::string_view name, std::vector<std::string> values);
  void setDoubles(std::string_view name, std::vector<double> values);
  void setInts(std::string_view name, std::vector<int> values);

  std::optional<int> getInt(std::string_view name, int index = 0) const;
  std::optional<double> getDouble(std::string_view name, int index = 0) const;
  std::optional<std::string> getString(std::string_view name, int index = 0) const;
  std::optional<void*> getPointer(std::string_view name, int index = 0) const;
  std::vector<int> getInts(std::string_view name) const;
  std::vector<double> getDoubles(std::string_view name) const;
  std::vector<std::string> getStrings(std::string_view name) const;
  int dimension(std::string_view name) const;  // -1 when unknown

  // Plug-in access through the property suite, with OpenFX status codes.
  template <class T>
  OfxStatus pluginSet(const char* name, int index, T value);
  template <class T>
  OfxStatus pluginSetN(const char* name, int count, const T* values);
  template <class T>
  OfxStatus pluginGet(const char* name, int index, T* value) const;
  template <class T>
  OfxStatus pluginGetN(const char* name, int count, T* values) const;
  OfxStatus pluginReset(const char* name);
  OfxStatus pluginDimension(const char* name, int* count) const;

 private:
  Property& define(const char* name, PropType type, Access access, bool variable, std::size_t count);
  Property* find(std::string_view name);
  const Property* find(std::string_view name) const;
  Property& require(std::string_view name);

  std::string kind_;
  std::map<std::string, Property, std::less<>> properties_;
  std::map<std::string, Property, std::less<>> defaults_;
  mutable std::recursive_mutex mutex_;
  HandleOf<PropertySet> handle_{this};
};

}  // namespace ofxhost::detail
