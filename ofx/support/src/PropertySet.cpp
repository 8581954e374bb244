/*
 * Wraps the host's property suite for one property set handle. Each typed getter and setter picks
 * the suite call for its type from the Calls table, runs it on the stored handle, and turns the
 * status into an exception through throwPropertyStatus. The Or and TrySet variants make the same
 * calls but return a fallback or false when the status is not OK, and, except for propGetStringOr,
 * also when an exception is thrown. List getters size their result from propGetDimension first,
 * and writing an empty list resets the property. Every host call reaches the suite through
 * propertySuite(), so the suites must be fetched before any of this works.
 */
#include "ofxs/PropertySet.h"

#include <new>

#include "ofxs/Exceptions.h"
#include "ofxs/Suites.h"

namespace OFX {

using Private::propertySuite;

// Maps a suite status to the wrapper's exceptions. OK returns normally, an unknown property and an
// illegal value each get their own type naming the property, and out of memory becomes
// std::bad_alloc. Any other status becomes a generic suite exception whose message carries the
// property name and the numeric status.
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

namespace {

// The suite's calls for each value type: T is what the host reads into, and what it is given.
template <class T>
struct Calls;
// Each specialisation holds only the calls its type has. Pointers have no N forms, and strings are
// split into char* for reading (the host hands out a pointer) and const char* for writing. Asking
// for a call a type lacks therefore fails to compile.
template <>
struct Calls<int> {
    static constexpr auto get = &OfxPropertySuiteV1::propGetInt;
    static constexpr auto set = &OfxPropertySuiteV1::propSetInt;
    static constexpr auto getN = &OfxPropertySuiteV1::propGetIntN;
    static constexpr auto setN = &OfxPropertySuiteV1::propSetIntN;
};
template <>
struct Calls<double> {
    static constexpr auto get = &OfxPropertySuiteV1::propGetDouble;
    static constexpr auto set = &OfxPropertySuiteV1::propSetDouble;
    static constexpr auto getN = &OfxPropertySuiteV1::propGetDoubleN;
    static constexpr auto setN = &OfxPropertySuiteV1::propSetDoubleN;
};
template <>
struct Calls<void*> {
    static constexpr auto get = &OfxPropertySuiteV1::propGetPointer;
    static constexpr auto set = &OfxPropertySuiteV1::propSetPointer;
};
template <>
struct Calls<char*> {
    static constexpr auto get = &OfxPropertySuiteV1::propGetString;
};
template <>
struct Calls<const char*> {
    static constexpr auto set = &OfxPropertySuiteV1::propSetString;
    static constexpr auto setN = &OfxPropertySuiteV1::propSetStringN;
};

template <class T>
OfxStatus read(OfxPropertySetHandle h, const char* name, int index, T& value) {
    // Calls the chosen member on the suite through a pointer to member, and passes the address of
    // value so the host writes into it; for char* the host writes a pointer into value.
    return (propertySuite().*Calls<T>::get)(h, name, index, &value);
}

template <class T>
T get(OfxPropertySetHandle h, const char* name, int index) {
    T value{};
    throwPropertyStatus(read(h, name, index, value), name);
    return value;
}

template <class T>
T getOr(OfxPropertySetHandle h, const char* name, T fallback, int index) noexcept {
    try {
        T value{};
        // Any status other than OK returns the fallback, so a caller can't tell a missing property
        // from one that failed to read.
        return read(h, name, index, value) == kOfxStatOK ? value : fallback;
    } catch (...) {  // no suite yet
        return fallback;
    }
}

template <class T>
OfxStatus write(OfxPropertySetHandle h, const char* name, int index, T value) {
    // The value goes to the host as the argument; for const char* the host gets the caller's
    // pointer, so that string must live through the call.
    return (propertySuite().*Calls<T>::set)(h, name, index, value);
}

template <class T>
bool trySet(OfxPropertySetHandle h, const char* name, int index, T value) noexcept {
    try {
        // Any exception becomes false, including the one raised when no property suite has been
        // fetched yet.
        return write(h, name, index, value) == kOfxStatOK;
    } catch (...) {
        return false;
    }
}

template <class T>
std::vector<T> getN(const PropertySet& p, const char* name) {
    // The dimension sizes the buffer before the host fills it. A dimension of 0 skips the host
    // call and returns an empty vector.
    std::vector<T> values(static_cast<size_t>(p.propGetDimension(name)));
    if (!values.empty())
        throwPropertyStatus((propertySuite().*Calls<T>::getN)(p.handle(), name, static_cast<int>(values.size()), values.data()),
                            name);
    return values;
}

// An empty list goes through a reset: hosts refuse a null array, and vector::data() of an
// empty vector may be null.
template <class T>
void setN(const PropertySet& p, const char* name, const std::vector<T>& values) {
    if (values.empty()) return p.propReset(name);
    throwPropertyStatus((propertySuite().*Calls<T>::setN)(p.handle(), name, static_cast<int>(values.size()), values.data()),
                        name);
}

// A null pointer from the host becomes an empty string, because constructing std::string from a
// null pointer is undefined.
std::string copy(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

void PropertySet::propSetInt(const char* name, int value, int index) const {
    throwPropertyStatus(write(handle_, name, index, value), name);
}
void PropertySet::propSetDouble(const char* name, double value, int index) const {
    throwPropertyStatus(write(handle_, name, index, value), name);
}
void PropertySet::propSetString(const char* name, const std::string& value, int index) const {
    // c_str() stays valid for the whole call because value outlives it.
    throwPropertyStatus(write(handle_, name, index, value.c_str()), name);
}
void PropertySet::propSetPointer(const char* name, void* value, int index) const {
    throwPropertyStatus(write(handle_, name, index, value), name);
}
void PropertySet::propSetIntN(const char* name, const std::vector<int>& values) const { setN(*this, name, values); }
void PropertySet::propSetDoubleN(const char* name, const std::vector<double>& values) const { setN(*this, name, values); }
void PropertySet::propSetStringN(const char* name, const std::vector<std::string>& values) const {
    // Collects c_str() pointers into one array for the const char* setN call. The pointers borrow
    // from values, which outlives that call. An empty list ends in propReset, just as for the
    // numeric lists.
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const std::string& v : values) pointers.push_back(v.c_str());
    setN(*this, name, pointers);
}

int PropertySet::propGetInt(const char* name, int index) const { return get<int>(handle_, name, index); }
double PropertySet::propGetDouble(const char* name, int index) const { return get<double>(handle_, name, index); }
std::string PropertySet::propGetString(const char* name, int index) const {
    // Copies the host's text at once, before any later call can reuse the pointer.
    return copy(get<char*>(handle_, name, index));
}
void* PropertySet::propGetPointer(const char* name, int index) const { return get<void*>(handle_, name, index); }

int PropertySet::propGetDimension(const char* name) const {
    int count = 0;
    // The list getters size their results from this count; a failing status throws, so they never
    // work from a count that was not returned.
    throwPropertyStatus(propertySuite().propGetDimension(handle_, name, &count), name);
    return count;
}

std::vector<int> PropertySet::propGetIntN(const char* name) const { return getN<int>(*this, name); }
std::vector<double> PropertySet::propGetDoubleN(const char* name) const { return getN<double>(*this, name); }
std::vector<std::string> PropertySet::propGetStringN(const char* name) const {
    // One by one: each returned pointer is only good until the next call.
    const int count = propGetDimension(name);
    std::vector<std::string> values;
    values.reserve(static_cast<size_t>(count));
    // Each element costs its own host call and copy; for example, a dimension of 3 makes three
    // propGetString calls, with indexes 0, 1 and 2.
    for (int i = 0; i < count; ++i) values.push_back(propGetString(name, i));
    return values;
}

void PropertySet::propReset(const char* name) const {
    throwPropertyStatus(propertySuite().propReset(handle_, name), name);
}

int PropertySet::propGetIntOr(const char* name, int fallback, int index) const noexcept {
    // These getters are noexcept because getOr turns both a status other than OK and any exception
    // into the fallback.
    return getOr(handle_, name, fallback, index);
}
double PropertySet::propGetDoubleOr(const char* name, double fallback, int index) const noexcept {
    return getOr(handle_, name, fallback, index);
}
void* PropertySet::propGetPointerOr(const char* name, void* fallback, int index) const noexcept {
    return getOr(handle_, name, fallback, index);
}
// Not noexcept: only HostInadequate is caught around the read, and building the returned string
// can still throw. A status other than OK gives the fallback, and a null text gives an empty
// string through copy.
std::string PropertySet::propGetStringOr(const char* name, const std::string& fallback, int index) const {
    char* text = nullptr;
    try {
        if (read(handle_, name, index, text) != kOfxStatOK) return fallback;
    } catch (const Exception::HostInadequate&) {
        return fallback;
    }
    return copy(text);
}

// Reads the property as a string first, and only the exact texts "true" and "false" decide the
// answer. Any other text, a null text, a failed read or an exception falls through to an int read
// of the same property, where non-zero means true and the fallback is passed in as 1 or 0. For
// example, the text "True" matches neither word, so the int read decides, and it gives the
// fallback if it fails too.
bool PropertySet::propGetFlagOr(const char* name, bool fallback) const noexcept {
    try {
        char* text = nullptr;
        if (read(handle_, name, 0, text) == kOfxStatOK && text) {
            const std::string value(text);
            if (value == "true") return true;
            if (value == "false") return false;
        }
    } catch (...) {
    }
    return propGetIntOr(name, fallback ? 1 : 0) != 0;
}

bool PropertySet::propTrySetInt(const char* name, int value, int index) const noexcept {
    return trySet(handle_, name, index, value);
}
bool PropertySet::propTrySetString(const char* name, const char* value, int index) const noexcept {
    return trySet(handle_, name, index, value);
}

}  // namespace OFX
