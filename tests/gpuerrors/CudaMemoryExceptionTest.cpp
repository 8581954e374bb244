/*
 * Checks how CudaMemoryException turns a CUDA error code and a source place into a user message, a
 * technical what() text and a fatal dialog text. It also checks how cudaErrorLine formats a logged
 * CUDA error.
 */
#include "Errors/CudaErrorCheck.h"
#include "Errors/CudaMemoryException.h"

#include <gtest/gtest.h>

#include <string>

namespace Vexa {
namespace {

// This is the remedies block the dialog inserts, trailing blank line included, and only for the
// out-of-memory code.
const char* const kSolutions = "Solutions:\n"
                               "  - Reduce timeline resolution (proxy)\n"
                               "  - Close other GPU applications\n"
                               "  - Disable some Ondrelle modules\n"
                               "  - Use a GPU with more VRAM\n"
                               "\n";

TEST(CudaMemoryException, UserMessageAndRemediesFollowTheCode)
{
    struct Case {
        int code;
        const char* userMessage;
        bool remedies;
    };
    // Code 2 alone gets the remedy list; 101, 701 and 700 each map to their own message without
    // it.
    const Case cases[] = {
        {2, "Not enough GPU memory to process this image.", true},
        {101, "Invalid GPU device.", false},
        {701, "GPU kernel resources exhausted.", false},
        {700, "An unexpected GPU error occurred.", false},
    };
    for (const Case& c : cases) {
        const CudaMemoryException error(c.code, "/src/GPU/TexSurf_Cuda.cpp", 42, "cudaMallocArray");
        EXPECT_EQ(error.userMessage(), c.userMessage) << c.code;
        const std::string text = error.fatalDialogText("Ondrelle");
        // The dialog consists of the application name with a title, a dashed rule, the user
        // message, the technical what() text, the remedies when due, and finally the closing
        // sentence.
        const std::string expected = std::string("Ondrelle - GPU Memory Error\n----------------------------\n\n") +
                                     c.userMessage + "\n\nTechnical details:\n" + error.what() + "\n\n" +
                                     (c.remedies ? kSolutions : "") + "The plugin will now stop.";
        EXPECT_EQ(text, expected) << c.code;
    }
}

TEST(CudaMemoryException, TechnicalMessageNamesErrorExpressionAndPlace)
{
    const CudaMemoryException withExpression(2, "a/b/File.cu", 7, "cudaMalloc(&p, n)");
    EXPECT_STREQ(withExpression.what(), "CUDA Error: out of memory in cudaMalloc(&p, n) (a/b/File.cu:7)");
    // Without an expression, the " in ..." part is left out and the path is printed as given.
    const CudaMemoryException withoutExpression(2, "File.cu", 9);
    EXPECT_STREQ(withoutExpression.what(), "CUDA Error: out of memory (File.cu:9)");
}

TEST(CudaMemoryException, ThrowerMessageReplacesTheTable)
{
    // The empty braces pass no expression, and the fifth argument replaces the table message that
    // code 2 would otherwise give.
    const CudaMemoryException error(2, "f.cu", 1, {}, "Cannot build the look table.");
    EXPECT_EQ(error.userMessage(), "Cannot build the look table.");
}

TEST(CheckCudaError, LineNamesOnlyTheFileWhateverTheSeparator)
{
    // Forward slashes, backslashes and a bare name all reduce to the final file name, so the
    // expected text is identical for each path. The time text is passed in and printed in
    // brackets, followed by the code, its name and its description.
    for (const char* path : {"/home/build/sources/GPU/CUDA/Dispatcher.cu", "C:\\src\\GPU\\Dispatcher.cu", "Dispatcher.cu"}) {
        EXPECT_EQ(cudaErrorLine(700, path, 318, "Sat Dec 12 22:08:43 2026"),
                  "CUDA [Sat Dec 12 22:08:43 2026]: 700 cudaErrorIllegalAddress > an illegal memory access was "
                  "encountered\nIn file Dispatcher.cu on line 318.\n")
            << path;
    }
}

} // namespace
} // namespace Vexa
