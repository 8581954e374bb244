#include "Guard.h"
#include "State.h"
#include "Suites.h"
#include "ofxFilmLight.h"

namespace ofxhost::detail {

namespace {

// The suite functions carry no host handle: they answer for the most recent
// FilmLight host, the only kind that hands the suite out.
OfxStatus getProcessPropertySet(OfxPropertySetHandle* props) {
  return guarded([&]() -> OfxStatus {
    if (props == nullptr) return kOfxStatErrValue;
    HostState* host = HostState::latestFilmLight();
    if (host == nullptr || host->filmLightProcess == nullptr) return kOfxStatFailed;
    *props = host->filmLightProcess->handle();
    return kOfxStatOK;
  });
}

OfxStatus releaseProcessPropertySet(OfxPropertySetHandle* props) {
  return guarded([&]() -> OfxStatus {
    if (props == nullptr) return kOfxStatErrValue;
    PropertySet* set = PropertySet::fromHandle(*props);
    if (set == nullptr || set->kind() != "filmLightProcess") return kOfxStatErrBadHandle;
    *props = nullptr;
    return kOfxStatOK;
  });
}

// The two middle entries are not documented to us; calling them is refused.
OfxStatus undocumented() { return kOfxStatErrUnsupported; }

constexpr OfxFilmLightSuiteV1 kSuite{getProcessPropertySet, undocumented, undocumented, releaseProcessPropertySet};

}  // namespace

const void* filmLightSuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
