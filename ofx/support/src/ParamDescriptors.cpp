/*
 * Describe-time parameter descriptors: each setter writes straight into the host property set held
 * in properties_, so values take effect as soon as they are set. Double and int descriptors start
 * with the full range of their type, and setRange mirrors into the display range until
 * setDisplayRange is used. StrChoiceParamDescriptor publishes string keys natively when asked to;
 * otherwise it describes an ordinary index choice and records its keys in the name-keyed registry
 * from ParamSet.cpp, which is how ParamSet later recognises it. Page and choice descriptors keep
 * their lists locally and republish the whole list on every change.
 */
#include "ofxs/ParamDescriptors.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "ofxs/ParamSet.h"

namespace OFX {

ParamDescriptor::ParamDescriptor(std::string name, ParamTypeEnum type, OfxPropertySetHandle properties)
    : properties_(properties), name_(std::move(name)), type_(type) {}

// The same text is used for all three label forms.
void ParamDescriptor::setLabel(const std::string& label) { setLabels(label, label, label); }

void ParamDescriptor::setLabels(const std::string& label, const std::string& shortLabel, const std::string& longLabel) {
    properties_.propSetString(kOfxPropLabel, label);
    properties_.propSetString(kOfxPropShortLabel, shortLabel);
    properties_.propSetString(kOfxPropLongLabel, longLabel);
}

void ParamDescriptor::setHint(const std::string& hint) { properties_.propSetString(kOfxParamPropHint, hint); }
void ParamDescriptor::setScriptName(const std::string& s) { properties_.propSetString(kOfxParamPropScriptName, s); }
// The parent is stored by the group's name.
void ParamDescriptor::setParent(const GroupParamDescriptor& group) {
    properties_.propSetString(kOfxParamPropParent, group.getName());
}
void ParamDescriptor::setIsSecret(bool v) { properties_.propSetInt(kOfxParamPropSecret, v ? 1 : 0); }
void ParamDescriptor::setEnabled(bool v) { properties_.propSetInt(kOfxParamPropEnabled, v ? 1 : 0); }
void ParamDescriptor::setEvaluateOnChange(bool v) { properties_.propSetInt(kOfxParamPropEvaluateOnChange, v ? 1 : 0); }
void ParamDescriptor::setCanUndo(bool v) { properties_.propSetInt(kOfxParamPropCanUndo, v ? 1 : 0); }
void ParamDescriptor::setIsPersistent(bool v) { properties_.propSetInt(kOfxParamPropPersistant, v ? 1 : 0); }

void ValueParamDescriptor::setAnimates(bool v) { properties_.propSetInt(kOfxParamPropAnimates, v ? 1 : 0); }

DoubleParamDescriptor::DoubleParamDescriptor(std::string name, OfxPropertySetHandle properties)
    : ValueParamDescriptor(std::move(name), ParamTypeEnum::eDoubleParam, properties) {
    // The full double range becomes both value and display range until the plug-in narrows them.
    setRange(-DBL_MAX, DBL_MAX);
}
void DoubleParamDescriptor::setDefault(double v) { properties_.propSetDouble(kOfxParamPropDefault, v); }
// Example: after setDisplayRange(0, 1), a call to setRange(-10, 10) changes only the hard limits
// and the display stays 0 to 1.
void DoubleParamDescriptor::setRange(double min, double max) {
    properties_.propSetDouble(kOfxParamPropMin, min);
    properties_.propSetDouble(kOfxParamPropMax, max);
    if (displayRangeSet_) return;
    properties_.propSetDouble(kOfxParamPropDisplayMin, min);
    properties_.propSetDouble(kOfxParamPropDisplayMax, max);
}
void DoubleParamDescriptor::setDisplayRange(double min, double max) {
    displayRangeSet_ = true;
    properties_.propSetDouble(kOfxParamPropDisplayMin, min);
    properties_.propSetDouble(kOfxParamPropDisplayMax, max);
}
void DoubleParamDescriptor::setIncrement(double v) { properties_.propSetDouble(kOfxParamPropIncrement, v); }
void DoubleParamDescriptor::setDigits(int v) { properties_.propSetInt(kOfxParamPropDigits, v); }
void DoubleParamDescriptor::setDoubleType(DoubleTypeEnum t) { properties_.propSetString(kOfxParamPropDoubleType, toString(t)); }

IntParamDescriptor::IntParamDescriptor(std::string name, OfxPropertySetHandle properties)
    : ValueParamDescriptor(std::move(name), ParamTypeEnum::eIntParam, properties) {
    // The full int range serves as the starting limits, with the same mirroring rule as the double
    // descriptor.
    setRange(INT_MIN, INT_MAX);
}
void IntParamDescriptor::setDefault(int v) { properties_.propSetInt(kOfxParamPropDefault, v); }
void IntParamDescriptor::setRange(int min, int max) {
    properties_.propSetInt(kOfxParamPropMin, min);
    properties_.propSetInt(kOfxParamPropMax, max);
    if (displayRangeSet_) return;
    properties_.propSetInt(kOfxParamPropDisplayMin, min);
    properties_.propSetInt(kOfxParamPropDisplayMax, max);
}
void IntParamDescriptor::setDisplayRange(int min, int max) {
    displayRangeSet_ = true;
    properties_.propSetInt(kOfxParamPropDisplayMin, min);
    properties_.propSetInt(kOfxParamPropDisplayMax, max);
}

void BooleanParamDescriptor::setDefault(bool v) { properties_.propSetInt(kOfxParamPropDefault, v ? 1 : 0); }

void StringParamDescriptor::setDefault(const std::string& v) { properties_.propSetString(kOfxParamPropDefault, v); }
void StringParamDescriptor::setStringType(StringTypeEnum t) {
    properties_.propSetString(kOfxParamPropStringMode, toString(t));
}
void StringParamDescriptor::setFilePathExists(bool v) {
    properties_.propSetInt(kOfxParamPropStringFilePathExists, v ? 1 : 0);
}

// The whole label list is republished each time, so the property always matches labels_.
void ChoiceParamDescriptor::appendOption(const std::string& label) {
    labels_.push_back(label);
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels_);
}
void ChoiceParamDescriptor::resetOptions() {
    labels_.clear();
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels_);
}
void ChoiceParamDescriptor::setDefault(int index) { properties_.propSetInt(kOfxParamPropDefault, index); }

