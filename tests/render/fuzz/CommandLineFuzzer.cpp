// Throws arbitrary command lines and --set values at the renderer's parsers: they may refuse
// with a usage error, never crash, hang or throw anything else.
#include "FrameRange.h"
#include "Options.h"
#include "ParamValues.h"
#include "RenderError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Vexa::Render;

namespace {

// One parameter of each kind. The choices include labels that differ only in case, and a label "1"
// that reads like an index.
const std::vector<ParamInfo>& params() {
  static const std::vector<ParamInfo> table = {
      {"d", ParamKind::Double, "", 0.0, -6.0, 6.0, {}},
      {"i", ParamKind::Integer, "", 1, 1.0, 64.0, {}},
      {"b", ParamKind::Boolean, "", false, {}, {}, {}},
      {"c", ParamKind::Choice, "", 0, {}, {}, {{"Soft", "soft"}, {"SOFT", ""}, {"1", "one"}}},
      {"s", ParamKind::StringChoice, "", std::string("a"), {}, {}, {{"A", "a"}, {"B", ""}}},
      {"t", ParamKind::String, "", std::string(), {}, {}, {}},
  };
  return table;
}

}  // namespace

// Bytes are split at NUL. The vector starts with one empty argument, so input "a\0b" gives {"a",
// "b"} and a trailing NUL adds an empty one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // NUL separates the arguments.
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) arguments.emplace_back();
    else arguments.back().push_back(static_cast<char>(data[i]));
  }
  try {
    const RenderOptions options = parseArguments(arguments);
    for (const auto& assignment : options.assignments)
      if (const ParamInfo* param = findParam(params(), assignment.name))
        describeParam(*param), formatParamValue(*param, parseParamValue(*param, assignment.value));
    if (options.output) {
      // Uses the last frame of a parsed range, or 0 when no range was given.
      const int frame = options.frames ? options.frames->last : 0;
      frameFileName(*options.output, frame, true);
    }
  } catch (const RenderError&) {
  }
  // Outside the first try block, so the first argument is parsed as a value of every kind even
  // when parseArguments refused the command line.
  for (const auto& param : params()) {
    try {
      parseParamValue(param, arguments.front());
    } catch (const RenderError&) {
    }
  }
  // Uses the first argument as a file pattern together with a large negative frame number.
  frameFileName(arguments.front(), -123456789, true);
  return 0;
}
