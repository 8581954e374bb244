/*
 * Checks, before a frame is written, that no two outputs of the run name one file and that none of
 * them names the frame's input, throwing a usage error that names the options involved. Output
 * names come from frameFileName, so the check is made for each frame separately.
 */
#include "OutputNames.h"

#include "FrameRange.h"
#include "RenderError.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace Vexa::Render {
namespace {

bool nameTheSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code errorA, errorB;
  // weakly_canonical resolves the existing part of the path and keeps the rest as written, so an
  // output that does not exist yet still compares by its normalised absolute name; on an error the
  // test falls through to the hard-link check.
  const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a), errorA);
  const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b), errorB);
  if (!errorA && !errorB && resolvedA == resolvedB) return true;
  // Two names of one file (a hard link); false when either does not exist yet.
  std::error_code ignored;
  return fs::equivalent(a, b, ignored);
}

}  // namespace

void refuseCollidingNames(const RenderOptions& options, int frame, bool isRange) {
  // Every file the run writes, in the order of the error messages.
  std::vector<std::pair<std::string, std::string>> written;
  if (options.output) written.emplace_back("--out", frameFileName(*options.output, frame, isRange));
  // The preview is listed only together with --out.
  if (options.output && options.preview) written.emplace_back("--preview", frameFileName(*options.preview, frame, isRange));
  if (options.exportLut) written.emplace_back("--export-lut", *options.exportLut);
  if (options.exportPreset) written.emplace_back("--export-preset", *options.exportPreset);
  // Each pair is tested once, and the first colliding pair in list order is the one reported.
  for (std::size_t i = 0; i < written.size(); ++i)
    for (std::size_t j = i + 1; j < written.size(); ++j)
      if (nameTheSameFile(written[i].second, written[j].second))
        throw usageError(written[i].first + " and " + written[j].first + " name the same file \"" + written[i].second +
                         "\"");
  // The chart input is generated, so there is no input file to protect.
  if (options.inputIsChart()) return;
  // The input's name is formed with isRange false, whatever the run's own range.
  const std::string input = frameFileName(options.input, frame, false);
  for (const auto& [option, name] : written)
    if (nameTheSameFile(name, input))
      throw usageError(option + " \"" + name + "\" would overwrite the input \"" + input + "\"");
}

}  // namespace Vexa::Render
