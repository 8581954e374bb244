/*
 * Implements the OFX parameter suite as a table of C functions handed to plug-ins. Each entry
 * resolves its handle through withParam or withSet, which turn an unknown handle into
 * kOfxStatErrBadHandle and run the body inside guarded. Getters read the Param's value and write
 * it through the plug-in's varargs pointers. Setters read varargs into a Value, store it, refresh
 * IsAnimating and report the edit back to the instance. Parameters can be defined only on a
 * context descriptor and set only on an instance; the current time comes from the owning instance,
 * or is 0 when there is none.
 */
#include <algorithm>
#include <cstdarg>

#include "Guard.h"
#include "Objects.h"
#include "Schemas.h"
#include "State.h"
#include "Suites.h"
#include "ofxParam.h"

namespace ofxhost::detail {

namespace {

double currentTime(const Param& p) {
  const InstanceState* inst = p.owner().owner().instance;
  // Descriptors have no instance, so their current time is 0; for instances the time is read with
  // an atomic load.
  return inst ? inst->time.load() : 0.0;
}

bool isInstanceParam(const Param& p) { return p.owner().owner().role() == Effect::Role::Instance; }

// Mirrors into IsAnimating whether the curve has any keys; it is called after every operation here
// that can add or remove keys.
void markAnimating(Param& p) { p.props().setInt(kOfxParamPropIsAnimating, 0, p.keys().empty() ? 0 : 1); }

// Reads the value pointers a getter received and fills them.
OfxStatus writeValue(const Param& p, const Value& v, va_list args) {
  const int dim = p.kind().dimension;
  switch (p.kind().value) {
    case ValueKind::Int:
    case ValueKind::Bool:
    case ValueKind::Choice: {
      // All out-pointers are read and checked before any is written, so a null in any slot returns
      // kOfxStatErrValue without filling the others. A 2D integer parameter expects two int*.
      int* out[4] = {};
      for (int d = 0; d < dim; ++d)
        if ((out[d] = va_arg(args, int*)) == nullptr) return kOfxStatErrValue;
      // Stored numbers are doubles, and the cast truncates toward zero.
      for (int d = 0; d < dim; ++d) *out[d] = static_cast<int>(v.n[d]);
      return kOfxStatOK;
    }
    case ValueKind::Double: {
      double* out[4] = {};
      for (int d = 0; d < dim; ++d)
        if ((out[d] = va_arg(args, double*)) == nullptr) return kOfxStatErrValue;
      for (int d = 0; d < dim; ++d) *out[d] = v.n[d];
      return kOfxStatOK;
    }
    case ValueKind::StrChoice:
    case ValueKind::String: {
      char** out = va_arg(args, char**);
      if (out == nullptr) return kOfxStatErrValue;
      *out = const_cast<char*>(p.keep(v.s).c_str());
      return kOfxStatOK;
    }
    case ValueKind::Bytes: {
      OfxBytes* out = va_arg(args, OfxBytes*);
      if (out == nullptr) return kOfxStatErrValue;
      const std::string& kept = p.keep(v.s);
      out->data = reinterpret_cast<const unsigned char*>(kept.data());
      out->length = kept.size();
      return kOfxStatOK;
    }
    case ValueKind::None: return kOfxStatErrUnsupported;
  }
  return kOfxStatErrUnsupported;
}

// Reads the values a setter received and checks them against the parameter.
OfxStatus readValue(const Param& p, Value& v, va_list args) {
  const int dim = p.kind().dimension;
  switch (p.kind().value) {
    case ValueKind::Int:
      // Int values are stored as passed, with no range check; Bool turns any nonzero into 1.
      for (int d = 0; d < dim; ++d) v.n[d] = va_arg(args, int);
      return kOfxStatOK;
    case ValueKind::Bool: v.n[0] = va_arg(args, int) != 0 ? 1 : 0; return kOfxStatOK;
    case ValueKind::Choice: {
      const int index = va_arg(args, int);
      const int options = p.props().dimension(kOfxParamPropChoiceOption);
      // A choice index must lie within the option labels: with 3 options, 3 or -1 returns
      // kOfxStatErrValue and nothing is stored.
      if (index < 0 || index >= options) return kOfxStatErrValue;
      v.n[0] = index;
      return kOfxStatOK;
    }
    case ValueKind::Double:
      for (int d = 0; d < dim; ++d) v.n[d] = va_arg(args, double);
      return kOfxStatOK;
    case ValueKind::StrChoice: {
      const char* s = va_arg(args, const char*);
      if (s == nullptr) return kOfxStatErrValue;
      const auto enums = p.props().getStrings(kOfxParamPropChoiceEnum);
      if (std::find(enums.begin(), enums.end(), s) == enums.end()) return kOfxStatErrValue;
      v.s = s;
      return kOfxStatOK;
    }
    case ValueKind::String: {
      const char* s = va_arg(args, const char*);
      if (s == nullptr) return kOfxStatErrValue;
      v.s = s;
      return kOfxStatOK;
    }
    case ValueKind::Bytes: {
      const OfxBytes* b = va_arg(args, const OfxBytes*);
      // A null OfxBytes pointer, or null data with length 0, stores an empty value; null data with
      // a nonzero length is refused.
      if (b != nullptr && b->data == nullptr && b->length != 0) return kOfxStatErrValue;
      v.s = b && b->data ? std::string(reinterpret_cast<const char*>(b->data), b->length) : std::string();
      return kOfxStatOK;
    }
    case ValueKind::None: return kOfxStatErrUnsupported;
  }
  return kOfxStatErrUnsupported;
}

// A value the plug-in wrote: tell it back, as hosts do, unless the action
// running forbids it.
OfxStatus notifyPluginEdit(Param& p, double time) {
  InstanceState* inst = p.owner().owner().instance;
  // No instance means a descriptor, which sends no notification. A positive quietDepth suppresses
  // the report, but the call still returns kOfxStatOK.
  if (inst == nullptr || inst->quietDepth.load() > 0) return kOfxStatOK;
  inst->sendChanged(kOfxTypeParameter, p.name(), kOfxChangePluginEdited, time);
  return kOfxStatOK;
}

template <class F>
OfxStatus withParam(OfxParamHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    Param* p = Param::fromHandle(handle);
    if (p == nullptr) return kOfxStatErrBadHandle;
    return body(*p);
  });
}

