// The executable end to end: exit codes and messages as a script or render farm sees them.
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using ::testing::HasSubstr;

namespace {

ProgramResult render(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  return runProgram(ONDRELLE_RENDER_EXE, arguments, folder / "run");
}

TEST(CommandLine, ExitCodesNameTheFault) {
  ScratchFolder folder("cli");
  std::ofstream(folder / "junk.tif") << "not an image";
  std::filesystem::create_directories(folder / "empty.ofx.bundle");
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--out"}, 2, "--out needs a value"},
      {{"--out", folder / "x.exr", "--frames", "9-1"}, 2, "\"9-1\""},
      {{"--in", folder / "missing.exr", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3,
       folder / "missing.exr"},
      {{"--in", folder / "junk.tif", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3, folder / "junk.tif"},
      {{"--out", folder / "x.exr", "--bundle", folder / "absent.ofx.bundle"}, 3, folder / "absent.ofx.bundle"},
      {{"--out", folder / "x.exr", "--bundle", folder / "empty.ofx.bundle"}, 3, folder / "empty.ofx.bundle"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = render(folder, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.named));
  }
}

TEST(CommandLine, HelpPrintsUsageAndSucceeds) {
  ScratchFolder folder("help");
  const ProgramResult result = render(folder, {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(result.out, HasSubstr("usage: ondrelle-render"));
}

}  // namespace
