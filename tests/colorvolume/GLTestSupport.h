// Pieces shared by the tests that draw: a user log in a temporary file, the headless context the
// viewer uses (the tests skip, saying why, where none can be had) and the GL render thread's count.
#pragma once

#include "Log/LogStream.h"
#include "OffscreenGL/OffscreenContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace colorvolume_test {

class LoggedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_logPath = std::filesystem::temp_directory_path() /
                    ("colorvolume-test-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        ASSERT_TRUE(Vexa::LogStream::process().open(m_logPath.string()));
    }

    void TearDown() override
    {
        Vexa::LogStream::process().close();
        std::filesystem::remove(m_logPath);
    }

    std::string logText() const
    {
        std::ifstream in(m_logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_logPath;
};

// A headless context current on the calling thread, or a skip naming the reason.
#define COLORVOLUME_REQUIRE_CONTEXT(context)                                                          \
    std::string contextFailure_;                                                                      \
    std::unique_ptr<Vexa::OffscreenGL::OffscreenContext> context =                                   \
        Vexa::OffscreenGL::OffscreenContext::create(contextFailure_);                                \
    if (!context)                                                                                     \
    GTEST_SKIP() << "no headless OpenGL context here: " << contextFailure_

inline bool headlessContextAvailable()
{
    std::string failure;
    return Vexa::OffscreenGL::OffscreenContext::create(failure) != nullptr;
}

// The GL render threads of this process, found by the name the viewer gives its thread.
inline int glThreadsAlive()
{
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "Vexa_GLRenderTh";
    }
    return count;
}

} // namespace colorvolume_test
