// The GL render thread's job protocol, with a stand-in context where the protocol is all that
// matters and the real headless one where the thread's own resources are.
#include "GLRenderThread.h"

#include "GLTestSupport.h"
#include "OffscreenGL/OffscreenContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using colorvolume_test::LoggedTest;
using Vexa::GLRenderThread;
using Clock = std::chrono::steady_clock;

// Factory handed to the render thread: it builds a real headless context and throws away the
// failure text, so these tests learn that no context could be had only from running() being false,
// and then skip.
std::unique_ptr<Vexa::OffscreenGL::OffscreenContext> headlessContext()
{
    std::string failure;
    return Vexa::OffscreenGL::OffscreenContext::create(failure);
}

// Factory that always fails, so a thread built with it cannot make its context and must end at
// once.
std::unique_ptr<Vexa::OffscreenGL::OffscreenContext> noContext()
{
    return nullptr;
}

// Reads the calling thread's own name. On Linux a thread name holds at most 15 characters plus the
// terminator, so the zeroed 32-byte buffer always has room, and it stays empty if the call fails.
std::string currentThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// Empty fixture; it exists for the per-test log file that logText() reads back.
class GLRenderThreadTest : public LoggedTest {};

TEST_F(GLRenderThreadTest, JobsRunOnTheNamedThreadAndPostReturnsAfterThem)
{
    GLRenderThread thread(0, headlessContext);
    if (!thread.running())
        GTEST_SKIP() << "no headless OpenGL context here";
    std::thread::id jobThread;
    std::string name;
    bool hasStream = false;
    EXPECT_TRUE(thread.post([&] {
        // The sleep makes the job finish well after post was called, so a post that returned early
        // would leave jobThread at its default id and fail the first check below.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        jobThread = std::this_thread::get_id();
        name = currentThreadName();
        hasStream = thread.stream() != nullptr;
    }));
    EXPECT_NE(jobThread, std::thread::id()) << "post must return only once the job has run";
    EXPECT_NE(jobThread, std::this_thread::get_id());
    EXPECT_EQ(name, "Vexa_GLRenderTh");
    EXPECT_TRUE(hasStream);
    // The staging buffer is reserved from inside a job, on the render thread; reading its capacity
    // afterwards relies on post having waited for that job.
    EXPECT_TRUE(thread.post([&] { EXPECT_TRUE(thread.stagingBuffer().reserve(1024)); }));
    EXPECT_GE(thread.stagingBuffer().capacity(), 1024u);
}

// Several render threads posting at once: each job runs alone and each poster returns after
// its own job.
TEST_F(GLRenderThreadTest, ConcurrentPostersEachWaitForTheirOwnJob)
{
    GLRenderThread thread(0, headlessContext);
    if (!thread.running())
        GTEST_SKIP() << "no headless OpenGL context here";
    // inside counts the jobs running at this moment. A job that finds it non-zero on entry has
    // overlapped another and is counted in overlaps.
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::vector<int> done(8, 0);
    std::vector<std::thread> posters;
    for (int p = 0; p < 8; ++p)
        posters.emplace_back([&, p] {
            for (int j = 0; j < 20; ++j) {
                // ran is local to this poster's loop iteration, so finding it set after post shows
                // that post waited for this poster's own job, not just for some job.
                int ran = 0;
                EXPECT_TRUE(thread.post([&] {
                    if (inside.fetch_add(1) != 0)
                        ++overlaps;
                    ran = 1;
                    inside.fetch_sub(1);
                }));
                EXPECT_EQ(ran, 1) << "a poster returned before its job ran";
                // Each poster writes only its own slot, so done needs no lock; every slot must
                // reach 20.
                done[static_cast<size_t>(p)] += ran;
            }
        });
    for (std::thread& t : posters)
        t.join();
    EXPECT_EQ(overlaps.load(), 0);
    for (int count : done)
        EXPECT_EQ(count, 20);
}

// A thread whose context cannot be made ends at once; a thread that has been stopped takes no
// more jobs. Either way a post comes back at once, without running the job.
TEST_F(GLRenderThreadTest, PostToAnEndedThreadReturnsAtOnce)
{
    GLRenderThread neverStarted(0, noContext);
    EXPECT_FALSE(neverStarted.running());

    GLRenderThread stopped(0, headlessContext);
    // The test runs with or without a headless context. With one, the thread is running and stop
    // must run its last job; without one, the thread never ran and the job is skipped.
    const bool hadContext = stopped.running();
    bool lastJobRan = false;
    stopped.stop([&] { lastJobRan = true; });
    EXPECT_EQ(lastJobRan, hadContext) << "stop runs its last job on a running thread";
    EXPECT_FALSE(stopped.running());

    // Both threads have ended, so post must return false without running the job. The one-second
    // bound catches a post that waits on a thread that will never serve it.
    for (GLRenderThread* thread : {&neverStarted, &stopped}) {
        bool ran = false;
        const auto start = Clock::now();
        EXPECT_FALSE(thread->post([&] { ran = true; }));
        EXPECT_FALSE(ran);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    }
}

TEST_F(GLRenderThreadTest, AJobThatThrowsIsLoggedAndTheThreadGoesOn)
{
    GLRenderThread thread(0, headlessContext);
    if (!thread.running())
        GTEST_SKIP() << "no headless OpenGL context here";
    // post still reports true for a job that throws: the job did run, and its exception is logged
    // instead of reaching the poster.
    EXPECT_TRUE(thread.post([] { throw std::runtime_error("viewer broke"); }));
    bool ran = false;
    EXPECT_TRUE(thread.post([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_NE(logText().find("viewer broke"), std::string::npos);
}

TEST_F(GLRenderThreadTest, TheThreadCannotStopOrPostToItself)
{
    GLRenderThread thread(0, headlessContext);
    if (!thread.running())
        GTEST_SKIP() << "no headless OpenGL context here";
    bool innerPosted = true;
    // Inside a job on the render thread, the thread posts to itself and then stops itself. The
    // post must be refused, and the stop must only log, leaving the thread running.
    EXPECT_TRUE(thread.post([&] {
        innerPosted = thread.post([] {});
        thread.stop();
    }));
    EXPECT_FALSE(innerPosted);
    EXPECT_TRUE(thread.running()) << "a refused self-stop leaves the thread serving";
    EXPECT_NE(logText().find("cannot stop and join itself"), std::string::npos);
}

} // namespace
