// GPU error reporting: the exception's texts, the launch-check line and the fatal path.
#include "Dialogs/ModalMessage.h"
#include "GPU/Errors/CudaErrorCheck.h"
#include "GPU/Errors/CudaMemoryException.h"
#include "GPU/Errors/DeviceRecords.h"
#include "GPU/Errors/FatalGpuPath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// One row of the table below: an error code, the user message expected for it and the runtime
// string expected inside what().
struct CodeCase {
    int code;
    const char* userMessage;
    const char* runtimeString;
};

TEST(CudaMemoryException, MessagesByCode)
{
    const CodeCase cases[] = {
        {2, "Not enough GPU memory to process this image.", "out of memory"},
        {101, "Invalid GPU device.", "invalid device ordinal"},
        {701, "GPU kernel resources exhausted.", "too many resources requested for launch"},
        {1, "An unexpected GPU error occurred.", "invalid argument"},
    };
    // Code 1 has no message of its own and gets the generic one; only code 2 adds the list of
    // solutions.
    for (const CodeCase& c : cases) {
        // Built with an expression, so what() carries "in <expression>" before the file and line
        // in parentheses.
        const Vexa::CudaMemoryException e(c.code, "/src/GPU/Buffers.cu", 42, std::string("cudaMalloc(&p, n)"));
        EXPECT_EQ(e.userMessage(), c.userMessage) << c.code;
        EXPECT_EQ(std::string(e.what()),
                  std::string("CUDA Error: ") + c.runtimeString + " in cudaMalloc(&p, n) (/src/GPU/Buffers.cu:42)");
        const std::string text = e.fatalMessageText("Ondrelle");
        // rfind with position 0 can only match at the start, so this checks that the text begins
        // with the title line and its dashed rule.
        EXPECT_EQ(text.rfind("Ondrelle - GPU Memory Error\n----------------------------\n\n", 0), 0u);
        EXPECT_THAT(text, HasSubstr(std::string("\n\nTechnical details:\n") + e.what() + "\n\n"));
        EXPECT_THAT(text, HasSubstr("The plugin will now stop."));
        if (c.code == 2)
            EXPECT_THAT(text, HasSubstr("Solutions:\n  - Reduce timeline resolution (proxy)\n"
                                        "  - Close other GPU applications\n  - Disable some Ondrelle modules\n"
                                        "  - Use a GPU with more VRAM\n\nThe plugin will now stop."));
        else
            EXPECT_THAT(text, Not(HasSubstr("Solutions:")));
    }
}

TEST(CudaMemoryException, ThrowerMessageWinsAndExpressionIsOptional)
{
    // With std::nullopt for the expression what() loses its "in ..." part, and the fifth argument
    // replaces the message chosen by code.
    const Vexa::CudaMemoryException e(2, "a.cu", 7, std::nullopt, std::string("Texture too large."));
    EXPECT_EQ(e.userMessage(), "Texture too large.");
    EXPECT_STREQ(e.what(), "CUDA Error: out of memory (a.cu:7)");
}

TEST(CheckCudaError, LineNamesOnlyTheFile)
{
    // The path mixes backslashes and slashes; the line must keep only the name after the last
    // separator of either kind.
    const std::string line = Vexa::cudaErrorLine(701, "C:\\build\\sources\\GPU/CUDA/Dispatcher.cu", 88, 0);
    EXPECT_EQ(line.rfind("CUDA [", 0), 0u);
    EXPECT_THAT(line, HasSubstr("]: 701 cudaErrorLaunchOutOfResources > too many resources requested for launch\n"
                                "In file Dispatcher.cu on line 88.\n"));
    EXPECT_THAT(line, Not(HasSubstr("build")));
    EXPECT_THAT(line, Not(HasSubstr("CUDA/")));
    // The C library's fixed-width date text, without its newline.
    const std::string stamp = line.substr(6, line.find(']') - 6);
    EXPECT_EQ(stamp.size(), 24u) << stamp;
}

// Records each modal call instead of showing a dialog; titles and texts grow in step, so index i
// of both belongs to one call.
class RecordingBackend final : public Vexa::IModalMessageBackend {
public:
    void showError(const std::string& title, const std::string& text) override
    {
        titles.push_back(title);
        texts.push_back(text);
    }
    std::vector<std::string> titles;
    std::vector<std::string> texts;
};

TEST(FatalGpuPath, ShowsOnceThenTheDeviceStaysFailedAndReleased)
{
    auto backend = std::make_shared<RecordingBackend>();
    Vexa::setModalMessageBackend(backend);
    std::vector<int> released;
    // The lambda captures the local vector by reference, so the releaser has to be reset at the
    // end, before that vector goes out of scope.
    Vexa::DeviceRecords::setReleaser([&](int device) { released.push_back(device); });
    // Failures live in shared static state; clearing them first keeps an earlier test's device
    // from counting here.
    Vexa::DeviceRecords::clearFailures();

    // Before any failure, device 3 is not reported as failed.
    EXPECT_FALSE(Vexa::reportFailedDevice(3));
    const Vexa::CudaMemoryException failure(2, "Buffers.cu", 10, std::string("cudaMalloc(&b, n)"));
    // Shows the message, releases device 3 and records the failure with its code and technical
    // text.
    Vexa::runFatalBufferPath(failure, 3);

    ASSERT_EQ(backend->titles.size(), 1u);
    EXPECT_EQ(backend->titles[0], "ONDRELLE");
    EXPECT_EQ(backend->texts[0], failure.fatalMessageText("Ondrelle"));
    EXPECT_EQ(released, std::vector<int>{3});
    const auto recorded = Vexa::DeviceRecords::failure(3);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->code, 2);
    EXPECT_EQ(recorded->technicalMessage, failure.technicalMessage());

    // Later renders on that device pass the source through without a second message.
    EXPECT_TRUE(Vexa::reportFailedDevice(3));
    EXPECT_TRUE(Vexa::reportFailedDevice(3));
    // Device 0 never failed, which shows that failures are kept per device.
    EXPECT_FALSE(Vexa::reportFailedDevice(0));
    EXPECT_EQ(backend->titles.size(), 1u);

    // Resets the shared state so later tests see no releaser, no failures and no recording
    // backend.
    Vexa::DeviceRecords::setReleaser(nullptr);
    Vexa::DeviceRecords::clearFailures();
    Vexa::setModalMessageBackend(nullptr);
}

TEST(FatalGpuPath, OtherExceptionsTearDownWithoutAMessage)
{
    auto backend = std::make_shared<RecordingBackend>();
    Vexa::setModalMessageBackend(backend);
    Vexa::DeviceRecords::clearFailures();
    // An exception that is not a CUDA one shows no dialog, yet device 1 is still marked as failed.
    Vexa::runUnexpectedBufferFailure(std::runtime_error("surprise"), 1);
    EXPECT_TRUE(backend->titles.empty());
    EXPECT_TRUE(Vexa::DeviceRecords::failure(1));
    Vexa::DeviceRecords::clearFailures();
    Vexa::setModalMessageBackend(nullptr);
}

} // namespace
