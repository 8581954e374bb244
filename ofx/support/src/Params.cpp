/*
 * Runtime parameter wrappers over the host parameter suite and each parameter's property set.
 * Values pass through the template helpers valueOf, valueAt, assign and assignAt with the exact C
 * type the host expects, and every failed status becomes an exception naming the parameter.
 * Labels, ranges and defaults are read straight from the host set on each call. StrChoiceParam
 * maps keys onto the host's string value when native, or onto the index of an ordinary choice
 * otherwise, keeping its key list under keysMutex_ so reads can run while options are reset.
 */
#include "ofxs/Params.h"

#include <algorithm>
#include <stdexcept>

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::parameterSuite;

namespace {

// A null host string comes back as an empty std::string.
std::string copyHostString(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

Param::Param(std::string name, ParamTypeEnum type, OfxParamHandle handle, OfxPropertySetHandle properties)
    : handle_(handle), properties_(properties), name_(std::move(name)), type_(type) {}

// Every suite failure is reported with this parameter's name attached.
void Param::check(OfxStatus status, const char* call) const { checkStatus(status, call, name_); }

// The suite's value calls are variadic and convert nothing: T is exactly the C type the kind
// passes (double, int, char* to read, const char* to write).
template <class T>
T ValueParam::valueOf() const {
    T v{};
    check(parameterSuite().paramGetValue(handle_, &v), "paramGetValue");
    return v;
}

template <class T>
T ValueParam::valueAt(double time) const {
    T v{};
    check(parameterSuite().paramGetValueAtTime(handle_, time, &v), "paramGetValueAtTime");
    return v;
}

template <class T>
void ValueParam::assign(T value) {
    check(parameterSuite().paramSetValue(handle_, value), "paramSetValue");
}

template <class T>
void ValueParam::assignAt(double time, T value) {
    check(parameterSuite().paramSetValueAtTime(handle_, time, value), "paramSetValueAtTime");
}

std::string Param::getLabel() const { return properties_.propGetString(kOfxPropLabel); }
std::string Param::getHint() const { return properties_.propGetString(kOfxParamPropHint); }
bool Param::getIsEnable() const { return properties_.propGetInt(kOfxParamPropEnabled) != 0; }
bool Param::getIsSecret() const { return properties_.propGetInt(kOfxParamPropSecret) != 0; }
// All three label forms get the same text; the short and long forms go through propTrySetString,
// unlike the main label.
void Param::setLabel(const std::string& label) {
    properties_.propSetString(kOfxPropLabel, label);
    properties_.propTrySetString(kOfxPropShortLabel, label.c_str());
    properties_.propTrySetString(kOfxPropLongLabel, label.c_str());
}
void Param::setHint(const std::string& hint) { properties_.propSetString(kOfxParamPropHint, hint); }
void Param::setEnabled(bool v) { properties_.propSetInt(kOfxParamPropEnabled, v ? 1 : 0); }
void Param::setIsSecret(bool v) { properties_.propSetInt(kOfxParamPropSecret, v ? 1 : 0); }

unsigned int ValueParam::getNumKeys() const {
    unsigned int n = 0;
    check(parameterSuite().paramGetNumKeys(handle_, &n), "paramGetNumKeys");
    return n;
}
double ValueParam::getKeyTime(unsigned int nthKey) const {
    OfxTime t = 0.0;
    check(parameterSuite().paramGetKeyTime(handle_, nthKey, &t), "paramGetKeyTime");
    return t;
}
void ValueParam::deleteKeyAtTime(double time) { check(parameterSuite().paramDeleteKey(handle_, time), "paramDeleteKey"); }
void ValueParam::deleteAllKeys() { check(parameterSuite().paramDeleteAllKeys(handle_), "paramDeleteAllKeys"); }
// A host that lacks the property reads as not animating.
bool ValueParam::getIsAnimating() const { return properties_.propGetIntOr(kOfxParamPropIsAnimating, 0) != 0; }

double DoubleParam::getValue() const { return valueOf<double>(); }
double DoubleParam::getValueAtTime(double time) const { return valueAt<double>(time); }
void DoubleParam::setValue(double v) { assign(v); }
void DoubleParam::setValueAtTime(double time, double v) { assignAt(time, v); }
double DoubleParam::getDefault() const { return properties_.propGetDouble(kOfxParamPropDefault); }
void DoubleParam::getRange(double& min, double& max) const {
    min = properties_.propGetDouble(kOfxParamPropMin);
    max = properties_.propGetDouble(kOfxParamPropMax);
}
void DoubleParam::getDisplayRange(double& min, double& max) const {
    min = properties_.propGetDouble(kOfxParamPropDisplayMin);
    max = properties_.propGetDouble(kOfxParamPropDisplayMax);
}

int IntParam::getValue() const { return valueOf<int>(); }
int IntParam::getValueAtTime(double time) const { return valueAt<int>(time); }
void IntParam::setValue(int v) { assign(v); }
void IntParam::setValueAtTime(double time, int v) { assignAt(time, v); }
int IntParam::getDefault() const { return properties_.propGetInt(kOfxParamPropDefault); }
void IntParam::getRange(int& min, int& max) const {
    min = properties_.propGetInt(kOfxParamPropMin);
    max = properties_.propGetInt(kOfxParamPropMax);
}
void IntParam::getDisplayRange(int& min, int& max) const {
    min = properties_.propGetInt(kOfxParamPropDisplayMin);
    max = properties_.propGetInt(kOfxParamPropDisplayMax);
}

// Booleans travel as int.
bool BooleanParam::getValue() const { return valueOf<int>() != 0; }
bool BooleanParam::getValueAtTime(double time) const { return valueAt<int>(time) != 0; }
void BooleanParam::setValue(bool v) { assign(v ? 1 : 0); }
void BooleanParam::setValueAtTime(double time, bool v) { assignAt(time, v ? 1 : 0); }
bool BooleanParam::getDefault() const { return properties_.propGetInt(kOfxParamPropDefault) != 0; }

// The host returns a char*, which copyHostString copies, turning null into an empty string.
std::string StringParam::getValue() const { return copyHostString(valueOf<char*>()); }
std::string StringParam::getValueAtTime(double time) const { return copyHostString(valueAt<char*>(time)); }
void StringParam::setValue(const std::string& v) { assign(v.c_str()); }
void StringParam::setValueAtTime(double time, const std::string& v) { assignAt(time, v.c_str()); }
std::string StringParam::getDefault() const { return properties_.propGetString(kOfxParamPropDefault); }

int ChoiceParam::getValue() const { return valueOf<int>(); }
int ChoiceParam::getValueAtTime(double time) const { return valueAt<int>(time); }
void ChoiceParam::setValue(int v) { assign(v); }
void ChoiceParam::setValueAtTime(double time, int v) { assignAt(time, v); }
int ChoiceParam::getDefault() const { return properties_.propGetInt(kOfxParamPropDefault); }
// The option count is the dimension of the label property.
int ChoiceParam::getNOptions() const { return properties_.propGetDimension(kOfxParamPropChoiceOption); }
std::string ChoiceParam::getOptionLabel(int index) const {
    return properties_.propGetString(kOfxParamPropChoiceOption, index);
}
// Read-modify-write of the whole label list, since the property is the only store of the options.
void ChoiceParam::appendOption(const std::string& label) {
    std::vector<std::string> labels = properties_.propGetStringN(kOfxParamPropChoiceOption);
    labels.push_back(label);
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels);
}
void ChoiceParam::resetOptions(const std::vector<std::string>& labels) {
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels);
}

