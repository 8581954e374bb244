/*
 * Turns command-line text into typed parameter values, and values back into text for listings.
 * parseParamValue dispatches on the parameter's kind: strict whole-string number parsing, a fixed
 * word set for booleans, and label, key or index matching for choices. Every refusal goes through
 * badValue, so the message names the parameter, its kind and the text. formatParamValue and
 * describeParam build the --list-params lines and share formatNumber, rangeText and optionList
 * with the error messages.
 */
#include "ParamValues.h"

#include "RenderError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace Vexa::Render {
namespace {

// ASCII-only lowering that does not depend on the locale; bytes outside A to Z pass unchanged.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

template <typename Number>
std::optional<Number> parseWhole(const std::string& text) {
  Number value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Accepted only when from_chars used the whole string, so "12abc", " 12" and "+3" are refused,
  // as is a value too large for Number.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string formatNumber(double value) {
  char buffer[64];
  // to_chars without a format writes the shortest text that reads back to the same double, e.g.
  // 0.1 gives "0.1"; "?" marks a failure.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

RenderError badValue(const ParamInfo& param, const std::string& text, const std::string& why) {
  return usageError("bad value \"" + text + "\" for parameter " + param.name + " (" + kindName(param.kind) +
                    "): " + why);
}

std::string rangeText(const ParamInfo& param) {
  return "[" + (param.minimum ? formatNumber(*param.minimum) : std::string("-inf")) + ", " +
         (param.maximum ? formatNumber(*param.maximum) : std::string("inf")) + "]";
}

void checkRange(const ParamInfo& param, const std::string& text, double value) {
  // Both bounds are inclusive and an absent bound is open: with range [0, 1], 1 passes and 1.0001
  // is refused.
  if ((param.minimum && value < *param.minimum) || (param.maximum && value > *param.maximum))
    throw badValue(param, text, "outside the range " + rangeText(param));
}

std::string optionList(const ParamInfo& param) {
  std::string list;
  for (std::size_t i = 0; i < param.options.size(); ++i) {
    const auto& option = param.options[i];
    if (i) list += ", ";
    // Each entry shows the index that is also accepted as input, e.g. 0 "Filmic" (filmic).
    list += std::to_string(i) + " \"" + option.label + "\"";
    if (!option.key.empty() && option.key != option.label) list += " (" + option.key + ")";
  }
  return list;
}

// Exact label or key first; a case-insensitive match only when it names one option.
std::optional<int> matchOption(const ParamInfo& param, const std::string& text) {
  for (std::size_t i = 0; i < param.options.size(); ++i)
    if (param.options[i].label == text || (!param.options[i].key.empty() && param.options[i].key == text))
      return static_cast<int>(i);
  // Two case-insensitive matches, such as labels "Log" and "LOG" for "log", make the text
  // ambiguous; nothing is returned, and the index parse that follows then fails.
  std::optional<int> found;
  const std::string wanted = lowered(text);
  for (std::size_t i = 0; i < param.options.size(); ++i) {
    const auto& option = param.options[i];
    const bool keyMatches = !option.key.empty() && lowered(option.key) == wanted;
    if (lowered(option.label) != wanted && !keyMatches) continue;
    if (found) return std::nullopt;
    found = static_cast<int>(i);
  }
  return found;
}

int parseChoiceIndex(const ParamInfo& param, const std::string& text) {
  if (param.options.empty()) throw badValue(param, text, "the parameter has no options");
  std::optional<int> index = matchOption(param, text);
  // The index is tried only after no label or key matched, so an option labelled "2" wins over
  // index 2.
  if (!index) index = parseWhole<int>(text);
  // Indices are zero-based and must be below the option count.
  if (!index || *index < 0 || *index >= static_cast<int>(param.options.size()))
    throw badValue(param, text, "expected one of " + optionList(param));
  return *index;
}

}  // namespace

const char* kindName(ParamKind kind) {
  switch (kind) {
    case ParamKind::Double: return "double";
    case ParamKind::Integer: return "int";
    case ParamKind::Boolean: return "bool";
    case ParamKind::Choice: return "choice";
    case ParamKind::StringChoice: return "string choice";
    case ParamKind::String: return "string";
  }
  return "?";
}

ParamValue parseParamValue(const ParamInfo& param, const std::string& text) {
  switch (param.kind) {
    case ParamKind::Double: {
      const auto value = parseWhole<double>(text);
      // from_chars accepts "inf" and "nan", so isfinite refuses them here.
      if (!value || !std::isfinite(*value)) throw badValue(param, text, "expected a number");
      checkRange(param, text, *value);
      return *value;
    }
    case ParamKind::Integer: {
      const auto value = parseWhole<int>(text);
      if (!value) throw badValue(param, text, "expected a whole number");
      checkRange(param, text, *value);
      return *value;
    }
    case ParamKind::Boolean: {
      const std::string word = lowered(text);
      for (const char* yes : {"true", "1", "yes", "on"})
        if (word == yes) return true;
      for (const char* no : {"false", "0", "no", "off"})
        if (word == no) return false;
      throw badValue(param, text, "expected true or false");
    }
    case ParamKind::Choice: return parseChoiceIndex(param, text);
    case ParamKind::StringChoice: {
      // parseChoiceIndex throws before returning an out-of-range index or when there are no
      // options, so the lookup stays in bounds.
      const auto& option = param.options[parseChoiceIndex(param, text)];
      // The stored value is the key, or the label when the host gave no key.
      return option.key.empty() ? option.label : option.key;
    }
    case ParamKind::String: return text;
  }
  // Reached only for a kind value outside the listed enumerators.
  throw badValue(param, text, "unsupported parameter type");
}

std::string formatParamValue(const ParamInfo& param, const ParamValue& value) {
  if (const auto* number = std::get_if<double>(&value)) return formatNumber(*number);
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* index = std::get_if<int>(&value)) {
    // Only a Choice with an index inside its options shows the label; any other int prints bare.
    if (param.kind == ParamKind::Choice && *index >= 0 && *index < static_cast<int>(param.options.size()))
      return std::to_string(*index) + " (" + param.options[*index].label + ")";
    return std::to_string(*index);
  }
  // The remaining alternative is a string, written in quotes.
  return "\"" + std::get<std::string>(value) + "\"";
}

std::string describeParam(const ParamInfo& param) {
  std::string line = param.name + "  " + kindName(param.kind) + "  default " +
                     formatParamValue(param, param.defaultValue);
  switch (param.kind) {
    case ParamKind::Double:
    case ParamKind::Integer: line += "  range " + rangeText(param); break;
    case ParamKind::Choice:
    case ParamKind::StringChoice: line += "  options " + optionList(param); break;
    default: break;
  }
  // The label is shown only when it differs from the name.
  if (!param.label.empty() && param.label != param.name) line += "  \"" + param.label + "\"";
  if (param.hidden) line += "  (hidden)";
  return line;
}

const ParamInfo* findParam(const std::vector<ParamInfo>& params, const std::string& name) {
  const auto found = std::find_if(params.begin(), params.end(), [&](const ParamInfo& p) { return p.name == name; });
  // The pointer points into params and is null when no name matches exactly, case included.
  return found == params.end() ? nullptr : &*found;
}

}  // namespace Vexa::Render
