/*
 * Gives an instance typed access to host parameters by name. Each fetch looks the parameter up
 * through the parameter suite, builds the matching Param wrapper once and caches it in params_, so
 * later fetches return the same object and must ask for the same type. A string choice described
 * in fallback mode reaches the host as an ordinary choice; the process-wide key registry, filled
 * by the descriptors, lets lookup recognise such a parameter and rebuild a StrChoiceParam with its
 * keys. ParamEditBlock brackets a group of changes as one host edit.
 */
#include "ofxs/ParamSet.h"

#include "ofxs/Exceptions.h"
#include "ofxs/Log.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::parameterSuite;

namespace Private {
namespace {

// Keyed by parameter name only, so registrations are shared across the process and a later one for
// the same name replaces the earlier one.
struct FallbackKeys {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>> keys;
};

// A function-local static, built on first use.
FallbackKeys& fallbackRegistry() {
    static FallbackKeys registry;
    return registry;
}

}  // namespace

void rememberFallbackKeys(const std::string& paramName, const std::vector<std::string>& keys) {
    FallbackKeys& r = fallbackRegistry();
    std::lock_guard lock(r.mutex);
    r.keys[paramName] = keys;
}

// Copies the keys out under the lock so the caller never holds a reference into the map.
bool fallbackKeys(const std::string& paramName, std::vector<std::string>& keys) {
    FallbackKeys& r = fallbackRegistry();
    std::lock_guard lock(r.mutex);
    const auto found = r.keys.find(paramName);
    if (found == r.keys.end()) return false;
    keys = found->second;
    return true;
}

}  // namespace Private

namespace {

struct HostParam {
    OfxParamHandle handle = nullptr;
    PropertySet properties;
    ParamTypeEnum type = ParamTypeEnum::eDoubleParam;
    bool isFallbackStrChoice = false;
};

// A host choice counts as a fallback string choice when the registry knows its name; the keys
// themselves are not needed here.
HostParam lookupParam(OfxParamSetHandle set, const std::string& name) {
    HostParam p;
    OfxPropertySetHandle props = nullptr;
    checkStatus(parameterSuite().paramGetHandle(set, name.c_str(), &p.handle, &props), "paramGetHandle", name);
    p.properties = PropertySet(props);
    p.type = paramTypeFromString(p.properties.propGetString(kOfxParamPropType));
    std::vector<std::string> unused;
    p.isFallbackStrChoice = p.type == ParamTypeEnum::eChoiceParam && Private::fallbackKeys(name, unused);
    return p;
}

}  // namespace

ParamSet::ParamSet(OfxParamSetHandle handle) : handle_(handle) {}
ParamSet::~ParamSet() = default;

// No property set is requested; only the status matters.
bool ParamSet::paramExists(const std::string& name) const {
    OfxParamHandle param = nullptr;
    return parameterSuite().paramGetHandle(handle_, name.c_str(), &param, nullptr) == kOfxStatOK;
}

// Reports the kind the plug-in described, so a fallback string choice reads as eStrChoiceParam
// even though the host stores an int.
ParamTypeEnum ParamSet::getParamType(const std::string& name) const {
    const HostParam p = lookupParam(handle_, name);
    return p.isFallbackStrChoice ? ParamTypeEnum::eStrChoiceParam : p.type;
}

