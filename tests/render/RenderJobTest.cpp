// The job's own order of work, with a recording stand-in for the plug-in session.
#include "RenderError.h"
#include "FrameRange.h"
#include "ImageFiles.h"
#include "RenderJob.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace Vexa::Render;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Shared log that outlives each session, so a test can still read it after runRenderJob has
// returned; each RecordingSession and the factory in JobFixture::run write into the same instance.
struct Recording {
  int sessionsOpened = 0;
  HostSettings host;
  std::vector<std::string> setNames;  // and "press:" + button, in order
  std::vector<double> renderTimes;
};

// Every setParam and pressButton goes into one list, so the order of values and presses can be
// checked together. render returns its source unchanged, so an output file holds exactly the
// pixels of the input it was paired with.
class RecordingSession final : public IEffectSession {
public:
  explicit RecordingSession(Recording& recording) : m_recording(recording) {
    // Two parameters: a double "gain" with default 1 and range 0 to 10, and a choice "mode" of
    // Soft or Hard; the listing test expects exactly these lines.
    m_params = {{"gain", ParamKind::Double, "Gain", 1.0, 0.0, 10.0, {}},
                {"mode", ParamKind::Choice, "", 0, {}, {}, {{"Soft", ""}, {"Hard", ""}}}};
  }
  const std::vector<ParamInfo>& params() const override { return m_params; }
  const std::vector<ButtonInfo>& buttons() const override { return m_buttons; }
  void pressButton(const std::string& name) override { m_recording.setNames.push_back("press:" + name); }
  void setParam(const ParamInfo& param, const ParamValue&) override { m_recording.setNames.push_back(param.name); }
  RgbaImage render(const RgbaImage& source, double time) override {
    m_recording.renderTimes.push_back(time);
    return source;
  }

private:
  Recording& m_recording;
  std::vector<ParamInfo> m_params;
  // The only push button, so any other name given to --press is unknown.
  std::vector<ButtonInfo> m_buttons{{"show_user_log", "Open User Log Folder"}};
};

struct JobFixture : ::testing::Test {
  ScratchFolder folder{"job"};
  Recording recording;
  std::ostringstream out, err;

  // The factory ignores the bundle path, counts each open and keeps the host settings of the last
  // one. out and err are not cleared between calls, so a second run in one test appends to the
  // first run's text.
  void run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--bundle", "any.ofx.bundle"});
    const SessionFactory open = [this](const std::string&, const HostSettings& host) {
      ++recording.sessionsOpened;
      recording.host = host;
      return std::make_unique<RecordingSession>(recording);
    };
    runRenderJob(parseArguments(arguments), open, {out, err, false});
  }
};

TEST_F(JobFixture, ChecksEveryValueBeforeSettingAny) {
  // "Medium" is not a choice of mode, while gain=2 is valid; an empty setNames shows that gain was
  // not set before mode was refused.
  EXPECT_THROW(run({"--out", folder / "x.exr", "--set", "gain=2", "--set", "mode=Medium"}), RenderError);
  EXPECT_TRUE(recording.setNames.empty());
  EXPECT_TRUE(recording.renderTimes.empty());
}

TEST_F(JobFixture, MissingInputFailsBeforeThePluginLoads) {
  // No session was opened, so the input file is checked before the factory is called.
  EXPECT_THROW(run({"--in", folder / "missing.exr", "--out", folder / "x.exr"}), RenderError);
  EXPECT_EQ(recording.sessionsOpened, 0);
}

