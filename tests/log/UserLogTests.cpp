/*
 * Exercises UserLog against a real scratch folder. Opening creates the host's log, archives the
 * previous run's log under a time stamp, and prunes this host's archives to the ten newest;
 * closing writes a final line. The free logMessage writes to the open log and is dropped when none
 * is open. Further tests cover many writer threads, hostile host names, links planted at the log
 * path and a refused user folder.
 */
#include "Log/LogMessage.h"
#include "Log/UserFolder.h"
#include "Log/UserLog.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Vexa {
namespace {

namespace fs = std::filesystem;

// Splits on '\n' with getline, so a final line end adds no empty element.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Lists only the names of direct entries, sorted by the set, without recursing into subfolders.
std::set<std::string> fileNamesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A user data folder in a scratch folder, found through XDG_DATA_HOME.
class UserLogTest : public ::testing::Test {
protected:
    // prepareUserFolder reads the environment through the lambda, which answers only
    // XDG_DATA_HOME, and with the scratch path, so nothing outside the scratch folder is touched.
    // The name and the numbers 1 and 5 together form the folder name checked in the first test.
    UserLogTest()
    {
        const std::string dataHome = m_scratch.str();
        m_userFolder = prepareUserFolder("Ondrelle", 1, 5, [dataHome](std::string_view name) {
            return name == "XDG_DATA_HOME" ? std::optional<std::string>(dataHome) : std::nullopt;
        });
        m_identity.hostName = "DaVinciResolve";
        m_identity.hostLabel = "DaVinci Resolve";
    }

    // This is the fixed path of the log folder below the scratch data home, matching what
    // prepareUserFolder created.
    fs::path logFolder() const { return m_scratch.path() / "Vexa/Ondrelle15/log"; }

    // Archive names of this host, oldest first, with the given stamps.
    void plantArchives(const std::vector<std::string>& stamps)
    {
        // Each planted archive holds its own stamp as text. The stamps fall in year 01, so they
        // are older than anything archived during the test.
        for (const auto& stamp : stamps)
            Testing::writeWholeFile(logFolder() / ("Vexa_Ondrelle15_DaVinciResolve_" + stamp + ".log"), stamp);
    }

    Testing::ScratchFolder m_scratch;
    std::string m_userFolder;
    UserLogIdentity m_identity;
};

TEST_F(UserLogTest, FirstRunCreatesFoldersHeaderAndClosingLine)
{
    // The returned user folder ends with a slash and, on creation, gets config, log and presets
    // subfolders.
    ASSERT_EQ(m_userFolder, m_scratch.str() + "/Vexa/Ondrelle15/");
    EXPECT_EQ(fileNamesIn(m_userFolder), (std::set<std::string>{"config", "log", "presets"}));

    UserLog log;
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    EXPECT_EQ(log.currentLogPath(), (logFolder() / "Vexa_Ondrelle15_DaVinciResolve.log").string());
    logMessage("Another plugin dialog is already open.", LogLevel::warning);
    log.logMessageWithValue("GPU memory free (MB): ", -12, LogLevel::info);
    log.close();
    // This message is written after close, so it must not appear; the last line checked below is
    // the closing one.
    logMessage("after close");

    const auto lines = linesOf(Testing::readWholeFile(log.currentLogPath()));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(66, '='));
    EXPECT_EQ(lines[1], "\t\tOndrelle - Logging started");
    EXPECT_EQ(lines[3], "> Plugin Version\t\t: 1.5.2");
    // The header's closing rule is followed by the start line, then the two messages without time
    // stamps, then the closing line.
    EXPECT_EQ(lines[lines.size() - 5], std::string(66, '='));
    EXPECT_EQ(lines[lines.size() - 4], "[info] Logging start");
    EXPECT_EQ(lines[lines.size() - 3], "[warning] Another plugin dialog is already open.");
    EXPECT_EQ(lines[lines.size() - 2], "[info] GPU memory free (MB): -12");
    EXPECT_EQ(lines.back(), "[info] Turning off the lights.");
    EXPECT_EQ(fileNamesIn(logFolder()), std::set<std::string>{"Vexa_Ondrelle15_DaVinciResolve.log"})
        << "a first run archives nothing";
}

