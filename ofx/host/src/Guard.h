#pragma once

// Nothing thrown inside the host may reach the plug-in through a C call.

#include <new>

#include "ofxCore.h"

namespace ofxhost::detail {

template <class F>
OfxStatus guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return kOfxStatErrMemory;
  } catch (...) {
    return kOfxStatFailed;
  }
}

}  // namespace ofxhost::detail
