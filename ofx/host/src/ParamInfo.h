#pragma once

#include <string_view>

#include "Objects.h"
#include "OfxHost/Host.h"

namespace ofxhost::detail {

ParamInfo describeParam(const Param& param);
ClipInfo describeClip(const Clip& clip);

// Public value <-> stored value, checked against the parameter's kind and
// options; a value that does not fit throws HostError.
Value toStored(const Param& param, const ParamValue& value);
ParamValue toPublic(const Param& param, const Value& value);
ParamValue parseParamValue(const Param& param, std::string_view text);

}  // namespace ofxhost::detail
