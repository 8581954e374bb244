#pragma once
// Typed access to a module's parameters by name, the view presets and settings builders use.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Vexa {

// Alternatives 0 double, 1 integer, 2 boolean, 3 string; the last one is the empty value.
using ParamValue = std::variant<double, std::int32_t, bool, std::string, std::monostate>;

using PresetValueCallback = std::function<void(const std::string& name, int type, const ParamValue& value)>;

class IParamValueStore {
public:
    virtual ~IParamValueStore() = default;

    // Reads of a name that is not registered throw std::runtime_error "Param not found: " + name.
    virtual double getDouble(const std::string& name) const = 0;
    virtual std::int32_t getInt(const std::string& name) const = 0;
    virtual bool getBool(const std::string& name) const = 0;
    virtual std::string getString(const std::string& name) const = 0;
    // Writes of a name that is not registered do nothing.
    virtual void setDouble(const std::string& name, double value) = 0;
    virtual void setInt(const std::string& name, std::int32_t value) = 0;
    virtual void setBool(const std::string& name, bool value) = 0;
    virtual void setString(const std::string& name, const std::string& value) = 0;
    virtual ParamValue getValue(const std::string& name) const = 0;
    // An empty value throws std::bad_variant_access.
    virtual void setValue(const std::string& name, const ParamValue& value) = 0;
    // 0 double, 1 integer, 2 boolean, 3 string or other, 4 choice, 5 string choice.
    virtual int getType(const std::string& name) const = 0;
    virtual std::vector<std::string> listNames() const = 0;
    // The limits a double or integer parameter accepts; other kinds are unbounded.
    virtual std::pair<double, double> getRange(const std::string& name) const = 0;
    // The option labels of a choice, the option keys of a string choice; empty for other kinds.
    virtual std::vector<std::string> getOptions(const std::string& name) const = 0;
    virtual bool hasParam(const std::string& name) const = 0;
    // (name, type, value) of every preset parameter, in registry order; an empty callback throws
    // std::bad_function_call.
    virtual void forEachPresetValue(const PresetValueCallback& callback) const = 0;
};

} // namespace Vexa