template <class F>
OfxStatus withSet(OfxParamSetHandle handle, F&& body) noexcept {
  return guarded([&]() -> OfxStatus {
    ParamSet* s = ParamSet::fromHandle(handle);
    if (s == nullptr) return kOfxStatErrBadHandle;
    return body(*s);
  });
}

OfxStatus paramDefine(OfxParamSetHandle set, const char* type, const char* name, OfxPropertySetHandle* props) {
  return withSet(set, [&](ParamSet& s) -> OfxStatus {
    if (type == nullptr || name == nullptr || *name == '\0') return kOfxStatErrValue;
    // Parameters may be defined only while describing in a context; the plug-in descriptor and
    // instances get kOfxStatErrUnsupported.
    if (s.owner().role() != Effect::Role::ContextDescriptor) return kOfxStatErrUnsupported;
    const HostOptions& o = s.owner().host().options;
    const ParamKind* kind = findParamKind(type);
    // Types marked sinceOfx15 are refused as unknown when the host runs in minimal mode, and
    // StrChoice also requires the host option that advertises it.
    if (kind == nullptr || (kind->sinceOfx15 && o.minimal) ||
        (kind->value == ValueKind::StrChoice && !o.supportsStrChoice))
      return kOfxStatErrUnknown;
    // Names are unique within a set, so a second define of the same name returns kOfxStatErrExists
    // and leaves the first parameter unchanged.
    if (s.find(name) != nullptr) return kOfxStatErrExists;
    Param& p = s.add(*kind, name, makeParamDescriptorProperties(*kind, name, o));
    if (props != nullptr) *props = p.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus paramGetHandle(OfxParamSetHandle set, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props) {
  return withSet(set, [&](ParamSet& s) -> OfxStatus {
    if (name == nullptr || param == nullptr) return kOfxStatErrValue;
    Param* p = s.find(name);
    if (p == nullptr) return kOfxStatErrUnknown;
    *param = p->handle();
    if (props != nullptr) *props = p->props().handle();
    return kOfxStatOK;
  });
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set, OfxPropertySetHandle* props) {
  return withSet(set, [&](ParamSet& s) -> OfxStatus {
    if (props == nullptr) return kOfxStatErrValue;
    *props = s.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* props) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    if (props == nullptr) return kOfxStatErrValue;
    *props = p.props().handle();
    return kOfxStatOK;
  });
}

OfxStatus getAt(Param& p, double time, va_list args) { return writeValue(p, p.valueAt(time), args); }

OfxStatus paramGetValue(OfxParamHandle param, ...) {
  va_list args;
  va_start(args, param);
  // The va_list is started here and consumed by reference inside the lambda; va_end runs after
  // withParam returns, whatever status the body gives.
  OfxStatus st = withParam(param, [&](Param& p) { return getAt(p, currentTime(p), args); });
  va_end(args);
  return st;
}

OfxStatus paramGetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  OfxStatus st = withParam(param, [&](Param& p) { return getAt(p, time, args); });
  va_end(args);
  return st;
}

// Derivative and integral exist for double-valued kinds only.
OfxStatus writeDoubles(const Param& p, const std::array<double, 4>& values, va_list args) {
  if (p.kind().value != ValueKind::Double) return kOfxStatErrUnsupported;
  Value v;
  // All four slots are filled, but writeValue reads only the first dimension of them, so a
  // Double2D writes two doubles.
  v.n = values;
  return writeValue(p, v, args);
}

OfxStatus paramGetDerivative(OfxParamHandle param, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  OfxStatus st = withParam(param, [&](Param& p) {
    return writeDoubles(p, p.derivative(time), args);
  });
  va_end(args);
  return st;
}

OfxStatus paramGetIntegral(OfxParamHandle param, OfxTime time1, OfxTime time2, ...) {
  va_list args;
  va_start(args, time2);
  OfxStatus st = withParam(param, [&](Param& p) {
    return writeDoubles(p, p.integral(time1, time2), args);
  });
  va_end(args);
  return st;
}

OfxStatus setFromArgs(Param& p, std::optional<double> keyTime, va_list args) {
  // Plug-ins may set values only on instances; descriptors get kOfxStatErrUnsupported before any
  // vararg is read.
  if (!isInstanceParam(p)) return kOfxStatErrUnsupported;
  Value v;
  if (OfxStatus st = readValue(p, v, args); st != kOfxStatOK) return st;
  // Without an explicit key time the instance's current time is used, which matters only once the
  // parameter is keyed.
  const double time = keyTime.value_or(currentTime(p));
  // paramSetValueAtTime always creates a key, while paramSetValue keys only a parameter that
  // already has keys, as Param::setValue decides.
  if (keyTime)
    p.setKey(time, std::move(v));
  else
    p.setValue(time, std::move(v));
  markAnimating(p);
  return notifyPluginEdit(p, time);
}

OfxStatus paramSetValue(OfxParamHandle param, ...) {
  va_list args;
  va_start(args, param);
  OfxStatus st = withParam(param, [&](Param& p) { return setFromArgs(p, std::nullopt, args); });
  va_end(args);
  return st;
}

OfxStatus paramSetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
  va_list args;
  va_start(args, time);
  OfxStatus st = withParam(param, [&](Param& p) { return setFromArgs(p, time, args); });
  va_end(args);
  return st;
}

