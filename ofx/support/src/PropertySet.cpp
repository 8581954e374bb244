#include "ofxs/PropertySet.h"

#include <new>

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::propertySuite;

void throwPropertyStatus(OfxStatus status, const char* property) {
    switch (status) {
    case kOfxStatOK: return;
    case kOfxStatErrUnknown: throw Exception::PropertyUnknownToHost(property);
    case kOfxStatErrValue: throw Exception::PropertyValueIllegalToHost(property);
    case kOfxStatErrMemory: throw std::bad_alloc();
    default:
        throw Exception::Suite(status, std::string("property ") + property + " failed with status " + std::to_string(status));
    }
}

void PropertySet::propSetInt(const char* name, int value, int index) const {
    throwPropertyStatus(propertySuite().propSetInt(handle_, name, index, value), name);
}
void PropertySet::propSetDouble(const char* name, double value, int index) const {
    throwPropertyStatus(propertySuite().propSetDouble(handle_, name, index, value), name);
}
void PropertySet::propSetString(const char* name, const std::string& value, int index) const {
    throwPropertyStatus(propertySuite().propSetString(handle_, name, index, value.c_str()), name);
}
void PropertySet::propSetPointer(const char* name, void* value, int index) const {
    throwPropertyStatus(propertySuite().propSetPointer(handle_, name, index, value), name);
}
// An empty list goes through a reset: hosts refuse a null array, and vector::data() of an
// empty vector may be null.
void PropertySet::propSetIntN(const char* name, const std::vector<int>& values) const {
    if (values.empty()) return propReset(name);
    throwPropertyStatus(propertySuite().propSetIntN(handle_, name, static_cast<int>(values.size()), values.data()), name);
}
void PropertySet::propSetDoubleN(const char* name, const std::vector<double>& values) const {
    if (values.empty()) return propReset(name);
    throwPropertyStatus(propertySuite().propSetDoubleN(handle_, name, static_cast<int>(values.size()), values.data()), name);
}
void PropertySet::propSetStringN(const char* name, const std::vector<std::string>& values) const {
    if (values.empty()) return propReset(name);
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const std::string& v : values) pointers.push_back(v.c_str());
    throwPropertyStatus(propertySuite().propSetStringN(handle_, name, static_cast<int>(pointers.size()), pointers.data()), name);
}

int PropertySet::propGetInt(const char* name, int index) const {
    int value = 0;
    throwPropertyStatus(propertySuite().propGetInt(handle_, name, index, &value), name);
    return value;
}
double PropertySet::propGetDouble(const char* name, int index) const {
    double value = 0.0;
    throwPropertyStatus(propertySuite().propGetDouble(handle_, name, index, &value), name);
    return value;
}
std::string PropertySet::propGetString(const char* name, int index) const {
    char* value = nullptr;
    throwPropertyStatus(propertySuite().propGetString(handle_, name, index, &value), name);
    return value ? std::string(value) : std::string();
}
void* PropertySet::propGetPointer(const char* name, int index) const {
    void* value = nullptr;
    throwPropertyStatus(propertySuite().propGetPointer(handle_, name, index, &value), name);
    return value;
}

int PropertySet::propGetDimension(const char* name) const {
    int count = 0;
    throwPropertyStatus(propertySuite().propGetDimension(handle_, name, &count), name);
    return count;
}

std::vector<int> PropertySet::propGetIntN(const char* name) const {
    std::vector<int> values(static_cast<size_t>(propGetDimension(name)));
    if (!values.empty())
        throwPropertyStatus(propertySuite().propGetIntN(handle_, name, static_cast<int>(values.size()), values.data()), name);
    return values;
}
std::vector<double> PropertySet::propGetDoubleN(const char* name) const {
    std::vector<double> values(static_cast<size_t>(propGetDimension(name)));
    if (!values.empty())
        throwPropertyStatus(propertySuite().propGetDoubleN(handle_, name, static_cast<int>(values.size()), values.data()), name);
    return values;
}
std::vector<std::string> PropertySet::propGetStringN(const char* name) const {
    // One by one: each returned pointer is only good until the next call.
    const int count = propGetDimension(name);
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) values.push_back(propGetString(name, i));
    return values;
}

void PropertySet::propReset(const char* name) const {
    throwPropertyStatus(propertySuite().propReset(handle_, name), name);
}

int PropertySet::propGetIntOr(const char* name, int fallback, int index) const noexcept {
    int value = 0;
    try {
        return propertySuite().propGetInt(handle_, name, index, &value) == kOfxStatOK ? value : fallback;
    } catch (...) {
        return fallback;
    }
}
double PropertySet::propGetDoubleOr(const char* name, double fallback, int index) const noexcept {
    double value = 0.0;
    try {
        return propertySuite().propGetDouble(handle_, name, index, &value) == kOfxStatOK ? value : fallback;
    } catch (...) {
        return fallback;
    }
}
std::string PropertySet::propGetStringOr(const char* name, const std::string& fallback, int index) const {
    char* value = nullptr;
    try {
        if (propertySuite().propGetString(handle_, name, index, &value) != kOfxStatOK) return fallback;
    } catch (const Exception::HostInadequate&) {
        return fallback;
    }
    return value ? std::string(value) : std::string();
}
void* PropertySet::propGetPointerOr(const char* name, void* fallback, int index) const noexcept {
    void* value = nullptr;
    try {
        return propertySuite().propGetPointer(handle_, name, index, &value) == kOfxStatOK ? value : fallback;
    } catch (...) {
        return fallback;
    }
}

bool PropertySet::propGetFlagOr(const char* name, bool fallback) const noexcept {
    try {
        char* text = nullptr;
        if (propertySuite().propGetString(handle_, name, 0, &text) == kOfxStatOK && text) {
            const std::string value(text);
            if (value == "true") return true;
            if (value == "false") return false;
        }
    } catch (...) {
    }
    return propGetIntOr(name, fallback ? 1 : 0) != 0;
}

bool PropertySet::propTrySetInt(const char* name, int value, int index) const noexcept {
    try {
        return propertySuite().propSetInt(handle_, name, index, value) == kOfxStatOK;
    } catch (...) {
        return false;
    }
}
bool PropertySet::propTrySetString(const char* name, const char* value, int index) const noexcept {
    try {
        return propertySuite().propSetString(handle_, name, index, value) == kOfxStatOK;
    } catch (...) {
        return false;
    }
}

}  // namespace OFX
