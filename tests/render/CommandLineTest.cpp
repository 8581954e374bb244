// The executable end to end: exit codes and messages as a script or render farm sees them.
#include "RunProgram.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

// Runs the built render executable with the given arguments and passes folder/"run" as
// runProgram's third argument.
ProgramResult render(const ScratchFolder& folder, const std::vector<std::string>& arguments) {
  return runProgram(ONDRELLE_RENDER_EXE, arguments, folder / "run");
}

// In this table, exit code 2 marks a usage fault found in the arguments and 3 a fault with a file
// or bundle. The expected text is usually the offending path or value.
TEST(CommandLine, ExitCodesNameTheFault) {
  ScratchFolder folder("cli");
  std::ofstream(folder / "junk.tif") << "not an image";
  std::filesystem::create_directories(folder / "empty.ofx.bundle");
  std::ofstream(folder / "in.exr") << "the input";
  // A named pipe: opening it for reading would block until a writer appears, so the program has to
  // refuse it before reading.
  ASSERT_EQ(::mkfifo((folder / "fifo.exr").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string named;
  };
  // "./x.exr" must still be seen as the same file as "x.exr". The pattern "in.####.exr" with
  // frames 1-1 expands to in.0001.exr, which is the input. --export-lut must be checked against
  // --out, --preview, the input and --export-preset alike.
  const std::vector<Case> cases = {
      {{"--out"}, 2, "--out needs a value"},
      {{"--out", folder / "x.exr", "--frames", "9-1"}, 2, "\"9-1\""},
      {{"--in", folder / "missing.exr", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3,
       folder / "missing.exr"},
      {{"--in", folder / "junk.tif", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3, folder / "junk.tif"},
      {{"--out", folder / "x.exr", "--bundle", folder / "absent.ofx.bundle"}, 3, folder / "absent.ofx.bundle"},
      {{"--out", folder / "x.exr", "--bundle", folder / "empty.ofx.bundle"}, 3, folder / "empty.ofx.bundle"},
      // Inputs that would block or never end in a reader.
      {{"--in", "/dev/zero", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3, "not a regular file"},
      {{"--in", folder / "fifo.exr", "--out", folder / "x.exr", "--bundle", FIXTURE_BUNDLE}, 3, "not a regular file"},
      // Outputs that would replace each other or the input.
      {{"--out", folder / "x.exr", "--preview", folder / "./x.exr", "--bundle", FIXTURE_BUNDLE}, 2,
       "--out and --preview name the same file"},
      {{"--in", folder / "in.exr", "--out", folder / "x.exr", "--preview", folder / "in.exr", "--bundle",
        FIXTURE_BUNDLE},
       2, "would overwrite the input"},
      {{"--in", folder / "in.0001.exr", "--out", folder / "in.####.exr", "--frames", "1-1", "--bundle",
        FIXTURE_BUNDLE},
       2, "would overwrite the input"},
      {{"--in", folder / "in.exr", "--export-lut", folder / "in.exr", "--bundle", FIXTURE_BUNDLE}, 2,
       "--export-lut \"" + (folder / "in.exr") + "\" would overwrite the input"},
      {{"--out", folder / "x.cube", "--export-lut", folder / "x.cube", "--bundle", FIXTURE_BUNDLE}, 2,
       "--out and --export-lut name the same file"},
      {{"--export-lut", folder / "look.xml", "--export-preset", folder / "look.xml", "--bundle", FIXTURE_BUNDLE}, 2,
       "--export-lut and --export-preset name the same file"},
  };
  // Runs every case in the same folder. Printing stderr on a wrong code shows what the program
  // actually reported.
  for (const auto& c : cases) {
    const ProgramResult result = render(folder, c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_THAT(result.err, HasSubstr(c.named));
  }
  // After all the cases, including those that named the input as an output, the input must still
  // hold its original bytes.
  std::ifstream input(folder / "in.exr");
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(input)), {}), "the input");
}

// A full disk: the image or the preview cannot be written whole, so the run fails with exit 3
// and leaves no file. The disk is a tmpfs of one page mounted in a private mount namespace.
TEST(CommandLine, AFullDiskFailsTheRunAndLeavesNoFile) {
  // The tiny tmpfs is mounted on this folder inside the namespace.
  ScratchFolder folder("fulldisk");
  const std::string disk = folder / "disk";
  std::filesystem::create_directories(disk);
  // unshare comes from util-linux. -r maps the current user to root in a new user namespace, and
  // -m gives a private mount namespace, so the mount needs no real root and disappears with the
  // process.
  const std::string unshare = "/usr/bin/unshare";
  // Mounts the tiny disk, runs the rest of the arguments, lists what is left on the disk.
  const std::string script =
      "mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 99; d=$1; shift; \"$@\"; rc=$?; ls -A \"$d\"; exit $rc";
  // In sh -c, the word after the script becomes $0 ("sh") and disk becomes $1. After shift, "$@"
  // is the executable and its arguments, so the script runs the program on the mounted disk.
  const auto onFullDisk = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"-rm", "sh", "-c", script, "sh", disk, ONDRELLE_RENDER_EXE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runProgram(unshare, all, folder / "run");
  };
  // The --help probe proves the whole chain works. If the mount fails, the script exits 99, so any
  // nonzero exit means this environment cannot run the test.
  if (!std::filesystem::exists(unshare) || onFullDisk({"--help"}).exitCode != 0)
    GTEST_SKIP() << "this user may not mount a small tmpfs in a private namespace: the full-disk test is skipped";

  // The image, the preview and a frame sequence each target the full disk in turn. In the second
  // case only the preview is on the disk.
  const std::vector<std::vector<std::string>> cases = {
      {"--out", disk + "/frame.exr"},
      {"--out", folder / "frame.exr", "--preview", disk + "/preview.png"},
      // Frames written by the writer thread while the next one renders.
      {"--out", disk + "/frame.####.exr", "--frames", "1-3"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--bundle", FIXTURE_BUNDLE});
    const ProgramResult result = onFullDisk(all);
    EXPECT_EQ(result.exitCode, 3) << result.err;
    // The message must name a path on the disk together with the system's ENOSPC text.
    EXPECT_THAT(result.err, HasSubstr("cannot write \"" + disk + "/"));
    EXPECT_THAT(result.err, HasSubstr("No space left on device"));
    // The script's final ls -A writes any leftover entry to the same stdout as the program, so
    // empty output means no partial or temporary file was left and the program printed nothing
    // there.
    EXPECT_EQ(result.out, "") << "left on the full disk";
  }
}

// Sets an environment variable for the life of the object (the program inherits it).
class Environment {
public:
  // Remembers any earlier value so the destructor can put it back. Overwrite flag 1 replaces an
  // existing value.
  Environment(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  // Restores the earlier value, or removes the variable if it did not exist, so later tests see
  // the environment they started with.
  ~Environment() { m_old ? (void)::setenv(m_name, m_old->c_str(), 1) : (void)::unsetenv(m_name); }

private:
  // Kept as a pointer, so the name must outlive the object. The string literals used here do.
  const char* m_name;
  std::optional<std::string> m_old;
};

// A fake xdg-open, found first on PATH, records its arguments in a file named "opened" beside
// itself. XDG_DATA_HOME points into the scratch folder, so the expected log folder is known.
TEST(CommandLine, PressOpensTheUserLogFolderThroughTheDesktop) {
  ScratchFolder folder("press");
  std::filesystem::create_directories(folder / "bin");
  const std::string opener = folder / "bin/xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened\"\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const Environment data("XDG_DATA_HOME", folder / "data");
  // The fake bin folder comes first so that it wins over any real xdg-open in /usr/bin.
  const Environment path("PATH", folder / "bin" + ":/usr/bin:/bin");

  const ProgramResult list = runProgram(ONDRELLE_RENDER_EXE, {"--bundle", PLUGIN_BUNDLE, "--list-params"}, folder / "list");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  // The listing must show the button with its kind and label before the test presses it.
  EXPECT_THAT(list.out, HasSubstr("show_user_log  push button  \"Open User Log Folder\"\n"));

  const ProgramResult press = runProgram(ONDRELLE_RENDER_EXE, {"--bundle", PLUGIN_BUNDLE, "--press", "show_user_log"},
                                         folder / "press");
  EXPECT_EQ(press.exitCode, 0) << press.err;
  std::ifstream opened(folder / "bin/opened");
  std::string line;
  std::getline(opened, line);
  // The first argument handed to the opener must be the log folder under XDG_DATA_HOME.
  EXPECT_EQ(line, folder / "data/Vexa/Ondrelle15/log");
}

// --help prints usage to stdout and exits 0, unlike the usage errors, which exit 2.
TEST(CommandLine, HelpPrintsUsageAndSucceeds) {
  ScratchFolder folder("help");
  const ProgramResult result = render(folder, {"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_THAT(result.out, HasSubstr("usage: ondrelle-render"));
}

}  // namespace
