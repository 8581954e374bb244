#include "RenderJob.h"

#include "DisplayPreview.h"
#include "ImageFiles.h"
#include "LookLutExport.h"
#include "OutputNames.h"
#include "PresetOptions.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "TestChart.h"
#include "TestScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <future>
#include <optional>

namespace Vexa::Render {
namespace {

constexpr const char* kBundleName = "vexa.ondrelle.1.5.ofx.bundle";
constexpr const char* kSystemPluginFolder = "/usr/OFX/Plugins";

void applyAssignments(const RenderOptions& options, IEffectSession& session) {
  // Every value is checked before any is set, so a typo in the last one costs no work.
  std::vector<std::pair<const ParamInfo*, ParamValue>> values;
  for (const auto& assignment : options.assignments) {
    const ParamInfo* param = findParam(session.params(), assignment.name);
    if (!param) throw usageError("unknown parameter \"" + assignment.name + "\" (--list-params lists them)");
    values.emplace_back(param, parseParamValue(*param, assignment.value));
  }
  for (const auto& [param, value] : values) session.setParam(*param, value);
}

void pressButtons(const RenderOptions& options, IEffectSession& session) {
  const auto& buttons = session.buttons();
  for (const auto& name : options.presses)
    if (std::none_of(buttons.begin(), buttons.end(), [&](const ButtonInfo& b) { return b.name == name; }))
      throw usageError("unknown push button \"" + name + "\" (--list-params lists them)");
  for (const auto& name : options.presses) session.pressButton(name);
}

struct FramePlan {
  FrameRange frames;
  bool isRange = false;
  double singleTime = 0.0;
};

// A single render takes its frame number, for a '#' or %d in the output name, from the time.
FramePlan planFrames(const RenderOptions& options) {
  if (options.frames) return {*options.frames, true, 0.0};
  const double time = options.time.value_or(0.0);
  const int frame = static_cast<int>(std::clamp(std::round(time), -1e9, 1e9));
  return {{frame, frame}, false, time};
}

// An input name with a frame pattern is a sequence: each frame reads its own file.
bool inputIsSequence(const RenderOptions& options) {
  return !options.inputIsBuiltin() && hasFramePattern(options.input);
}

RgbaImage loadSource(const RenderOptions& options, int frame) {
  if (options.inputIsChart()) return makeTestChart();
  if (options.inputIsScene()) return makeTestScene();
  return readImage(frameFileName(options.input, frame, false));
}

}  // namespace

void IEffectSession::pressButton(const std::string& name) {
  throw pluginError("this session cannot press push button " + name);
}

std::string defaultBundlePath() {
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // The build tree keeps the executable in <build>/tools/ondrelle-render/ and the bundle in <build>/.
  if (!error) candidates.push_back(executable.parent_path().parent_path().parent_path() / kBundleName);
  candidates.push_back(std::filesystem::path(kSystemPluginFolder) / kBundleName);
  std::string looked;
  for (const auto& candidate : candidates) {
    if (std::filesystem::is_directory(candidate, error)) return candidate.string();
    looked += (looked.empty() ? "" : ", ") + ("\"" + candidate.string() + "\"");
  }
  throw fileError("plug-in bundle not found (looked for " + looked + "); build it or give --bundle DIR");
}

void runRenderJob(const RenderOptions& options, const SessionFactory& openSession, const JobStreams& streams) {
  // The cheap file check first: a missing input should not wait for a bundle to load.
  const FramePlan plan = planFrames(options);
  refuseCollidingNames(options, plan.frames.first, plan.isRange);
  std::optional<RgbaImage> source;
  if (options.output) source = loadSource(options, plan.frames.first);

  const std::string bundle = options.bundle ? *options.bundle : defaultBundlePath();
  HostSettings host;
  if (options.hostName) host.hostName = *options.hostName;
  host.filmLight = options.filmLight;
  host.background = options.background;
  host.restoredTexts = presetRestoredTexts(options);
  const std::unique_ptr<IEffectSession> session = openSession(bundle, host);

  if (options.listParams) {
    for (const auto& param : session->params()) streams.out << describeParam(param) << '\n';
    for (const auto& button : session->buttons())
      streams.out << button.name << "  push button  \"" << button.label << "\"\n";
  }
  applyPresetOptions(options, *session);
  if (options.listPresets) listPresets(*session, streams.out);
  applyAssignments(options, *session);
  pressButtons(options, *session);
  if (options.exportPreset) {
    exportPresetTo(*options.exportPreset, *session);
    if (!options.quiet) streams.err << "ondrelle-render: wrote preset " << *options.exportPreset << '\n';
  }
  if (options.exportLut) {
    exportLookLut(*session, *options.exportLut, options.lutSize);
    if (!options.quiet) streams.err << "ondrelle-render: exported the look to " << *options.exportLut << '\n';
  }
  if (!options.output) return;

  ProgressBar progress(streams.err, plan.frames.count(),
                       plan.isRange && streams.errIsTerminal && !options.quiet);
  useAllCoresForImageFiles();
  const std::string compression = options.compression.value_or(kDefaultExrCompression);
  const bool sequence = inputIsSequence(options);
  int done = 0;
  std::string firstName, lastName;
  // Frames flow through three stages at once: while one frame renders, the next one's source is
  // read and the last one's result written, each on a thread of its own. Failures still surface
  // in frame order, and no frame is counted before its file is whole.
  std::future<RgbaImage> nextSource;
  std::future<void> lastWrite;
  std::string writingName;
  const auto finishWrite = [&] {
    if (!lastWrite.valid()) return;
    lastWrite.get();
    if (done++ == 0) firstName = writingName;
    lastName = writingName;
    progress.update(done, writingName);
  };
  for (int frame = plan.frames.first; frame <= plan.frames.last; ++frame) {
    const std::string outputName = frameFileName(*options.output, frame, plan.isRange);
    // Names of later frames may meet where the first frame's did not ("a.exr" in and "a.#.exr" out).
    refuseCollidingNames(options, frame, plan.isRange);
    progress.update(done, outputName);
    const double time = plan.isRange ? static_cast<double>(frame) : plan.singleTime;
    std::optional<RgbaImage> result;
    try {
      if (sequence && frame != plan.frames.first) source = nextSource.get();
      if (sequence && frame < plan.frames.last)
        nextSource = std::async(std::launch::async, [&options, frame] { return loadSource(options, frame + 1); });
      result = session->render(*source, time);
    } catch (...) {
      finishWrite();  // the last frame's own failure, if any, comes first
      throw;
    }
    finishWrite();
    std::optional<std::string> previewName;
    if (options.preview) previewName = frameFileName(*options.preview, frame, plan.isRange);
    writingName = outputName;
    lastWrite = std::async(std::launch::async,
                           [image = std::move(*result), outputName, previewName, &compression] {
                             writeImage(outputName, image, SampleFormat::Float, true, compression);
                             if (previewName) writeDisplayPreview(*previewName, image);
                           });
  }
  finishWrite();
  progress.finish();
  if (options.quiet) return;
  if (done == 1)
    streams.err << "ondrelle-render: wrote " << firstName << '\n';
  else
    streams.err << "ondrelle-render: wrote " << done << " frames, " << firstName << " to " << lastName << '\n';
}

}  // namespace Vexa::Render
