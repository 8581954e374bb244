#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Vexa::Render {

// The parameter kinds a value can be given for on the command line.
enum class ParamKind { Double, Integer, Boolean, Choice, StringChoice, String };

struct ChoiceOption {
  std::string label;
  std::string key;  // the option's enum string; empty when the host gave none
};

// A choice holds its option index (int), a string choice its option key (string).
using ParamValue = std::variant<double, int, bool, std::string>;

// What the renderer knows of one plug-in parameter, gathered from the plug-in's description.
struct ParamInfo {
  std::string name;
  ParamKind kind = ParamKind::Double;
  std::string label;
  ParamValue defaultValue;
  std::optional<double> minimum;  // the hard range; numbers outside it are refused
  std::optional<double> maximum;
  std::vector<ChoiceOption> options;
  bool hidden = false;  // not shown to users by hosts; still settable
};

const char* kindName(ParamKind kind);

// Parses text as a value of the parameter: numbers in the C locale, booleans as
// true/false/1/0/yes/no/on/off, choices by index or by option label or key. Throws a usage
// error naming the parameter and the value.
ParamValue parseParamValue(const ParamInfo& param, const std::string& text);

// The value as the command line would write it ("1.3", "true", "2 (Filmic)", "\"text\"").
std::string formatParamValue(const ParamInfo& param, const ParamValue& value);

// One line of --list-params: name, type, default and range or options.
std::string describeParam(const ParamInfo& param);

const ParamInfo* findParam(const std::vector<ParamInfo>& params, const std::string& name);

}  // namespace Vexa::Render
