// The executable end to end: exit codes and messages as a script or render farm sees them.
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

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

// Sets an environment variable for the life of the object (the program inherits it).
class Environment {
public:
  Environment(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() { m_old ? (void)::setenv(m_name, m_old->c_str(), 1) : (void)::unsetenv(m_name); }

private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(CommandLine, PressOpensTheUserLogFolderThroughTheDesktop) {
  ScratchFolder folder("press");
  std::filesystem::create_directories(folder / "bin");
  const std::string opener = folder / "bin/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const Environment data("XDG_DATA_HOME", folder / "data");
  const Environment path("PATH", folder / "bin" + ":/usr/bin:/bin");

  const ProgramResult list = runProgram(ONDRELLE_RENDER_EXE, {"--bundle", PLUGIN_BUNDLE, "--list-params"}, folder / "list");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("show_user_log  push button  \"Open User Log Folder\"\n"));

  const ProgramResult press = runProgram(ONDRELLE_RENDER_EXE, {"--bundle", PLUGIN_BUNDLE, "--press", "show_user_log"},
                                         folder / "press");
  EXPECT_EQ(press.exitCode, 0) << press.err;
  std::ifstream opened(folder / "bin/opened");
  std::string line;
  std::getline(opened, line);
  EXPECT_EQ(line, folder / "data/Vexa/Ondrelle15/log");
}

TEST(CommandLine, HelpPrintsUsageAndSucceeds) {
  ScratchFolder folder("help");
  const ProgramResult result = render(folder, {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(result.out, HasSubstr("usage: ondrelle-render"));
}

}  // namespace