StrChoiceParam::StrChoiceParam(std::string name, OfxParamHandle handle, OfxPropertySetHandle properties,
                               bool native, std::vector<std::string> keys)
    : ValueParam(std::move(name), ParamTypeEnum::eStrChoiceParam, handle, properties),
      native_(native), keys_(std::move(keys)) {}

// Out-of-range indices, negative ones included, give an empty key instead of throwing; index 3
// with two keys returns "".
std::string StrChoiceParam::keyAt(int index) const {
    std::lock_guard lock(keysMutex_);
    if (index < 0 || index >= static_cast<int>(keys_.size())) return {};
    return keys_[static_cast<size_t>(index)];
}

// An unknown key throws Exception::Suite with kOfxStatErrValue, which mainEntry returns to the
// host unchanged.
int StrChoiceParam::indexOf(const std::string& key) const {
    std::lock_guard lock(keysMutex_);
    const auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found == keys_.end())
        throw Exception::Suite(kOfxStatErrValue, "'" + key + "' is not an option of " + getName());
    return static_cast<int>(found - keys_.begin());
}

// A native string choice stores the key; the fallback choice stores the key's index.
std::string StrChoiceParam::getValue() const {
    // Example: fallback keys {"lin", "log"} and a stored 1 read back as "log".
    return native_ ? copyHostString(valueOf<char*>()) : keyAt(valueOf<int>());
}

std::string StrChoiceParam::getValueAtTime(double time) const {
    return native_ ? copyHostString(valueAt<char*>(time)) : keyAt(valueAt<int>(time));
}

// Fallback mode resolves the key to its index before storing, so an unknown key throws before
// anything is written.
void StrChoiceParam::setValue(const std::string& key) {
    if (native_)
        assign(key.c_str());
    else
        assign(indexOf(key));
}

void StrChoiceParam::setValueAtTime(double time, const std::string& key) {
    if (native_)
        assignAt(time, key.c_str());
    else
        assignAt(time, indexOf(key));
}

// A fallback default is stored as an index and mapped back through the current keys.
std::string StrChoiceParam::getDefault() const {
    if (native_) return properties_.propGetString(kOfxParamPropDefault);
    return keyAt(properties_.propGetInt(kOfxParamPropDefault));
}

int StrChoiceParam::getNOptions() const { return properties_.propGetDimension(kOfxParamPropChoiceOption); }

// Returns a copy so callers never read keys_ outside the lock.
std::vector<std::string> StrChoiceParam::getKeys() const {
    std::lock_guard lock(keysMutex_);
    return keys_;
}

// Mismatched sizes throw before anything is written. Labels go to the host first, then keys_ is
// replaced under the lock.
void StrChoiceParam::resetOptions(const std::vector<std::string>& keys, const std::vector<std::string>& labels) {
    if (keys.size() != labels.size())
        throw std::invalid_argument("option keys and labels of " + getName() + " differ in number");
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels);
    if (native_) properties_.propSetStringN(kOfxParamPropChoiceEnum, keys);
    std::lock_guard lock(keysMutex_);
    keys_ = keys;
}

bool GroupParam::getIsOpen() const { return properties_.propGetInt(kOfxParamPropGroupOpen) != 0; }
void GroupParam::setOpen(bool open) { properties_.propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0); }

}  // namespace OFX
