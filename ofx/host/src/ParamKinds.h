#pragma once

#include <string_view>

#include "Keyframes.h"

namespace ofxhost::detail {

// How a parameter kind passes its value through the suite's varargs.
enum class ValueKind { None, Int, Double, Bool, Choice, StrChoice, String, Bytes };

struct ParamKind {
  const char* type;  // kOfxParamType...
  ValueKind value;
  int dimension;     // values per time; 0 for kinds without a value
  bool sinceOfx15;   // unknown to a host that answers no optional features
};

const ParamKind* findParamKind(std::string_view type);

inline bool isNumeric(const ParamKind& k) { return k.value == ValueKind::Int || k.value == ValueKind::Double; }
inline Interpolation interpolationOf(const ParamKind& k) {
  return isNumeric(k) ? Interpolation::Linear : Interpolation::Step;
}

}  // namespace ofxhost::detail
