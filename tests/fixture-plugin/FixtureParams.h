#pragma once
// Names the fixture plug-in and its tests share.

namespace fixture {

inline constexpr const char* kPluginId = "vexa.ondrelle.fixture";
inline constexpr const char* kLogEnvironment = "ONDRELLE_FIXTURE_LOG";

inline constexpr const char* kGain = "gain";              // double, default 1: output = source × gain^steps
inline constexpr const char* kSteps = "steps";            // integer 1..4, default 1
inline constexpr const char* kClamp = "clamp";            // boolean: clamp colour to [0, 1]
inline constexpr const char* kMode = "mode";              // choice: "Gain", "Pass through" (identity)
inline constexpr const char* kLook = "look";              // string choice: "neutral", "warm"
inline constexpr const char* kNote = "note";              // string the plug-in writes back
inline constexpr const char* kFailureKind = "failure_kind";  // integer: what kThrow throws
inline constexpr const char* kPress = "press";            // button: edit block, message, note
inline constexpr const char* kThrow = "throw";            // button: throws per kFailureKind
inline constexpr const char* kProbe = "probe";            // button: property errors into kNote
inline constexpr const char* kGroup = "group_main";
inline constexpr const char* kPage = "page_main";

// Failure kinds, in the order the throw button's integer selects them.
enum class Failure { RuntimeError, BadAlloc, SuiteUnsupported, HostInadequate, UnknownProperty, NonStandard };

// Windows wider than this ask for more GPU memory than the default grant.
inline constexpr int kWideWindow = 1000;
inline constexpr double kWideRequirement = 536870912.0;
inline constexpr double kNarrowRequirement = 1048576.0;

}  // namespace fixture