OfxStatus paramGetNumKeys(OfxParamHandle param, unsigned int* count) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    if (count == nullptr) return kOfxStatErrValue;
    // keys() gives direct access to the curve, so the Param's mutex is taken here.
    std::lock_guard lock(p.mutex());
    *count = static_cast<unsigned int>(p.keys().size());
    return kOfxStatOK;
  });
}

OfxStatus paramGetKeyTime(OfxParamHandle param, unsigned int nth, OfxTime* time) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    if (time == nullptr) return kOfxStatErrValue;
    std::lock_guard lock(p.mutex());
    // An empty result means there is no key at index nth, which is reported as
    // kOfxStatErrBadIndex.
    const auto t = p.keys().keyTime(nth);
    if (!t) return kOfxStatErrBadIndex;
    *time = *t;
    return kOfxStatOK;
  });
}

OfxStatus paramGetKeyIndex(OfxParamHandle param, OfxTime time, int direction, int* index) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    if (index == nullptr) return kOfxStatErrValue;
    std::lock_guard lock(p.mutex());
    *index = p.keys().keyIndex(time, direction);
    // A negative index from keyIndex means no key matched the time and direction; it is still
    // written to *index before kOfxStatFailed is returned.
    return *index < 0 ? kOfxStatFailed : kOfxStatOK;
  });
}