TEST_F(JobFixture, RendersTheAskedTimesWithTheHostSettings) {
  run({"--out", folder / "a.exr", "--time", "12.5", "--host-name", "Baselight", "--filmlight", "--background"});
  EXPECT_THAT(recording.renderTimes, ElementsAre(12.5));
  EXPECT_EQ(recording.host.hostName, "Baselight");
  EXPECT_TRUE(recording.host.filmLight && recording.host.background);
  EXPECT_THAT(err.str(), HasSubstr("wrote " + folder / "a.exr"));

  // renderTimes still holds 12.5 from the first run. "-1-1" is read as frames -1 to 1, giving
  // renders at -1, 0 and 1, and "hard" matches the choice "Hard". Frame -1 of b.exr is expected as
  // b.-001.exr, with the sign inside the padded number.
  run({"--out", folder / "b.exr", "--frames", "-1-1", "--set", "mode=hard", "--quiet"});
  EXPECT_THAT(recording.renderTimes, ElementsAre(12.5, -1.0, 0.0, 1.0));
  EXPECT_THAT(recording.setNames, ElementsAre("mode"));
  EXPECT_TRUE(std::filesystem::exists(folder / "b.-001.exr"));
}

// Reading ahead and writing behind must still pair each frame with its own source, write every
// frame rendered before a failure, and report the failure of the frame it belongs to.
TEST_F(JobFixture, SequencesPairEachFrameWithItsOwnSourceAndStopAtAMissingOne) {
  const std::string input = folder / "in.####.exr", output = folder / "out.####.exr";
  // Frame 4 is left out on purpose. Every sample of frame N equals N, so any output sample tells
  // which source it came from.
  for (int frame : {1, 2, 3, 5}) {
    RgbaImage image(3, 2);
    std::fill(image.pixels.begin(), image.pixels.end(), static_cast<float>(frame));
    writeImage(frameFileName(input, frame, true), image, SampleFormat::Float);
  }
  // The session returns its source, so the first sample of output frame N must be N; a shifted
  // pairing would show up as N±1.
  run({"--in", input, "--out", output, "--frames", "1-3"});
  for (int frame = 1; frame <= 3; ++frame)
    EXPECT_EQ(readImage(frameFileName(output, frame, true)).pixels[0], static_cast<float>(frame)) << frame;

  try {
    // Range 2-5 renders frames 2 and 3 before it reaches the missing frame 4.
    run({"--in", input, "--out", folder / "again.####.exr", "--frames", "2-5"});
    FAIL() << "frame 4 has no source";
  } catch (const RenderError& error) {
    EXPECT_THAT(error.what(), HasSubstr(frameFileName(input, 4, true)));
  }
  // Frame 3 was rendered before the failure, so it must be on disk; frame 4 must not exist.
  EXPECT_TRUE(std::filesystem::exists(frameFileName(folder / "again.####.exr", 3, true)));
  EXPECT_FALSE(std::filesystem::exists(frameFileName(folder / "again.####.exr", 4, true)));
}

TEST_F(JobFixture, ListingAloneRendersNothing) {
  // With no --out and no --in, only the listing is written to out.
  run({"--list-params"});
  EXPECT_EQ(out.str(), "gain  double  default 1  range [0, 10]  \"Gain\"\n"
                       "mode  choice  default 0 (Soft)  options 0 \"Soft\", 1 \"Hard\"\n"
                       "show_user_log  push button  \"Open User Log Folder\"\n");
  EXPECT_TRUE(recording.renderTimes.empty());
}

TEST_F(JobFixture, ButtonsArePressedAfterTheValuesWithoutARender) {
  // Both values and presses are logged in the order the job applies them: the value comes first
  // even though a press precedes it on the command line, and the repeated press is kept.
  run({"--press", "show_user_log", "--set", "gain=2", "--press", "show_user_log"});
  EXPECT_THAT(recording.setNames, ElementsAre("gain", "press:show_user_log", "press:show_user_log"));
  EXPECT_TRUE(recording.renderTimes.empty());

  recording.setNames.clear();
  // The unknown button follows a valid one, and nothing is pressed, so every button name is
  // checked before the first press.
  EXPECT_THROW(run({"--press", "show_user_log", "--press", "export_lut"}), RenderError);
  EXPECT_TRUE(recording.setNames.empty()); // an unknown button presses none
}

}  // namespace
