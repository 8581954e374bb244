/*
 * Turns command-line arguments into RenderOptions. Each option is one table row holding its name,
 * whether it takes a value, and how that value is stored. parseArguments accepts both "--name
 * value" and "--name=value" and applies the rules in the order given. A repeated option therefore
 * overwrites the earlier one, except --set and --press, which accumulate. Values are parsed as
 * they are met, so a bad number, LUT size or compression fails at once. checkCombination then
 * checks the options together, and every problem is a usage error.
 */
#include "Options.h"

#include "LookLutExport.h"
#include "RenderError.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>

namespace Vexa::Render {
namespace {

// from_chars must consume the whole text and give a finite number. "1.5" passes, but "1.5s",
// "inf", "nan" and "" are refused. A leading '+' or space is refused as well, since from_chars
// does not accept them.
double parseTime(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
    throw usageError("bad time \"" + text + "\" for --time: expected a number");
  return value;
}

// OpenEXR's compressions by the names OpenImageIO gives them.
std::string parseCompression(const std::string& text) {
  // A match returns the text unchanged, and matching is case-sensitive. The list of names built in
  // the loop is used only for the error, which reads "none, rle, zips, ...".
  static const char* const kNames[] = {"none", "rle", "zips", "zip", "piz", "pxr24", "b44", "b44a", "dwaa", "dwab"};
  std::string known;
  for (const char* name : kNames) {
    if (text == name) return text;
    known += known.empty() ? name : std::string(", ") + name;
  }
  throw usageError("unknown compression \"" + text + "\" for --compression (one of " + known + ")");
}

// Only the text from the last dot on counts, compared without regard to case. "out.EXR" is EXR and
// "out.exr.png" is not. "a.b/out" gives ".b/out", which is not EXR.
bool namesExrFile(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".exr";
}

// The text must be a whole number that lutSizeOption knows: "65" passes, while "64" and "65.0" do
// not, since the '.' is left unconsumed.
int parseLutSize(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || !lutSizeOption(value))
    throw usageError("bad LUT size \"" + text + "\" for --lut-size: expected 17, 32, 33, 65 or 128");
  return value;
}

// The name is everything before the first '=' and the value is everything after it. The value may
// hold '=' or be empty: "a=b=c" gives a and "b=c", and "a=" gives a and "". A leading '=' leaves
// no name, so it is refused.
ParamAssignment parseAssignment(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0)
    throw usageError("bad --set \"" + text + "\": expected NAME=VALUE");
  return {text.substr(0, equals), text.substr(equals + 1)};
}

// Rules with takesValue false are applied with an empty string, which their apply ignores.
struct OptionRule {
  std::string_view name;
  bool takesValue;
  std::function<void(RenderOptions&, const std::string&)> apply;
};

// One row per option keeps parsing, and room for options still to come, in one place.
const std::vector<OptionRule>& optionTable() {
  // The table is built once, on first use. findOption returns pointers into it, which stay valid
  // because the table is const and static.
  static const std::vector<OptionRule> table = {
      {"--bundle", true, [](RenderOptions& o, const std::string& v) { o.bundle = v; }},
      {"--in", true, [](RenderOptions& o, const std::string& v) { o.input = v; }},
      {"--out", true, [](RenderOptions& o, const std::string& v) { o.output = v; }},
      {"--set", true,
       [](RenderOptions& o, const std::string& v) { o.assignments.push_back(parseAssignment(v)); }},
      {"--press", true, [](RenderOptions& o, const std::string& v) { o.presses.push_back(v); }},
      {"--time", true, [](RenderOptions& o, const std::string& v) { o.time = parseTime(v); }},
      {"--frames", true, [](RenderOptions& o, const std::string& v) { o.frames = parseFrameRange(v); }},
      {"--preview", true, [](RenderOptions& o, const std::string& v) { o.preview = v; }},
      {"--export-lut", true, [](RenderOptions& o, const std::string& v) { o.exportLut = v; }},
      {"--lut-size", true, [](RenderOptions& o, const std::string& v) { o.lutSize = parseLutSize(v); }},
      {"--host-name", true, [](RenderOptions& o, const std::string& v) { o.hostName = v; }},
      {"--compression", true, [](RenderOptions& o, const std::string& v) { o.compression = parseCompression(v); }},
      {"--preset", true, [](RenderOptions& o, const std::string& v) { o.preset = v; }},
      {"--drt", true,
       [](RenderOptions& o, const std::string& v) {
         // drtGiven records that --drt appeared on the command line, which the value in drt alone
         // does not show.
         o.drt = v;
         o.drtGiven = true;
       }},
      {"--export-preset", true, [](RenderOptions& o, const std::string& v) { o.exportPreset = v; }},
      {"--list-presets", false, [](RenderOptions& o, const std::string&) { o.listPresets = true; }},
      {"--list-params", false, [](RenderOptions& o, const std::string&) { o.listParams = true; }},
      {"--filmlight", false, [](RenderOptions& o, const std::string&) { o.filmLight = true; }},
      {"--background", false, [](RenderOptions& o, const std::string&) { o.background = true; }},
      {"--quiet", false, [](RenderOptions& o, const std::string&) { o.quiet = true; }},
      {"--help", false, [](RenderOptions& o, const std::string&) { o.help = true; }},
      {"-h", false, [](RenderOptions& o, const std::string&) { o.help = true; }},
  };
  return table;
}