TEST_F(UserLogTest, StartUpKeepsTheTenNewestArchivesAndForeignNames)
{
    // Eleven archives, one more than the limit of ten, with stamps one day apart.
    plantArchives({"010101-000000", "010102-000000", "010103-000000", "010104-000000", "010105-000000",
                   "010106-000000", "010107-000000", "010108-000000", "010109-000000", "010110-000000",
                   "010111-000000"});
    // These names only resemble archives and must be kept: a non-stamp suffix, a stamp with too
    // few digits, another host's archive, and an unrelated file.
    const std::set<std::string> foreign = {"Vexa_Ondrelle15_DaVinciResolve_old.log",
                                           "Vexa_Ondrelle15_DaVinciResolve_0101-000000.log",
                                           "Vexa_Ondrelle15_Nuke_010101-000000.log", "notes.txt"};
    for (const auto& name : foreign)
        Testing::writeWholeFile(logFolder() / name, "keep");

    UserLog log;
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    auto names = fileNamesIn(logFolder());
    EXPECT_FALSE(names.count("Vexa_Ondrelle15_DaVinciResolve_010101-000000.log")) << "the oldest goes";
    EXPECT_TRUE(names.count("Vexa_Ondrelle15_DaVinciResolve_010102-000000.log"));
    // The expected count is ten archives, the four foreign files and the new current log.
    EXPECT_EQ(names.size(), 10 + foreign.size() + 1);
    for (const auto& name : foreign)
        EXPECT_TRUE(names.count(name)) << name;
    log.close();

    // The next start archives this log and drops the next oldest to stay at ten.
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    log.close();
    names = fileNamesIn(logFolder());
    EXPECT_FALSE(names.count("Vexa_Ondrelle15_DaVinciResolve_010102-000000.log"));
    EXPECT_EQ(names.size(), 10 + foreign.size() + 1);
    int archivedRuns = 0;
    // Planted archives and one foreign name begin with "_01". Any other archive of this host that
    // holds the closing line must therefore come from the first run.
    for (const auto& name : names)
        if (name.starts_with("Vexa_Ondrelle15_DaVinciResolve_") && !name.starts_with("Vexa_Ondrelle15_DaVinciResolve_01"))
            archivedRuns += Testing::readWholeFile(logFolder() / name).find("Turning off the lights.") != std::string::npos;
    EXPECT_EQ(archivedRuns, 1);
}

TEST_F(UserLogTest, AnArchiveThatCannotBeDeletedIsLoggedAndPruningGoesOn)
{
    // Eleven file archives plus the stuck folder make twelve, two over the limit, so both the
    // oldest file and the folder are due for removal.
    plantArchives({"010101-000000", "010103-000000", "010104-000000", "010105-000000", "010106-000000",
                   "010107-000000", "010108-000000", "010109-000000", "010110-000000", "010111-000000",
                   "010112-000000"});
    // Second oldest: a folder with content, which a file deletion cannot remove.
    const fs::path stuck = logFolder() / "Vexa_Ondrelle15_DaVinciResolve_010102-000000.log";
    fs::create_directory(stuck);
    Testing::writeWholeFile(stuck / "inside", "x");

    UserLog log;
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    log.close();
    // The folder survives and is reported by exactly one error line in the new log, yet the oldest
    // file is still removed.
    EXPECT_TRUE(fs::exists(stuck));
    EXPECT_FALSE(fs::exists(logFolder() / "Vexa_Ondrelle15_DaVinciResolve_010101-000000.log"));
    const auto lines = linesOf(Testing::readWholeFile(log.currentLogPath()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[error] Failed to delete old log files"), 1);
}

TEST_F(UserLogTest, RestartsWithinOneSecondKeepEveryPreviousLog)
{
    UserLog log;
    // Three quick runs each archive the previous run's log, so two archives may share one second
    // and still need distinct names.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(log.open(m_userFolder, m_identity));
        logMessage("run " + std::to_string(run));
        log.close();
    }
    std::set<std::string> runsFound;
    for (const auto& name : fileNamesIn(logFolder())) {
        const std::string text = Testing::readWholeFile(logFolder() / name);
        for (int run = 0; run < 3; ++run)
            if (text.find("[info] run " + std::to_string(run) + "\n") != std::string::npos)
                runsFound.insert(name + ":" + std::to_string(run));
    }
    // Runs 0 and 1 must be found in archives and run 2 in the current log, making three files in
    // all.
    EXPECT_EQ(runsFound.size(), 3u) << "an archive of the same second must not be replaced";
    EXPECT_EQ(fileNamesIn(logFolder()).size(), 3u);
}

TEST_F(UserLogTest, HostileHostNameStaysInsideTheLogFolder)
{
    // This is the same hostile name as in the naming tests, now against a real folder, where the
    // "../" parts must not climb out of the log folder.
    m_identity.hostName = "../../x y/\xC3\xA9";
    m_identity.processRole = "../r";
    UserLog log;
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    log.close();
    EXPECT_EQ(log.currentLogPath(), (logFolder() / "Vexa_Ondrelle15_.._.._x_y___.._r_.log").string());
    EXPECT_EQ(fileNamesIn(logFolder()), std::set<std::string>{"Vexa_Ondrelle15_.._.._x_y___.._r_.log"});
    // The scratch root holds only the top data folder, so nothing was created beside it.
    EXPECT_EQ(fileNamesIn(m_scratch.path()), std::set<std::string>{"Vexa"});
}

TEST_F(UserLogTest, LinesFromManyThreadsStayWhole)
{
    UserLog log;
    ASSERT_TRUE(log.open(m_userFolder, m_identity));
    // Four threads of 300 lines give 1200 lines, each padded with 200 characters so that a torn
    // write would be likely to show.
    constexpr int threads = 4;
    constexpr int linesPerThread = 300;
    const std::string padding(200, 'p');
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < linesPerThread; ++i)
                logMessage("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + padding,
                           LogLevel::error, true);
        });
    for (auto& writer : writers)
        writer.join();
    log.close();

    std::set<std::string> seen;
    for (const auto& line : linesOf(Testing::readWholeFile(log.currentLogPath()))) {
        if (!line.starts_with("[error] "))
            continue;
        // "[error] YYYY-MM-DD HH:MM:SS.mmm: thread T line N ppp..."
        ASSERT_EQ(line.substr(8 + 23, 2), ": ") << line;
        const std::string message = line.substr(8 + 25);
        ASSERT_TRUE(message.ends_with(" " + padding)) << line;
        // A line broken by another thread's write would fail the suffix check or show up twice.
        EXPECT_TRUE(seen.insert(message).second) << "duplicated: " << line;
    }
    // All 1200 distinct lines must have arrived.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * linesPerThread));
}

