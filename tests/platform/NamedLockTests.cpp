/*
 * Checks `NamedLock`, a cross-object lock backed by a `.lock` file in a folder. Two objects with
 * the same name exclude each other until `unlock`, and `lockFor` waits up to a timeout. A folder
 * that cannot be used, or a symlink at the lock path, gives `unavailable`. `lockFolder` picks
 * `XDG_RUNTIME_DIR` when it is set, and the system temp folder otherwise.
 */
#include "Platform/NamedLock.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace Vexa::Platform {
namespace {

using namespace std::chrono_literals;
using Result = NamedLock::Result;

TEST(NamedLock, OneHolderAtATimeAcrossObjects)
{
    Testing::ScratchFolder scratch;
    NamedLock first("Global\\Vexa_Dialog_Mutex", scratch.str());
    NamedLock second("Global\\Vexa_Dialog_Mutex", scratch.str());
    NamedLock other("Another_Mutex", scratch.str());

    // The name goes through the same byte mapping as `safeFileName`: the backslash becomes `_`,
    // and `.lock` is appended inside the given folder.
    EXPECT_EQ(first.lockFilePath(), scratch.str() + "/Global_Vexa_Dialog_Mutex.lock");
    ASSERT_EQ(first.tryLock(), Result::acquired);
    EXPECT_EQ(second.tryLock(), Result::busy);
    // With the holder never letting go, the timed wait runs out after 30 ms and reports busy
    // rather than failing.
    EXPECT_EQ(second.lockFor(30ms), Result::busy);
    EXPECT_EQ(other.tryLock(), Result::acquired) << "different names do not exclude each other";

    first.unlock();
    // Only after `first` unlocks can another object with the same name acquire it.
    EXPECT_EQ(second.tryLock(), Result::acquired);
}

TEST(NamedLock, WaitingLockIsGrantedWhenTheHolderLetsGo)
{
    Testing::ScratchFolder scratch;
    NamedLock holder("wait", scratch.str());
    ASSERT_EQ(holder.tryLock(), Result::acquired);
    std::thread releaser([&] {
        // The sleep makes the waiter almost certainly block first, so the test exercises waking
        // up, not an uncontended acquire.
        std::this_thread::sleep_for(50ms);
        holder.unlock();
    });
    NamedLock waiter("wait", scratch.str());
    // The 60 s is only an upper bound; the call should return soon after the release, about 50 ms
    // in.
    EXPECT_EQ(waiter.lockFor(60s), Result::acquired);
    releaser.join();
}

TEST(NamedLock, UnusableFolderAndPlantedLinkAreUnavailable)
{
    Testing::ScratchFolder scratch;
    NamedLock missingFolder("x", scratch.str() + "/does/not/exist");
    EXPECT_EQ(missingFolder.tryLock(), Result::unavailable);

    // The link points at a path that does not exist yet, so any follow-through would create
    // `target`.
    std::filesystem::create_symlink(scratch.path() / "target", scratch.path() / "planted.lock");
    NamedLock planted("planted", scratch.str());
    EXPECT_EQ(planted.tryLock(), Result::unavailable);
    EXPECT_FALSE(std::filesystem::exists(scratch.path() / "target")) << "the link must not be followed";
}

TEST(NamedLock, UsesTheRuntimeFolderWhenThereIsOne)
{
    Testing::ScratchFolder scratch;
    {
        // The inner scope restores the variable before the second override reads the same name, so
        // the two overrides do not interleave.
        Testing::EnvironmentOverride runtime("XDG_RUNTIME_DIR", scratch.str());
        EXPECT_EQ(lockFolder(), scratch.str());
    }
    // `nullopt` unsets the variable for the rest of the test, forcing the temp-folder fallback.
    Testing::EnvironmentOverride runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(lockFolder(), std::filesystem::temp_directory_path().string());
}

} // namespace
} // namespace Vexa::Platform
