#pragma once

#include "FrameRange.h"

#include <optional>
#include <string>
#include <vector>

namespace Vexa::Render {

// "--in builtin:chart" (or no --in) renders the generated test chart; "--in builtin:scene" the
// generated photographic-looking scene.
inline constexpr const char* kBuiltinChart = "builtin:chart";
inline constexpr const char* kBuiltinScene = "builtin:scene";

// One "--set NAME=VALUE"; the value is parsed later against the parameter's type.
struct ParamAssignment {
  std::string name;
  std::string value;
};

struct RenderOptions {
  std::optional<std::string> bundle;
  std::string input = kBuiltinChart;
  std::optional<std::string> output;
  std::vector<ParamAssignment> assignments;
  std::vector<std::string> presses;  // push buttons, pressed in order after the --set values
  std::optional<double> time;
  std::optional<FrameRange> frames;
  std::optional<std::string> preview;
  std::optional<std::string> exportLut;  // .cube, or CLF for a ".clf" name
  std::optional<int> lutSize;
  std::optional<std::string> hostName;
  std::optional<std::string> compression;  // EXR compression; absent: the writer's default
  // A look preset: a display name as the plug-in lists it ("[VEXA] warm print") or a file.
  std::optional<std::string> preset;
  std::string drt = "aces20";  // the DRT flavour the built-in presets are listed for
  bool drtGiven = false;
  std::optional<std::string> exportPreset;
  bool listPresets = false;
  bool listParams = false;
  bool filmLight = false;
  bool background = false;
  bool quiet = false;
  bool help = false;

  bool inputIsChart() const { return input == kBuiltinChart; }
  bool inputIsScene() const { return input == kBuiltinScene; }
  bool inputIsBuiltin() const { return inputIsChart() || inputIsScene(); }
};

// Parses the arguments after the program name. Options take their value as the next argument
// or after '=' ("--out x.exr", "--out=x.exr"). Throws a usage error naming the argument at fault.
RenderOptions parseArguments(const std::vector<std::string>& arguments);

std::string usageText();

}  // namespace Vexa::Render
