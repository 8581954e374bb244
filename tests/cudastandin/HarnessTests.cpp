/*
 * Checks the kernel-against-reference harness both ways. A scale-and-offset kernel must match its
 * host formula within a tight threshold. A kernel that differs from its reference must be rejected
 * with a message naming the input where they differ most.
 */
#include <KernelHarness.h>
#include <gmock/gmock.h>
#include <OndrelleLaunch.h>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

// Host reference for the scale-offset kernel: a*c + b on all four channels.
float4 scaleOffset(float4 c, float a, float b)
{
    return make_float4(a * c.x + b, a * c.y + b, a * c.z + b, a * c.w + b);
}

TEST_F(StandInTest, HarnessAcceptsAKernelThatMatchesItsReference)
{
    EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
        [](const float4* in, float4* out, int width, int height) {
            launchScaleOffset(in, out, width, height, 1.5f, -0.25f);
        },
        [](float4 c) { return scaleOffset(c, 1.5f, -0.25f); }, {.threshold = 1e-6f}));
}

TEST_F(StandInTest, HarnessNamesTheWorstInputOfAMismatchingKernel)
{
    // The reference clips red at 1 (letting NaN through); the kernel does not, so +Inf is the
    // worst input.
    const ::testing::AssertionResult result = ondrelle::testing::kernelMatchesReference(
        [](const float4* in, float4* out, int width, int height) {
            launchScaleOffset(in, out, width, height, 1.0f, 0.0f);
        },
        [](float4 c) { return make_float4(c.x > 1.0f ? 1.0f : c.x, c.y, c.z, c.w); }, {.threshold = 1e-3f});
    // The mismatch must give a failing AssertionResult. Its message must name +Inf red as the
    // worst input, since the kernel passes Inf through while the reference clips it to 1.
    ASSERT_FALSE(result);
    EXPECT_THAT(result.message(), ::testing::HasSubstr("at input (inf"));
}

} // namespace
} // namespace standin_test
