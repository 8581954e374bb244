/*
 * Implements the parameter store over a registry of host parameters. Each call first looks the
 * name up through registered(), which throws when the registry, the entry or its parameter is
 * missing. It then checks the host-reported type before casting, so a kind mismatch throws a
 * runtime_error naming the parameter. Integer and choice reads share intOf, which also serves the
 * time-based reads. Setters return silently for unregistered names, and forEachPresetValue
 * reports, in registry order, only the entries flagged for presets.
 */
#include "Framework/OFXParamStore.h"

#include <ofxs/Support.h>

#include <limits>
#include <stdexcept>

namespace Vexa {

namespace {

using OFX::ParamTypeEnum;

// The message reads, for example, "Param gain is not a double". [[noreturn]] lets callers such as
// intOf end without a return statement.
[[noreturn]] void wrongKind(const std::string& name, const char* wanted)
{
    throw std::runtime_error("Param " + name + " is not " + wanted);
}

// Compares the host type with the expected one before the static_cast, because the cast itself
// checks nothing.
template <class ParamClass>
ParamClass& as(const RegisteredParam& entry, ParamTypeEnum type, const char* wanted)
{
    if (entry.param->getType() != type)
        wrongKind(entry.name, wanted);
    return static_cast<ParamClass&>(*entry.param);
}

// A null time reads the current value and a non-null one reads at that time, so getInt and
// getIntAt share this. Choices read as their option index.
std::int32_t intOf(const RegisteredParam& entry, const double* time)
{
    const ParamTypeEnum type = entry.param->getType();
    if (type == ParamTypeEnum::eIntParam) {
        auto& p = static_cast<OFX::IntParam&>(*entry.param);
        return time ? p.getValueAtTime(*time) : p.getValue();
    }
    if (type == ParamTypeEnum::eChoiceParam) {
        auto& p = static_cast<OFX::ChoiceParam&>(*entry.param);
        return time ? p.getValueAtTime(*time) : p.getValue();
    }
    wrongKind(entry.name, "an integer or a choice");
}

} // namespace

// A null registry is treated like an unknown name, so a store built without one throws on every
// read.
const RegisteredParam& OFXParamStore::registered(const std::string& name) const
{
    const RegisteredParam* entry = m_registry ? m_registry->find(name) : nullptr;
    if (!entry || !entry->param)
        throw std::runtime_error("Param not found: " + name);
    return *entry;
}

double OFXParamStore::getDouble(const std::string& name) const
{
    return as<OFX::DoubleParam>(registered(name), ParamTypeEnum::eDoubleParam, "a double").getValue();
}

std::int32_t OFXParamStore::getInt(const std::string& name) const
{
    return intOf(registered(name), nullptr);
}

bool OFXParamStore::getBool(const std::string& name) const
{
    return as<OFX::BooleanParam>(registered(name), ParamTypeEnum::eBooleanParam, "a boolean").getValue();
}

std::string OFXParamStore::getString(const std::string& name) const
{
    const RegisteredParam& entry = registered(name);
    // String choices return their selected key; any other kind that is not a string throws through
    // as().
    if (entry.param->getType() == ParamTypeEnum::eStrChoiceParam)
        return static_cast<OFX::StrChoiceParam&>(*entry.param).getValue();
    return as<OFX::StringParam>(entry, ParamTypeEnum::eStringParam, "a string").getValue();
}

void OFXParamStore::setDouble(const std::string& name, double value)
{
    // hasParam checks only that the name is registered. A name registered with a null parameter
    // passes this check and then throws in registered().
    if (!hasParam(name))
        return;
    as<OFX::DoubleParam>(registered(name), ParamTypeEnum::eDoubleParam, "a double").setValue(value);
}

void OFXParamStore::setInt(const std::string& name, std::int32_t value)
{
    if (!hasParam(name))
        return;
    const RegisteredParam& entry = registered(name);
    // Choice parameters take the integer as an option index. Anything else must be an integer
    // parameter, or the call throws.
    if (entry.param->getType() == ParamTypeEnum::eChoiceParam)
        static_cast<OFX::ChoiceParam&>(*entry.param).setValue(value);
    else
        as<OFX::IntParam>(entry, ParamTypeEnum::eIntParam, "an integer or a choice").setValue(value);
}

void OFXParamStore::setBool(const std::string& name, bool value)
{
    if (!hasParam(name))
        return;
    as<OFX::BooleanParam>(registered(name), ParamTypeEnum::eBooleanParam, "a boolean").setValue(value);
}

void OFXParamStore::setString(const std::string& name, const std::string& value)
{
    if (!hasParam(name))
        return;
    const RegisteredParam& entry = registered(name);
    if (entry.param->getType() == ParamTypeEnum::eStrChoiceParam)
        static_cast<OFX::StrChoiceParam&>(*entry.param).setValue(value);
    else
        as<OFX::StringParam>(entry, ParamTypeEnum::eStringParam, "a string").setValue(value);
}

// Maps the host type onto the variant alternative the interface numbers: strings and string
// choices give index 3, and integers and choices give index 1. Kinds with no value here, such as
// groups or buttons, come back as an empty string rather than the empty alternative.
ParamValue OFXParamStore::valueOf(const RegisteredParam& entry) const
{
    switch (entry.param->getType()) {
    case ParamTypeEnum::eStringParam:
        return static_cast<OFX::StringParam&>(*entry.param).getValue();
    case ParamTypeEnum::eStrChoiceParam:
        return static_cast<OFX::StrChoiceParam&>(*entry.param).getValue();
    case ParamTypeEnum::eIntParam:
    case ParamTypeEnum::eChoiceParam:
        return intOf(entry, nullptr);
    case ParamTypeEnum::eDoubleParam:
        return static_cast<OFX::DoubleParam&>(*entry.param).getValue();
    case ParamTypeEnum::eBooleanParam:
        return static_cast<OFX::BooleanParam&>(*entry.param).getValue();
    default:
        return std::string();
    }
}

ParamValue OFXParamStore::getValue(const std::string& name) const
{
    return valueOf(registered(name));
}

void OFXParamStore::setValue(const std::string& name, const ParamValue& value)
{
    // The value's alternative, not the parameter's kind, picks the setter. An int32 sent to a
    // double parameter therefore throws through as(), and the empty alternative, index 4, throws
    // here.
    switch (value.index()) {
    case 0:
        setDouble(name, std::get<double>(value));
        break;
    case 1:
        setInt(name, std::get<std::int32_t>(value));
        break;
    case 2:
        setBool(name, std::get<bool>(value));
        break;
    case 3:
        setString(name, std::get<std::string>(value));
        break;
    default:
        throw std::bad_variant_access();
    }
}

// Any kind without its own code, plain strings included, reports 3; the codes follow the
// interface's numbering.
int OFXParamStore::getType(const std::string& name) const
{
    switch (registered(name).param->getType()) {
    case ParamTypeEnum::eDoubleParam:
        return 0;
    case ParamTypeEnum::eIntParam:
        return 1;
    case ParamTypeEnum::eBooleanParam:
        return 2;
    case ParamTypeEnum::eChoiceParam:
        return 4;
    case ParamTypeEnum::eStrChoiceParam:
        return 5;
    default:
        return 3;
    }
}

std::vector<std::string> OFXParamStore::listNames() const
{
    std::vector<std::string> names;
    if (!m_registry)
        return names;
    for (const RegisteredParam& entry : m_registry->entries())
        names.push_back(entry.name);
    return names;
}

// Integer limits are widened to double; for example, an integer range of 0 to 10 returns {0.0,
// 10.0}.
std::pair<double, double> OFXParamStore::getRange(const std::string& name) const
{
    const RegisteredParam& entry = registered(name);
    if (entry.param->getType() == ParamTypeEnum::eDoubleParam) {
        double min = 0.0, max = 0.0;
        static_cast<OFX::DoubleParam&>(*entry.param).getRange(min, max);
        return {min, max};
    }
    if (entry.param->getType() == ParamTypeEnum::eIntParam) {
        int min = 0, max = 0;
        static_cast<OFX::IntParam&>(*entry.param).getRange(min, max);
        return {min, max};
    }
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

std::vector<std::string> OFXParamStore::getOptions(const std::string& name) const
{
    const RegisteredParam& entry = registered(name);
    std::vector<std::string> options;
    // String choices return their keys, not their labels, while ordinary choices return their
    // labels in option order.
    if (entry.param->getType() == ParamTypeEnum::eStrChoiceParam)
        return static_cast<OFX::StrChoiceParam&>(*entry.param).getKeys();
    if (entry.param->getType() == ParamTypeEnum::eChoiceParam) {
        auto& choice = static_cast<OFX::ChoiceParam&>(*entry.param);
        for (int i = 0, n = choice.getNOptions(); i < n; ++i)
            options.push_back(choice.getOptionLabel(i));
    }
    return options;
}

bool OFXParamStore::hasParam(const std::string& name) const
{
    return m_registry && m_registry->contains(name);
}

void OFXParamStore::forEachPresetValue(const PresetValueCallback& callback) const
{
    if (!callback)
        throw std::bad_function_call();
    if (!m_registry)
        return;
    // Entries with a null parameter are skipped even when flagged, because valueOf would
    // dereference them.
    for (const RegisteredParam& entry : m_registry->entries())
        if (entry.flags.inPreset && entry.param)
            callback(entry.name, getType(entry.name), valueOf(entry));
}

bool OFXParamStore::getBoolAt(const std::string& name, double time) const
{
    return as<OFX::BooleanParam>(registered(name), ParamTypeEnum::eBooleanParam, "a boolean").getValueAtTime(time);
}

double OFXParamStore::getDoubleAt(const std::string& name, double time) const
{
    return as<OFX::DoubleParam>(registered(name), ParamTypeEnum::eDoubleParam, "a double").getValueAtTime(time);
}

std::int32_t OFXParamStore::getIntAt(const std::string& name, double time) const
{
    return intOf(registered(name), &time);
}

} // namespace Vexa
