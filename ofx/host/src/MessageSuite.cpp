/*
 * Implements the message and progress suites. post checks the handle and type, formats the text
 * and records the Message on the effect's instance, otherwise on the host. For questions it
 * returns the host's configured reply. Progress calls lock the instance's logMutex and update its
 * progress counters. The progress update call also reports whether the render has been aborted.
 */
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <vector>

#include "Guard.h"
#include "Objects.h"
#include "State.h"
#include "Suites.h"
#include "ofxMessage.h"
#include "ofxProgress.h"

namespace ofxhost::detail {

namespace {

bool knownType(std::string_view t) {
  return t == kOfxMessageFatal || t == kOfxMessageError || t == kOfxMessageWarning || t == kOfxMessageMessage ||
         t == kOfxMessageLog || t == kOfxMessageQuestion;
}

bool persistentType(std::string_view t) {
  return t == kOfxMessageError || t == kOfxMessageWarning || t == kOfxMessageMessage;
}

// vsnprintf runs twice, first with a null buffer to measure the length; the va_copy is needed
// because that pass consumes its list. For "%d" with 42, n is 2 and the buffer holds 3 chars.
std::string format(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  // A format error (negative n) or empty output yields an empty string.
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// handle: NULL, an effect descriptor or an instance.
OfxStatus post(void* handle, const char* type, const char* id, const char* fmt, va_list args, bool persistent) {
  return guarded([&]() -> OfxStatus {
    Effect* effect = handle ? Effect::fromHandle(handle) : nullptr;
    if (handle != nullptr && effect == nullptr) return kOfxStatErrBadHandle;
    if (type == nullptr || fmt == nullptr || !knownType(type)) return kOfxStatErrValue;
    // Persistent messages need a live instance and only error, warning or plain message types.
    if (persistent && (effect == nullptr || effect->instance == nullptr)) return kOfxStatErrBadHandle;
    if (persistent && !persistentType(type)) return kOfxStatErrValue;
    Message m{type, id ? id : "", format(fmt, args), persistent};
    // Without an effect the most recent host receives the message; if there is none, it is
    // dropped.
    HostState* host = effect ? &effect->host() : HostState::latest();
    // An instance takes the message in preference to its host.
    if (effect != nullptr && effect->instance != nullptr)
      effect->instance->recordMessage(m);
    else if (host != nullptr)
      host->recordMessage(m);
    if (std::string_view(type) == kOfxMessageQuestion)
      return host ? host->options.questionReply : kOfxStatReplyYes;
    return kOfxStatOK;
  });
}

OfxStatus message(void* handle, const char* type, const char* id, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OfxStatus st = post(handle, type, id, fmt, args, false);
  va_end(args);
  return st;
}

OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  OfxStatus st = post(handle, type, id, fmt, args, true);
  va_end(args);
  return st;
}

OfxStatus clearPersistentMessage(void* handle) {
  return guarded([&]() -> OfxStatus {
    Effect* effect = Effect::fromHandle(handle);
    if (effect == nullptr || effect->instance == nullptr) return kOfxStatErrBadHandle;
    // The lock is held while the persistent message is cleared, as in the progress calls.
    std::lock_guard lock(effect->instance->logMutex);
    effect->instance->persistent.reset();
    return kOfxStatOK;
  });
}

template <class F>
OfxStatus withInstance(void* handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    Effect* effect = Effect::fromHandle(handle);
    if (effect == nullptr || effect->instance == nullptr) return kOfxStatErrBadHandle;
    std::lock_guard lock(effect->instance->logMutex);
    return body(*effect->instance);
  });
}

OfxStatus progressStart(void* handle, const char* label, const char* /*messageId*/) {
  return withInstance(handle, [&](InstanceState& inst) {
    // Starts and ends are only counted, so unbalanced or nested calls are recorded as they come.
    ++inst.progress.starts;
    inst.progress.label = label ? label : "";
    return kOfxStatOK;
  });
}
// Version 1 has no message id, so it forwards a null one.
OfxStatus progressStartV1(void* handle, const char* label) { return progressStart(handle, label, nullptr); }

OfxStatus progressUpdate(void* handle, double progress) {
  return withInstance(handle, [&](InstanceState& inst) {
    inst.progress.updates.push_back(progress);
    // An aborted render is what a user's cancel looks like to the plug-in.
    return inst.abort.load() ? kOfxStatReplyNo : kOfxStatOK;
  });
}

OfxStatus progressEnd(void* handle) {
  return withInstance(handle, [&](InstanceState& inst) {
    ++inst.progress.ends;
    return kOfxStatOK;
  });
}

constexpr OfxMessageSuiteV1 kMessageV1{message};
constexpr OfxMessageSuiteV2 kMessageV2{message, setPersistentMessage, clearPersistentMessage};
constexpr OfxProgressSuiteV1 kProgressV1{progressStartV1, progressUpdate, progressEnd};
// The two progress tables differ only in the start call.
constexpr OfxProgressSuiteV2 kProgressV2{progressStart, progressUpdate, progressEnd};

}  // namespace

const void* messageSuiteV1() { return &kMessageV1; }
const void* messageSuiteV2() { return &kMessageV2; }
const void* progressSuiteV1() { return &kProgressV1; }
const void* progressSuiteV2() { return &kProgressV2; }

}  // namespace ofxhost::detail
