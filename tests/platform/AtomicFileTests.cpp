/*
 * Exercises the atomic file writer and the no-follow openers on real files inside a throwaway
 * ScratchFolder. AtomicFileWriter is used in the order open, one or more writes, then commit,
 * which can be given the total byte count expected; writeFileAtomically does the same for a single
 * string. Tests read the target back whole and count the folder's entries, so a temporary file
 * left behind shows up as an extra entry. The last test forks a child that installs the
 * termination cleanup, starts a write and raises a signal, and the parent then checks that the
 * folder is empty.
 */
#include "Platform/AtomicFile.h"
#include "Platform/TemporaryFileCleanup.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Vexa::Platform::AtomicFileWriter;
using Vexa::Platform::openForAppendNoFollow;
using Vexa::Platform::openForWritingNoFollow;
using Vexa::Platform::writeFileAtomically;
using Vexa::Testing::ScratchFolder;
namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writePlain(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t entriesIn(const fs::path& folder)
{
    // Counts every entry, links and temporaries included, which lets the tests spot leftover
    // files.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, ReplacesTheTargetWholeAndLeavesNoDebris)
{
    ScratchFolder scratch;
    const fs::path target = scratch.path() / "look.xml";
    writePlain(target, "old");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(target.string(), "new contents", error)) << error;
    EXPECT_EQ(contentsOf(target), "new contents");
    // Only the target remains; no temporary file is left beside it.
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}

// Frame-sized contents go to the disk in whole blocks and the last partial block after them;
// appended after a small write, the position is between blocks and ordinary writes take it all.
TEST(AtomicFile, LargeContentsArriveWholeWhereverTheyStart)
{
    ScratchFolder scratch;
    // 17 MiB plus 4099 bytes is 17,829,891 bytes. That is an odd size, so the contents always end
    // in a partial block.
    std::string frame((std::size_t(17) << 20) + 4099, '\0');
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The first pass starts the frame at offset 0. The second starts it after the 6 bytes of
    // "header", so the frame begins between blocks.
    for (const std::string& before : {std::string(), std::string("header")}) {
        const fs::path target = scratch.path() / "frame.exr";
        AtomicFileWriter file(target.string());
        std::string error;
        // commit is given the expected total; in the second pass that is 6 + 17,829,891 + 4 =
        // 17,829,901 bytes.
        ASSERT_TRUE(file.open(error) && file.write(before, error) && file.write(frame, error) &&
                    file.write("tail", error) && file.commit(error, before.size() + frame.size() + 4))
            << error;
        // EXPECT_TRUE keeps a mismatch from printing both multi-megabyte strings.
        EXPECT_TRUE(contentsOf(target) == before + frame + "tail") << "after " << before.size() << " bytes";
    }
    EXPECT_EQ(entriesIn(scratch.path()), 1u);
}

TEST(AtomicFile, FailuresKeepTheOldFileAndLeaveNoDebris)
{
    ScratchFolder scratch;
    const fs::path target = scratch.path() / "look.cube";
    writePlain(target, "old");
    std::string error;

    // A writer that gave up before commit.
    {
        // The writer is destroyed without commit, so its temporary file must go and the target
        // must stay as it was.
        AtomicFileWriter file(target.string());
        ASSERT_TRUE(file.open(error)) << error;
        ASSERT_TRUE(file.write("half", error));
    }
    // A writer that wrote less than it should have (a silent short write).
    {
        AtomicFileWriter file(target.string());
        ASSERT_TRUE(file.open(error)) << error;
        ASSERT_TRUE(file.write("half", error));
        // Four bytes were written against 100 expected, so commit must refuse and report it.
        EXPECT_FALSE(file.commit(error, 100));
        EXPECT_NE(error.find("not written completely"), std::string::npos) << error;
    }
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_EQ(entriesIn(scratch.path()), 1u);

    EXPECT_FALSE(writeFileAtomically((scratch.path() / "missing" / "x.cube").string(), "x", error));
    EXPECT_FALSE(error.empty());
}

TEST(AtomicFile, TemporaryNamesAreShortEvenForLongTargets)
{
    ScratchFolder scratch;
    // A 249-character file name sits close to the usual 255-byte limit, so a temporary name built
    // by adding to the target's name would not fit.
    const fs::path target = scratch.path() / (std::string(245, 'a') + ".exr");
    AtomicFileWriter file(target.string());
    std::string error;
    ASSERT_TRUE(file.open(error)) << error;
    // The temporary name stays under 20 characters but keeps the target's .exr extension.
    EXPECT_LT(fs::path(file.temporaryPath()).filename().string().size(), 20u);
    EXPECT_EQ(fs::path(file.temporaryPath()).extension(), ".exr");
    ASSERT_TRUE(file.write("x", error));
    ASSERT_TRUE(file.commit(error)) << error;
    EXPECT_EQ(contentsOf(target), "x");
}

TEST(AtomicFile, SymbolicLinksAreNeverFollowed)
{
    ScratchFolder scratch;
    const fs::path victim = scratch.path() / "victim.txt";
    writePlain(victim, "precious");
    const fs::path link = scratch.path() / "link";
    const fs::path dangling = scratch.path() / "dangling";
    fs::create_symlink(victim, link);
    // This link points at a file that does not exist yet. Following it would create that file, and
    // the end of the test checks that it does not exist.
    fs::create_symlink(scratch.path() / "created-through-link", dangling);

    std::string error;
    EXPECT_FALSE(writeFileAtomically(link.string(), "overwritten", error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    // Both raw openers must refuse either kind of link, with a message naming it.
    for (const auto& open : {openForAppendNoFollow, openForWritingNoFollow}) {
        for (const fs::path& path : {link, dangling}) {
            error.clear();
            EXPECT_EQ(open(path.string(), error), -1) << path;
            EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
        }
    }

    EXPECT_EQ(contentsOf(victim), "precious");
    EXPECT_FALSE(fs::exists(scratch.path() / "created-through-link"));
    // The link itself must stay in place and not be replaced by a regular file.
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST(AtomicFile, AppendCreatesAndAppends)
{
    ScratchFolder scratch;
    const fs::path log = scratch.path() / "user.log";
    for (const char* line : {"one\n", "two\n"}) {
        std::string error;
        const int descriptor = openForAppendNoFollow(log.string(), error);
        ASSERT_GE(descriptor, 0) << error;
        // Each line is four bytes long. The second open must add after the first line, not
        // overwrite it.
        ASSERT_EQ(::write(descriptor, line, 4), 4);
        ::close(descriptor);
    }
    EXPECT_EQ(contentsOf(log), "one\ntwo\n");
    std::string error;
    EXPECT_EQ(openForAppendNoFollow(scratch.str(), error), -1); // a folder is not a log file
}

TEST(AtomicFile, WritingFromTheStartCreatesOrTruncatesRegularFilesOnly)
{
    ScratchFolder scratch;
    const fs::path log = scratch.path() / "user.log";
    for (const char* text : {"a longer first text\n", "second\n"}) {
        std::string error;
        const int descriptor = openForWritingNoFollow(log.string(), error);
        ASSERT_GE(descriptor, 0) << error;
        ASSERT_EQ(::write(descriptor, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
        ::close(descriptor);
        // The second, shorter text must replace the whole first one, so the file has to be
        // truncated when it is opened.
        EXPECT_EQ(contentsOf(log), text);
    }
    // A FIFO would block an ordinary open for writing until a reader came: refused at once.
    const fs::path fifo = scratch.path() / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& open : {openForAppendNoFollow, openForWritingNoFollow}) {
        std::string error;
        EXPECT_EQ(open(fifo.string(), error), -1);
        EXPECT_FALSE(error.empty());
    }
}

// A renderer stopped by its user or its farm while writing leaves no temporary file behind.
TEST(AtomicFile, TerminationSignalsRemoveTheTemporaryFile)
{
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        ScratchFolder scratch;
        const fs::path target = scratch.path() / "frame.exr";
        // The child does the interrupted write, so the signal ends only the child.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The cleanup is installed before the writer opens its temporary file.
            Vexa::Platform::removeTemporaryFilesOnTermination();
            AtomicFileWriter file(target.string());
            std::string error;
            // Exit status 10 marks a failed setup, distinct from the unreached 11.
            if (!file.open(error) || !file.write("half a frame", error))
                ::_exit(10);
            ::raise(signalNumber);
            ::_exit(11); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The child must have died from the signal itself, not through a normal exit.
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        // Zero entries means the target was never created and the temporary file was removed.
        EXPECT_EQ(entriesIn(scratch.path()), 0u) << strsignal(signalNumber);
    }
}

} // namespace
