#pragma once
// A module's parameters as one ordered table, used both to describe them to the host and to
// fetch them in each instance, so the two can never disagree.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Vexa {

enum class ParamKind : int {
    Double = 0,
    Integer = 1,
    Boolean = 2,
    String = 3,
    Choice = 4,
    StringChoice = 5,
};

struct ParamFlags {
    // Written into presets; a user edit marks the module's preset as modified.
    std::uint8_t inPreset = 0;
    // Editable only while the module is enabled.
    std::uint8_t followsEnable = 0;
    // Put back to its default by the module's reset button.
    std::uint8_t resetOnModuleReset = 0;
    // On the plug-in-level registry: a change runs the changed-parameter logic; 0 only renders.
    std::uint8_t evaluateOnChange = 0;
};

inline constexpr ParamFlags kAllParamFlags{1, 1, 1, 1};

// Alternatives in this order: double, integer, boolean, string (the value kinds' numbering).
using ParamDefault = std::variant<double, std::int32_t, bool, std::string>;

struct ParamDefinition {
    std::string name;
    ParamKind type = ParamKind::Double;
    std::string label;
    std::string hint;
    ParamDefault defaultValue = 0.0;
    double min = 0.0;
    double max = 1.0;
    std::vector<std::string> options;                              // choice
    std::vector<std::pair<std::string, std::string>> stringOptions; // string choice: key, label
    ParamFlags flags;
};

using ParamTable = std::vector<ParamDefinition>;

// Table entries for the two commonest kinds; flags default to every flag set.
ParamDefinition doubleDefinition(std::string name, std::string label, std::string hint, double value, double min,
                                 double max, ParamFlags flags = kAllParamFlags);
ParamDefinition booleanDefinition(std::string name, std::string label, std::string hint, bool value,
                                  ParamFlags flags = kAllParamFlags);

// The first record of that name; throws std::runtime_error "Param not found: " + name.
const ParamDefinition& findDefinition(const ParamTable& table, std::string_view name);

// Where and how one table entry is placed at describe time; unset fields take their defaults.
struct PlacementOptions {
    double increment = 0.001;
    std::optional<double> displayMin; // default: min
    std::optional<double> displayMax; // default: max
    std::optional<bool> animates;     // default: true for double and integer, else false
    bool secret = false;              // string parameters only
    bool enabled = true;
};

} // namespace Vexa