OfxStatus paramDeleteKey(OfxParamHandle param, OfxTime time) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    // Only a key at exactly this time is removed; any other time returns kOfxStatErrBadIndex.
    if (!p.deleteKey(time)) return kOfxStatErrBadIndex;
    markAnimating(p);
    return kOfxStatOK;
  });
}

OfxStatus paramDeleteAllKeys(OfxParamHandle param) {
  return withParam(param, [&](Param& p) -> OfxStatus {
    p.deleteAllKeys(currentTime(p));
    markAnimating(p);
    return kOfxStatOK;
  });
}

OfxStatus paramCopy(OfxParamHandle to, OfxParamHandle from, OfxTime offset, const OfxRangeD* range) {
  return withParam(to, [&](Param& dst) -> OfxStatus {
    Param* src = Param::fromHandle(from);
    if (src == nullptr) return kOfxStatErrBadHandle;
    // Kinds are compared by address into the static kind table, so both parameters must have the
    // same type; copying a parameter onto itself does nothing.
    if (&src->kind() != &dst.kind()) return kOfxStatErrValue;
    if (src == &dst) return kOfxStatOK;
    // A null range, or the range 0..0, copies every key. Otherwise keys within min..max inclusive
    // are copied, each shifted by offset: keys at 1, 5 and 9 with range 2..6 and offset 10 give
    // one key at 15.
    const bool all = range == nullptr || (range->min == 0.0 && range->max == 0.0);
    Keyframes keys;
    {
      // Only the source's lock is held while its keys are read, and it is released before
      // dst.replace takes the destination's, so the two locks are never held together.
      std::lock_guard lock(src->mutex());
      for (const auto& [t, v] : src->keys().keys())
        if (all || (t >= range->min && t <= range->max)) keys.set(t + offset, v);
    }
    // The source's value at its owner's current time becomes the destination's static value, which
    // is read only if no keys were copied.
    dst.replace(std::move(keys), src->valueAt(currentTime(*src)));
    markAnimating(dst);
    return kOfxStatOK;
  });
}

OfxStatus paramEditBegin(OfxParamSetHandle set, const char* name) {
  return withSet(set, [&](ParamSet& s) -> OfxStatus {
    std::lock_guard lock(s.editMutex);
    // begun and ended count totals, while open tracks the current nesting depth.
    ++s.editBlocks.begun;
    ++s.editBlocks.open;
    s.editBlocks.names.emplace_back(name ? name : "");
    return kOfxStatOK;
  });
}

OfxStatus paramEditEnd(OfxParamSetHandle set) {
  return withSet(set, [&](ParamSet& s) -> OfxStatus {
    std::lock_guard lock(s.editMutex);
    // An end with no open block is counted as unmatched and fails, instead of letting open drop
    // below zero.
    if (s.editBlocks.open == 0) {
      ++s.editBlocks.unmatchedEnds;
      return kOfxStatFailed;
    }
    ++s.editBlocks.ended;
    --s.editBlocks.open;
    return kOfxStatOK;
  });
}

// The entries follow the field order of OfxParameterSuiteV1 by position, so reordering them would
// hand plug-ins the wrong functions.
constexpr OfxParameterSuiteV1 kSuite{
    paramDefine,      paramGetHandle,      paramSetGetPropertySet, paramGetPropertySet, paramGetValue,
    paramGetValueAtTime, paramGetDerivative, paramGetIntegral,    paramSetValue,       paramSetValueAtTime,
    paramGetNumKeys,  paramGetKeyTime,     paramGetKeyIndex,      paramDeleteKey,      paramDeleteAllKeys,
    paramCopy,        paramEditBegin,      paramEditEnd,
};

}  // namespace

const void* parameterSuiteV1() { return &kSuite; }

}  // namespace ofxhost::detail