// Names must match exactly, case included; there are no abbreviations.
const OptionRule* findOption(std::string_view name) {
  for (const auto& rule : optionTable())
    if (rule.name == name) return &rule;
  return nullptr;
}

void checkCombination(const RenderOptions& options) {
  // --help skips every check, so it works alongside any other options, even conflicting ones.
  if (options.help) return;
  if (options.time && options.frames)
    throw usageError("--time and --frames cannot be used together");
  // The run needs an output unless one of these other actions gives it something to do.
  if (!options.listParams && !options.listPresets && !options.exportPreset && options.presses.empty() &&
      !options.output && !options.exportLut)
    throw usageError(
        "--out FILE is required (unless --list-params, --list-presets, --export-preset, --export-lut or --press "
        "is given)");
  if (options.lutSize && !options.exportLut) throw usageError("--lut-size needs --export-lut FILE");
  if (options.preset && options.preset->empty()) throw usageError("--preset needs a preset name or a file");
  // This is checked whether or not --drt was given, so an empty value such as "--drt=" fails here.
  if (options.drt.empty()) throw usageError("--drt needs a flavour (--list-presets --drt KEY shows its presets)");
  // A file choice is answered with the name on one line of the dialogs' script.
  for (const auto& [option, name] : {std::pair{"--export-lut", &options.exportLut},
                                     std::pair{"--export-preset", &options.exportPreset}})
    if (*name && (*name)->find_first_of("\r\n") != std::string::npos)
      throw usageError(std::string(option) + ": a file name with a line break cannot be used");
  // Each file option refuses an empty name, such as "--out=".
  for (const auto* name : {&options.output, &options.preview, &options.exportLut, &options.exportPreset})
    if (*name && (*name)->empty()) throw usageError("empty file name");
  if (options.input.empty()) throw usageError("--in needs a file name or builtin:chart");
  // A prefix test: a name starting with "builtin:" must also be one that inputIsBuiltin accepts.
  if (options.input.rfind("builtin:", 0) == 0 && !options.inputIsBuiltin())
    throw usageError("unknown built-in image \"" + options.input +
                     "\" for --in (builtin:chart and builtin:scene exist)");
  // This is only checked when --out is given, so --compression with only --export-lut passes.
  if (options.compression && options.output && !namesExrFile(*options.output))
    throw usageError("--compression applies to EXR output only");
}

}  // namespace

