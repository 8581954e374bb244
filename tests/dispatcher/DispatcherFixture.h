// A fresh stand-in runtime, a fresh dispatcher and a user log in a temporary file for each test,
// with the modal messages it would show collected instead of shown.
#pragma once

#include "OndrelleDispatcher_Cuda.h"

#include "Errors/FatalErrorPresenter.h"
#include "Log/LogStream.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <string>
#include <vector>

namespace dispatcher_test {

// One message the dispatcher or the fatal-error presenter would have shown, kept for the test to
// check.
struct ShownMessage {
    std::string title;
    std::string text;
};

// Every module off, the given i/o colour space.
inline Vexa::OndrelleModulesSettings lookOff(int cmsChoice = 0)
{
    // Value-initialising the settings zeroes every field, which turns every module off.
    Vexa::OndrelleModulesSettings s{};
    s.colorManagement.cmsChoices = cmsChoice;
    return s;
}

// The contrast module on with its parameters at their defaults.
inline Vexa::OndrelleModulesSettings contrastDefaults(int cmsChoice = 0)
{
    Vexa::OndrelleModulesSettings s = lookOff(cmsChoice);
    // The values are positional, so their order has to follow ContrastSettings' fields.
    s.contrast = Vexa::ContrastSettings{true, 1.0f, 0.99375f, 1.0f, 0.99375f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    return s;
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ondrelle_standin::hooks::resetAll();
        // The process id and test name keep each test's log file apart from those of other tests
        // and other test processes.
        m_logPath = std::filesystem::temp_directory_path() /
                    ("dispatcher-test-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
        ASSERT_TRUE(Vexa::LogStream::process().open(m_logPath.string()));
        // Fatal errors are collected here, apart from the dispatcher's own messages, so a test can
        // count the dialogs the fatal path would show.
        Vexa::setFatalErrorPresenter([this](std::string_view title, std::string_view text) {
            fatalMessages.push_back({std::string(title), std::string(text)});
        });
        dispatcher.emplace([this](std::string_view title, std::string_view text) {
            messages.push_back({std::string(title), std::string(text)});
        });
    }

    void TearDown() override
    {
        // The dispatcher goes first because it logs while being destroyed, and those lines have to
        // reach the log before it is closed.
        dispatcher.reset();
        Vexa::setFatalErrorPresenter({});
        Vexa::LogStream::process().close();
        std::filesystem::remove(m_logPath);
        ondrelle_standin::hooks::resetAll();
    }

    std::string logText() const
    {
        std::ifstream in(m_logPath);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Counts non-overlapping matches, since each search resumes just after the previous match.
    static size_t occurrences(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
            ++count;
        return count;
    }

    // ensureDevice and clearDevice as the instance calls them before each render.
    void prepare(double estimate = 0.0, const Vexa::AllowanceLookup& allowance = {})
    {
        // A test can pass its own estimate and allowance lookup; by default the estimate is 0 and
        // no lookup is given.
        dispatcher->ensureDevice(0);
        dispatcher->clearDevice(0, estimate, allowance);
    }

    // An optional so that each test builds a fresh dispatcher and can destroy it early to read
    // what it logs at destruction.
    std::optional<Vexa::OndrelleDispatcher> dispatcher;
    std::vector<ShownMessage> messages;
    std::vector<ShownMessage> fatalMessages;

private:
    std::filesystem::path m_logPath;
};

// A host image pair in (stand-in) device memory: the source and an output filled with a marker
// value, so that a render that leaves it untouched shows.
class Frame {
public:
    // The pixel count is worked out in size_t before the multiply. Source pixels past those given
    // take the fill value, and extra given pixels are ignored. The output starts as -7 everywhere,
    // so a pass-through or a real render shows up in it.
    Frame(int width, int height, const std::vector<float4>& source)
        : m_width(width), m_height(height), m_count(static_cast<size_t>(width) * static_cast<size_t>(height))
    {
        // EXPECT rather than ASSERT, because a constructor cannot return early from the test.
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&m_source), m_count * sizeof(float4)), cudaSuccess);
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&m_output), m_count * sizeof(float4)), cudaSuccess);
        std::vector<float4> filled(m_count, make_float4(0.25f, 0.5f, 0.75f, 1.0f));
        for (size_t i = 0; i < source.size() && i < m_count; ++i)
            filled[i] = source[i];
        cudaMemcpy(m_source, filled.data(), m_count * sizeof(float4), cudaMemcpyHostToDevice);
        const std::vector<float4> marker(m_count, make_float4(-7.0f, -7.0f, -7.0f, -7.0f));
        cudaMemcpy(m_output, marker.data(), m_count * sizeof(float4), cudaMemcpyHostToDevice);
    }
    ~Frame()
    {
        cudaFree(m_source);
        cudaFree(m_output);
    }
    // Copying is deleted because each Frame frees its two device pointers, and a copy would free
    // them a second time.
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The order follows FrameBuffers: width, height, source, then output.
    Vexa::FrameBuffers buffers() const { return {m_width, m_height, m_source, m_output}; }
    std::vector<float4> source() const { return download(m_source); }
    std::vector<float4> output() const { return download(m_output); }

private:
    // Copies the whole image back to the host.
    std::vector<float4> download(const float4* from) const
    {
        std::vector<float4> values(m_count);
        cudaMemcpy(values.data(), from, m_count * sizeof(float4), cudaMemcpyDeviceToHost);
        return values;
    }

    int m_width;
    int m_height;
    size_t m_count;
    float4* m_source = nullptr;
    float4* m_output = nullptr;
};

// Compares exactly, channel by channel; vectors of different sizes are never the same.
inline bool samePixels(const std::vector<float4>& a, const std::vector<float4>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z || a[i].w != b[i].w)
            return false;
    return true;
}

} // namespace dispatcher_test