// A fallback choice registers its still-empty key list at once, so ParamSet treats the parameter
// as a string choice even before options are added.
StrChoiceParamDescriptor::StrChoiceParamDescriptor(std::string name, OfxPropertySetHandle properties, bool native)
    : ValueParamDescriptor(std::move(name), ParamTypeEnum::eStrChoiceParam, properties), native_(native) {
    if (!native_) Private::rememberFallbackKeys(getName(), keys_);
}

// The default is republished after each append because a fallback default can only resolve once
// its key is present.
void StrChoiceParamDescriptor::appendOption(const std::string& key, const std::string& label) {
    keys_.push_back(key);
    labels_.push_back(label);
    publishOptions();
    publishDefault();
}

// The default is not republished here; a fallback default keeps its old index until a later
// appendOption resolves it against the new keys.
void StrChoiceParamDescriptor::resetOptions() {
    keys_.clear();
    labels_.clear();
    publishOptions();
}

// The key is remembered in both modes; the native mode writes it directly as the default.
void StrChoiceParamDescriptor::setDefault(const std::string& key) {
    defaultKey_ = key;
    if (native_)
        properties_.propSetString(kOfxParamPropDefault, key);
    else
        publishDefault();
}

// Labels always go to the option property; keys go either to the host's enum property or to the
// process-wide registry.
void StrChoiceParamDescriptor::publishOptions() {
    properties_.propSetStringN(kOfxParamPropChoiceOption, labels_);
    if (native_)
        properties_.propSetStringN(kOfxParamPropChoiceEnum, keys_);
    else
        Private::rememberFallbackKeys(getName(), keys_);
}

void StrChoiceParamDescriptor::publishDefault() {
    // An ordinary choice stores an index, so its default can only be set once the key exists.
    if (native_ || defaultKey_.empty()) return;
    // Example: keys {"lin", "log"} with default "log" publish index 1; a key not yet appended
    // publishes nothing.
    const auto found = std::find(keys_.begin(), keys_.end(), defaultKey_);
    if (found != keys_.end()) properties_.propSetInt(kOfxParamPropDefault, static_cast<int>(found - keys_.begin()));
}

void GroupParamDescriptor::setOpen(bool open) { properties_.propSetInt(kOfxParamPropGroupOpen, open ? 1 : 0); }

void PageParamDescriptor::addChild(const ParamDescriptor& child) { append(child.getName()); }
// Row and column skips take slots in the same child list as real parameters.
void PageParamDescriptor::addRowSkip() { append(kOfxParamPageSkipRow); }
void PageParamDescriptor::addColumnSkip() { append(kOfxParamPageSkipColumn); }

void PageParamDescriptor::append(const std::string& child) {
    children_.push_back(child);
    // The whole list each time: hosts differ on whether a single set may grow the property.
    properties_.propSetStringN(kOfxParamPropPageChild, children_);
}

}  // namespace OFX