// A string-choice request accepts either a native string choice, taking keys from the host's enum
// property, or an ordinary choice, taking keys from the registry. Keys from the registry are empty
// if none were recorded. Any other request must match the host's type exactly.
std::unique_ptr<Param> ParamSet::create(const std::string& name, ParamTypeEnum wanted) {
    const HostParam p = lookupParam(handle_, name);
    const auto props = p.properties.handle();
    if (wanted == ParamTypeEnum::eStrChoiceParam) {
        if (p.type == ParamTypeEnum::eStrChoiceParam)
            return std::make_unique<StrChoiceParam>(name, p.handle, props, true,
                                                    p.properties.propGetStringN(kOfxParamPropChoiceEnum));
        if (p.type == ParamTypeEnum::eChoiceParam) {
            std::vector<std::string> keys;
            Private::fallbackKeys(name, keys);
            return std::make_unique<StrChoiceParam>(name, p.handle, props, false, std::move(keys));
        }
    }
    if (p.type != wanted)
        throw Exception::TypeRequest("parameter " + name + " is a " + toString(p.type) + ", not a " + toString(wanted));
    switch (wanted) {
    case ParamTypeEnum::eDoubleParam: return std::make_unique<DoubleParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::eIntParam: return std::make_unique<IntParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::eBooleanParam: return std::make_unique<BooleanParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::eStringParam: return std::make_unique<StringParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::eChoiceParam: return std::make_unique<ChoiceParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::ePushButtonParam: return std::make_unique<PushButtonParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::eGroupParam: return std::make_unique<GroupParam>(name, wanted, p.handle, props);
    case ParamTypeEnum::ePageParam: return std::make_unique<PageParam>(name, wanted, p.handle, props);
    default: break;
    }
    throw Exception::TypeRequest("parameter " + name + " has an unsupported kind");
}

// Lookup and creation run under mutex_, so two threads fetching one name get one wrapper; create
// runs before emplace, so a throw caches nothing. Example: fetching "mode" as a string choice
// caches a StrChoiceParam, and a later fetchChoiceParam("mode") then throws.
Param& ParamSet::fetch(const std::string& name, ParamTypeEnum wanted) {
    std::lock_guard lock(mutex_);
    auto found = params_.find(name);
    if (found == params_.end()) found = params_.emplace(name, create(name, wanted)).first;
    if (found->second->getType() != wanted)
        throw Exception::TypeRequest("parameter " + name + " was fetched as a " + toString(found->second->getType()));
    return *found->second;
}

DoubleParam* ParamSet::fetchDoubleParam(const std::string& n) {
    // The static_cast relies on fetch's type check.
    return static_cast<DoubleParam*>(&fetch(n, ParamTypeEnum::eDoubleParam));
}
IntParam* ParamSet::fetchIntParam(const std::string& n) { return static_cast<IntParam*>(&fetch(n, ParamTypeEnum::eIntParam)); }
BooleanParam* ParamSet::fetchBooleanParam(const std::string& n) {
    return static_cast<BooleanParam*>(&fetch(n, ParamTypeEnum::eBooleanParam));
}
StringParam* ParamSet::fetchStringParam(const std::string& n) {
    return static_cast<StringParam*>(&fetch(n, ParamTypeEnum::eStringParam));
}
ChoiceParam* ParamSet::fetchChoiceParam(const std::string& n) {
    return static_cast<ChoiceParam*>(&fetch(n, ParamTypeEnum::eChoiceParam));
}
StrChoiceParam* ParamSet::fetchStrChoiceParam(const std::string& n) {
    return static_cast<StrChoiceParam*>(&fetch(n, ParamTypeEnum::eStrChoiceParam));
}
PushButtonParam* ParamSet::fetchPushButtonParam(const std::string& n) {
    return static_cast<PushButtonParam*>(&fetch(n, ParamTypeEnum::ePushButtonParam));
}
GroupParam* ParamSet::fetchGroupParam(const std::string& n) {
    return static_cast<GroupParam*>(&fetch(n, ParamTypeEnum::eGroupParam));
}
PageParam* ParamSet::fetchPageParam(const std::string& n) { return static_cast<PageParam*>(&fetch(n, ParamTypeEnum::ePageParam)); }

// Each begin must be matched by endEditBlock; ParamEditBlock does this in its destructor.
void ParamSet::beginEditBlock(const std::string& name) {
    checkStatus(parameterSuite().paramEditBegin(handle_, name.c_str()), "paramEditBegin", name);
}

void ParamSet::endEditBlock() { checkStatus(parameterSuite().paramEditEnd(handle_), "paramEditEnd", "edit block"); }

ParamEditBlock::ParamEditBlock(ParamSet& params, const std::string& name) : params_(params) {
    params_.beginEditBlock(name);
}

// Failures are logged rather than thrown because the destructor may run during unwinding.
ParamEditBlock::~ParamEditBlock() {
    try {
        params_.endEditBlock();
    } catch (const std::exception& e) {
        Log::error(true, "Closing a parameter edit block failed: %s", e.what());
    }
}

}  // namespace OFX
