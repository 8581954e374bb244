/*
 * Exposes the OpenFX property suite as one table of plain function pointers, each forwarding to
 * the PropertySet behind the handle it is given. Every entry goes through withSet, which turns the
 * handle back into a set and returns kOfxStatErrBadHandle when that fails. The body runs inside
 * guarded. Setters also pass their status through noteUnknown, while getters, reset and dimension
 * return the set's status unchanged.
 */
#include "Guard.h"
#include "PropertySet.h"
#include "State.h"
#include "Suites.h"
#include "ofxProperty.h"

namespace ofxhost::detail {

namespace {

// noexcept because these functions are called directly by plug-ins through C function pointers, so
// errors must come back as status codes.
template <class F>
OfxStatus withSet(OfxPropertySetHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    PropertySet* set = PropertySet::fromHandle(handle);
    if (set == nullptr) return kOfxStatErrBadHandle;
    return body(*set);
  });
}

// A write of a name the set does not know is refused; a strict host also keeps the name.
OfxStatus noteUnknown(OfxStatus status, const char* name) {
  if (status == kOfxStatErrUnknown)
    if (HostState* host = HostState::latest()) host->recordUnknownProperty(name);
  return status;
}

template <class T>
OfxStatus set(OfxPropertySetHandle h, const char* name, int index, T value) {
  return noteUnknown(withSet(h, [&](PropertySet& s) { return s.pluginSet<T>(name, index, value); }), name);
}
template <class T>
OfxStatus setN(OfxPropertySetHandle h, const char* name, int count, const T* values) {
  return noteUnknown(withSet(h, [&](PropertySet& s) { return s.pluginSetN<T>(name, count, values); }), name);
}
template <class T>
OfxStatus get(OfxPropertySetHandle h, const char* name, int index, T* value) {
  return withSet(h, [&](PropertySet& s) { return s.pluginGet<T>(name, index, value); });
}
template <class T>
OfxStatus getN(OfxPropertySetHandle h, const char* name, int count, T* values) {
  return withSet(h, [&](PropertySet& s) { return s.pluginGetN<T>(name, count, values); });
}
OfxStatus reset(OfxPropertySetHandle h, const char* name) {
  return withSet(h, [&](PropertySet& s) { return s.pluginReset(name); });
}
OfxStatus dimension(OfxPropertySetHandle h, const char* name, int* count) {
  return withSet(h, [&](PropertySet& s) { return s.pluginDimension(name, count); });
}

// The entries follow the field order of OfxPropertySuiteV1: pointer, string, double and int
// setters, then the N setters, getters and N getters, then reset and dimension. String getters
// take char* where setters take const char*, matching the suite's signatures.
constexpr OfxPropertySuiteV1 kSuite{
    set<void*>,        set<const char*>,   set<double>,    set<int>,
    setN<void*>,       setN<const char*>,  setN<double>,   setN<int>,
    get<void*>,        get<char*>,         get<double>,    get<int>,
    getN<void*>,       getN<char*>,        getN<double>,   getN<int>,
    reset,             dimension,
};

}  // namespace

// The table is a namespace-scope constexpr object, so the returned pointer stays valid for the
// whole run of the program.
const void* propertySuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
