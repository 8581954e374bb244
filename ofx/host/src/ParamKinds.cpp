/*
 * Maps a parameter type string to its fixed ParamKind by a linear search over a static table,
 * returning a pointer into that table, or null for an unknown type.
 */
#include "ParamKinds.h"

#include <array>

#include "ofxParam.h"

namespace ofxhost::detail {

const ParamKind* findParamKind(std::string_view type) {
  // The entries have static storage, so Params can hold kinds by reference and paramCopy can
  // compare them by address. RGB and RGBA are stored as 3 and 4 doubles, Custom as a String, and
  // Group, Page and PushButton carry no value.
  static constexpr std::array<ParamKind, 17> kinds{{
      {kOfxParamTypeInteger, ValueKind::Int, 1, false},
      {kOfxParamTypeDouble, ValueKind::Double, 1, false},
      {kOfxParamTypeBoolean, ValueKind::Bool, 1, false},
      {kOfxParamTypeChoice, ValueKind::Choice, 1, false},
      {kOfxParamTypeStrChoice, ValueKind::StrChoice, 1, true},
      {kOfxParamTypeRGBA, ValueKind::Double, 4, false},
      {kOfxParamTypeRGB, ValueKind::Double, 3, false},
      {kOfxParamTypeDouble2D, ValueKind::Double, 2, false},
      {kOfxParamTypeInteger2D, ValueKind::Int, 2, false},
      {kOfxParamTypeDouble3D, ValueKind::Double, 3, false},
      {kOfxParamTypeInteger3D, ValueKind::Int, 3, false},
      {kOfxParamTypeString, ValueKind::String, 1, false},
      {kOfxParamTypeCustom, ValueKind::String, 1, false},
      {kOfxParamTypeBytes, ValueKind::Bytes, 1, true},
      {kOfxParamTypeGroup, ValueKind::None, 0, false},
      {kOfxParamTypePage, ValueKind::None, 0, false},
      {kOfxParamTypePushButton, ValueKind::None, 0, false},
  }};
  for (const ParamKind& k : kinds)
    if (type == k.type) return &k;
  return nullptr;
}

}  // namespace ofxhost::detail