RenderOptions parseArguments(const std::vector<std::string>& arguments) {
  RenderOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const std::size_t equals = argument.find('=');
    // Only arguments starting with "--" split at '='. "-h=x" is looked up whole and so is unknown.
    // "--set=a=b" yields the name --set and the value "a=b".
    const bool inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    const std::string name = inlineValue ? argument.substr(0, equals) : argument;
    const OptionRule* rule = findOption(name);
    if (!rule) {
      // An argument that is empty or does not start with '-' counts as stray; anything else is an
      // unknown option.
      if (argument.empty() || argument[0] != '-') throw usageError("unexpected argument \"" + argument + "\"");
      throw usageError("unknown option \"" + name + "\"");
    }
    if (!rule->takesValue) {
      if (inlineValue) throw usageError("option " + name + " takes no value");
      rule->apply(options, {});
      continue;
    }
    if (inlineValue) {
      rule->apply(options, argument.substr(equals + 1));
    } else {
      if (i + 1 >= arguments.size()) throw usageError("option " + name + " needs a value");
      // The next argument is taken as the value whatever it looks like, so "--out --quiet" names
      // the output "--quiet".
      rule->apply(options, arguments[++i]);
    }
  }
  // The combination checks run once, after every argument is applied, so the order of options does
  // not affect them.
  checkCombination(options);
  return options;
}

std::string usageText() {
  return "usage: ondrelle-render [--bundle DIR] [--in FILE | --in builtin:chart] --out FILE\n"
         "                       [--preset NAME|FILE] [--drt KEY] [--set NAME=VALUE]...\n"
         "                       [--press NAME]... [--time T | --frames A-B] [--preview FILE.png]\n"
         "                       [--export-preset FILE.xml] [--list-presets] [--list-params]\n"
         "                       [--export-lut FILE [--lut-size N]] [--compression NAME]\n"
         "                       [--host-name NAME] [--filmlight] [--background] [--quiet]\n"
         "\n"
         "  --bundle DIR      OpenFX bundle (default: the build's vexa.ondrelle.1.5.ofx.bundle,\n"
         "                    else /usr/OFX/Plugins/vexa.ondrelle.1.5.ofx.bundle)\n"
         "  --in FILE         EXR, TIFF, PNG, PFM... (RGB gets alpha 1); default builtin:chart,\n"
         "                    a 1920x1080 ACEScct test chart; builtin:scene, a 1920x1080\n"
         "                    ACEScct synthetic scene (sky, foliage, skin); a '#' run or %04d in the name\n"
         "                    reads one file per frame\n"
         "  --out FILE        output image, four float channels where the format allows\n"
         "  --preset P        look preset: a name as --list-presets shows it (\"[VEXA] warm print\")\n"
         "                    or a preset file; --set values apply on top of it\n"
         "  --drt KEY         DRT flavour of the built-in presets: aces13, aces20 (default), rcm\n"
         "  --export-preset F write the look (--preset and --set) as a preset file; --out is\n"
         "                    optional with it\n"
         "  --list-presets    print the presets the plug-in offers for the DRT flavour\n"
         "  --set NAME=VALUE  parameter value: number, true/false, choice index or option name\n"
         "  --press NAME      press a push button after the --set values (--out optional);\n"
         "                    dialogs it opens take their answers from the file named by\n"
         "                    ONDRELLE_DIALOG_SCRIPT, else give their neutral result\n"
         "  --time T          render time (default 0)\n"
         "  --frames A-B      render frames A to B; the frame number replaces a '#' run or\n"
         "                    %04d in the output name, else goes before the extension\n"
         "                    (out.exr -> out.0001.exr); --preview names follow the same rule\n"
         "  --preview FILE    8-bit sRGB display preview of the ACEScct result\n"
         "  --compression NAME  EXR compression: none, rle, zips, zip, piz, pxr24, b44,\n"
         "                    b44a, dwaa or dwab (default none; the last five lose detail)\n"
         "  --export-lut FILE bake the look (at time 0) into a 3D LUT of the i/o colour space:\n"
         "                    .cube, or CLF for a .clf name; --out becomes optional\n"
         "  --lut-size N      lattice points per side: 17, 32, 33, 65 (default) or 128\n"
         "  --list-params     print every parameter with type, default and range, then the\n"
         "                    push buttons\n"
         "  --host-name NAME  host name the plug-in sees\n"
         "  --filmlight       behave as a FilmLight host\n"
         "  --background      behave as a background (render-only) host\n"
         "  --quiet           no progress or summary on stderr\n"
         "\n"
         "exit codes: 0 success, 2 usage error, 3 unreadable or unwritable file,\n"
         "            4 the plug-in refused or failed (a refused preset among them)\n";
}

}  // namespace Vexa::Render