// A link planted at the log's path, dangling or pointing at a file of the user's, is refused
// with one line on standard error; neither it nor what it points to is touched.
TEST_F(UserLogTest, ALinkAtTheLogPathIsRefusedAndItsTargetLeftAlone)
{
    const fs::path current = logFolder() / "Vexa_Ondrelle15_DaVinciResolve.log";
    const fs::path precious = m_scratch.path() / "thesis.txt";
    Testing::writeWholeFile(precious, "years of work");
    // The first pass links to an existing user file; the second uses a dangling link whose target
    // would be created if the log followed it.
    for (const fs::path& target : {precious, m_scratch.path() / "created-through-link"}) {
        // Removes the link left by the previous pass before planting the next one.
        fs::remove(current);
        fs::create_symlink(target, current);
        ::testing::internal::CaptureStderr();
        UserLog log;
        // open refuses the link and returns false, so the following logMessage and close have no
        // log to write to.
        EXPECT_FALSE(log.open(m_userFolder, m_identity));
        logMessage("dropped");
        log.close();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(linesOf(said).size(), 1u) << said;
        EXPECT_NE(said.find("symbolic link"), std::string::npos) << said;
        EXPECT_TRUE(fs::is_symlink(current));
        // Only the link remains in the log folder: it is neither archived, replaced nor written
        // through.
        EXPECT_EQ(fileNamesIn(logFolder()).size(), 1u) << "the link is not archived either";
    }
    EXPECT_EQ(Testing::readWholeFile(precious), "years of work");
    EXPECT_FALSE(fs::exists(m_scratch.path() / "created-through-link"));
}

// The only test that reaches the once-per-process notice.
TEST(UserLogWithoutUserFolder, WritesNoFileAndSaysSoOnce)
{
    // The scratch folder is made current so that a relative home would resolve inside it, where
    // any stray file would show.
    Testing::ScratchFolder workingFolder;
    const fs::path previous = fs::current_path();
    fs::current_path(workingFolder.path());
    const auto relativeHome = [](std::string_view name) {
        return name == "HOME" ? std::optional<std::string>("relative/home") : std::nullopt;
    };

    ::testing::internal::CaptureStderr();
    // A relative HOME is refused: prepareUserFolder returns an empty string and creates nothing.
    const std::string userFolder = prepareUserFolder("Ondrelle", 1, 5, relativeHome);
    UserLog log;
    const bool opened = log.open(userFolder, UserLogIdentity{});
    logMessage("nowhere to go");
    log.close();
    // The second prepare call checks that the notice is not repeated.
    prepareUserFolder("Ondrelle", 1, 5, relativeHome);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The previous working folder is restored before the checks run.
    fs::current_path(previous);

    EXPECT_EQ(userFolder, "");
    EXPECT_FALSE(opened);
    EXPECT_TRUE(fs::is_empty(workingFolder.path()));
    // Exactly one stderr line is expected, although the folder was refused twice and a message was
    // dropped.
    EXPECT_EQ(linesOf(said).size(), 1u) << said;
    EXPECT_NE(said.find("user log"), std::string::npos) << said;
}

} // namespace
} // namespace Vexa
