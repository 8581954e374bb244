#include "Handles.h"

#include <atomic>

namespace ofxhost::detail {

std::uintptr_t nextHandleToken() {
  // Never reused, 16-byte steps, far from small integers a plug-in might pass by mistake.
  static std::atomic<std::uintptr_t> next{0x0fedc0000000};
  return next.fetch_add(16);
}

}  // namespace ofxhost::detail
