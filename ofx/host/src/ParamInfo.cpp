/*
 * Translates between a parameter's stored Value and the public ParamValue, and reports parameters
 * and clips as plain info records read from their property sets. describeParam and describeClip
 * copy properties and substitute fallbacks where a property is missing. toStored checks a public
 * value against the kind, dimension and options and throws HostError through reject when it does
 * not fit. parseParamValue turns text into a ParamValue, matching choice labels and boolean words,
 * but leaves checks such as the option index bound to toStored.
 */
#include "ParamInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ofxParam.h"

namespace ofxhost::detail {

namespace {

// Range properties may be declared as doubles or as ints depending on the kind. Doubles win when
// present, otherwise ints are widened, and a missing property gives an empty list.
std::vector<double> numbersOf(const PropertySet& p, const char* name) {
  const auto doubles = p.getDoubles(name);
  if (!doubles.empty()) return doubles;
  const auto ints = p.getInts(name);
  return std::vector<double>(ints.begin(), ints.end());
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts exactly one number with surrounding blanks and an optional leading plus, which
// from_chars would reject on its own. Trailing characters or empty input give nullopt, so " +2.5 "
// parses to 2.5 and "2.5x" fails.
std::optional<double> parseNumber(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Throws with the parameter's name and type string at the front of the message, so every failure
// names the parameter it concerns.
[[noreturn]] void reject(const Param& p, std::string_view why) {
  throw HostError("parameter \"" + p.name() + "\" (" + p.kind().type + "): " + std::string(why));
}

}  // namespace

ParamInfo describeParam(const Param& param) {
  const PropertySet& p = param.props();
  ParamInfo info;
  info.name = param.name();
  info.type = param.kind().type;
  info.label = p.getString(kOfxPropLabel).value_or("");
  info.hint = p.getString(kOfxParamPropHint).value_or("");
  info.parent = p.getString(kOfxParamPropParent).value_or("");
  info.dimension = param.kind().dimension;
  // Missing flags fall back: secret and animates to off, enabled to on.
  info.secret = p.getInt(kOfxParamPropSecret).value_or(0) != 0;
  info.enabled = p.getInt(kOfxParamPropEnabled).value_or(1) != 0;
  info.animates = p.getInt(kOfxParamPropAnimates).value_or(0) != 0;
  // The default goes through toPublic, so it takes the same shape as any other value of this
  // parameter.
  info.defaultValue = toPublic(param, param.defaultValue());
  info.min = numbersOf(p, kOfxParamPropMin);
  info.max = numbersOf(p, kOfxParamPropMax);
  info.displayMin = numbersOf(p, kOfxParamPropDisplayMin);
  info.displayMax = numbersOf(p, kOfxParamPropDisplayMax);
  info.options = p.getStrings(kOfxParamPropChoiceOption);
  info.enums = p.getStrings(kOfxParamPropChoiceEnum);
  info.pageChildren = p.getStrings(kOfxParamPropPageChild);
  return info;
}

// The optional and mask flags default to off when the clip's properties lack them.
ClipInfo describeClip(const Clip& clip) {
  ClipInfo info;
  info.name = clip.name();
  info.supportedComponents = clip.props().getStrings(kOfxImageEffectPropSupportedComponents);
  info.optional = clip.props().getInt(kOfxImageClipPropOptional).value_or(0) != 0;
  info.isMask = clip.props().getInt(kOfxImageClipPropIsMask).value_or(0) != 0;
  return info;
}

// Numeric kinds expose only the first dimension entries of n, so an RGB value gives three numbers.
// Text kinds expose s, and kinds without a value give an empty ParamValue.
ParamValue toPublic(const Param& param, const Value& v) {
  switch (param.kind().value) {
    case ValueKind::StrChoice:
    case ValueKind::String:
    case ValueKind::Bytes: return ParamValue::textOf(v.s);
    case ValueKind::None: return {};
    default: return ParamValue::numbersOf(std::vector<double>(v.n.begin(), v.n.begin() + param.kind().dimension));
  }
}

Value toStored(const Param& param, const ParamValue& value) {
  const ParamKind& k = param.kind();
  Value v;
  switch (k.value) {
    // reject never returns, so none of these cases falls through.
    case ValueKind::None: reject(param, "has no value");
    case ValueKind::StrChoice: {
      const auto enums = param.props().getStrings(kOfxParamPropChoiceEnum);
      // A string choice must equal one of the enum strings exactly; labels are not accepted here,
      // unlike in parseParamValue.
      if (std::find(enums.begin(), enums.end(), value.text) == enums.end())
        reject(param, "\"" + value.text + "\" is not one of its options");
      v.s = value.text;
      return v;
    }
    case ValueKind::String:
    case ValueKind::Bytes: v.s = value.text; return v;
    default: break;
  }
  // The count must match the dimension exactly, so two numbers for a 3D parameter throw.
  if (value.numbers.size() != static_cast<std::size_t>(k.dimension))
    reject(param, "needs " + std::to_string(k.dimension) + " number(s)");
  for (int d = 0; d < k.dimension; ++d) {
    const double x = value.numbers[static_cast<std::size_t>(d)];
    // Int, Bool and Choice need integral values, so 2.0 passes and 2.5 throws.
    if (k.value != ValueKind::Double && x != std::trunc(x)) reject(param, "needs whole numbers");
    v.n[static_cast<std::size_t>(d)] = x;
  }
  if (k.value == ValueKind::Bool && v.n[0] != 0.0 && v.n[0] != 1.0) reject(param, "needs 0 or 1");
  // The index must be below the number of option labels: with three options, 0 to 2 pass and 3
  // throws.
  if (k.value == ValueKind::Choice &&
      (v.n[0] < 0 || v.n[0] >= param.props().dimension(kOfxParamPropChoiceOption)))
    reject(param, "option index out of range");
  return v;
}

ParamValue parseParamValue(const Param& param, std::string_view text) {
  const ParamKind& k = param.kind();
  const std::string_view t = trim(text);
  switch (k.value) {
    case ValueKind::String:
    // Text kinds keep the untrimmed text, so surrounding blanks become part of the value.
    case ValueKind::Bytes: return ParamValue::textOf(std::string(text));
    case ValueKind::StrChoice: {
      const auto enums = param.props().getStrings(kOfxParamPropChoiceEnum);
      const auto labels = param.props().getStrings(kOfxParamPropChoiceOption);
      // The trimmed text may name either an enum string or the label at the same index. The result
      // is always the enum string, which is what toStored accepts.
      for (std::size_t i = 0; i < enums.size(); ++i)
        if (enums[i] == t || (i < labels.size() && labels[i] == t)) return ParamValue::textOf(enums[i]);
      reject(param, "\"" + std::string(t) + "\" is not one of its options");
    }
    case ValueKind::Bool:
      // The words are matched exactly and case-sensitively, so "TRUE" is rejected.
      if (t == "true" || t == "1" || t == "on" || t == "yes") return ParamValue::number(1);
      if (t == "false" || t == "0" || t == "off" || t == "no") return ParamValue::number(0);
      reject(param, "expects true or false, not \"" + std::string(t) + "\"");
    case ValueKind::Choice: {
      const auto labels = param.props().getStrings(kOfxParamPropChoiceOption);
      for (std::size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == t) return ParamValue::number(static_cast<double>(i));
      // A label match wins over a number, so a label "2" at index 0 gives 0. Otherwise any number
      // is returned unchecked, and toStored enforces wholeness and the index range.
      if (auto n = parseNumber(t)) return ParamValue::number(*n);
      reject(param, "\"" + std::string(t) + "\" is neither an option label nor an index");
    }
    case ValueKind::None: reject(param, "has no value");
    case ValueKind::Int:
    case ValueKind::Double: break;
  }
  // Int and Double text is a comma-separated list with each item trimmed, so "1, 2.5" gives {1,
  // 2.5}. An empty item, as in "1,,2" or with a trailing comma, fails the whole text, and the
  // count is not checked against the dimension here.
  std::vector<double> numbers;
  std::string_view rest = t;
  while (true) {
    const auto comma = rest.find(',');
    auto n = parseNumber(rest.substr(0, comma));
    if (!n) reject(param, "\"" + std::string(t) + "\" is not a list of numbers");
    numbers.push_back(*n);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return ParamValue::numbersOf(std::move(numbers));
}

}  // namespace ofxhost::detail
