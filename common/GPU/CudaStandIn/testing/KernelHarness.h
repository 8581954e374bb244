// Kernel-versus-reference checks: a per-pixel kernel runs through the CUDA runtime over a grid
// of inputs spanning [-1, 2] plus NaN and ±Inf in every channel, and each output channel is
// compared with the kernel's __host__ __device__ reference function. The worst input is
// reported, so a failure names the colour that breaks the kernel.
//
//   EXPECT_TRUE(ondrelle::testing::kernelMatchesReference(
//       [&](const float4* in, float4* out, int width, int height) {
//           ONDRELLE_LAUNCH(k_myStage, grid(width, height), dim3(32, 32, 1), 0, 0, in, out, width, height, params);
//       },
//       [&](float4 c) { return myStage(c, params); },
//       {.threshold = 1e-5f}));
#pragma once

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace ondrelle::testing {

struct HarnessOptions {
    // Largest accepted difference per channel.
    float threshold = 1e-6f;
    // Divide the difference by max(1, |reference|): for stages whose outputs grow large.
    bool relative = false;
    // Evenly spaced values in [-1, 2] per channel (NaN, +Inf and -Inf come on top).
    int steps = 13;
    // Width of the test image; the inputs fill it row by row, so the last row is partial.
    int width = 61;
};

// Every combination of the value list in red, green and blue; alpha walks the list as well.
inline std::vector<float4> harnessInputs(const HarnessOptions& options)
{
    std::vector<float> values;
    for (int i = 0; i < options.steps; ++i)
        values.push_back(-1.0f + 3.0f * static_cast<float>(i) / static_cast<float>(std::max(1, options.steps - 1)));
    values.push_back(std::numeric_limits<float>::quiet_NaN());
    values.push_back(std::numeric_limits<float>::infinity());
    values.push_back(-std::numeric_limits<float>::infinity());
    std::vector<float4> inputs;
    const size_t n = values.size();
    for (size_t b = 0; b < n; ++b)
        for (size_t g = 0; g < n; ++g)
            for (size_t r = 0; r < n; ++r)
                inputs.push_back(make_float4(values[r], values[g], values[b], values[(r + g + b) % n]));
    return inputs;
}

// How far `actual` is from `expected`: 0 for equal values (NaN matching NaN, infinities of the
// same sign), infinity when only one side is NaN or infinite.
inline float channelError(float actual, float expected, bool relative)
{
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual) ? 0.0f : std::numeric_limits<float>::infinity();
    if (std::isinf(expected) || std::isinf(actual))
        return actual == expected ? 0.0f : std::numeric_limits<float>::infinity();
    const float difference = std::fabs(actual - expected);
    return relative ? difference / std::max(1.0f, std::fabs(expected)) : difference;
}

inline std::string describe(float4 c)
{
    char text[128];
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g, %.9g)", c.x, c.y, c.z, c.w);
    return text;
}

// `launch(in, out, width, height)` launches the kernel over device images of float4;
// `reference(float4)` is what each pixel must become.
template <class Launch, class Reference>
::testing::AssertionResult kernelMatchesReference(Launch&& launch, Reference&& reference,
                                                   const HarnessOptions& options = {})
{
    const std::vector<float4> inputs = harnessInputs(options);
    const int width = options.width;
    const int height = static_cast<int>((inputs.size() + width - 1) / width);
    const size_t bytes = static_cast<size_t>(width) * height * sizeof(float4);
    std::vector<float4> padded(static_cast<size_t>(width) * height, make_float4(0, 0, 0, 0));
    std::copy(inputs.begin(), inputs.end(), padded.begin());

    float4* in = nullptr;
    float4* out = nullptr;
    if (cudaMalloc(reinterpret_cast<void**>(&in), bytes) != cudaSuccess ||
        cudaMalloc(reinterpret_cast<void**>(&out), bytes) != cudaSuccess) {
        cudaFree(in);
        return ::testing::AssertionFailure() << "could not allocate the test images";
    }
    cudaMemcpy(in, padded.data(), bytes, cudaMemcpyHostToDevice);
    // NaN in every output pixel first: a pixel the kernel skips cannot pass with whatever an
    // earlier run left in reused memory.
    cudaMemset(out, 0xff, bytes);
    launch(static_cast<const float4*>(in), out, width, height);
    const cudaError_t launched = cudaGetLastError();
    std::vector<float4> results(padded.size());
    const cudaError_t copied = cudaMemcpy(results.data(), out, bytes, cudaMemcpyDeviceToHost);
    cudaFree(in);
    cudaFree(out);
    if (launched != cudaSuccess || copied != cudaSuccess)
        return ::testing::AssertionFailure() << "kernel failed: " << cudaGetErrorName(launched != cudaSuccess ? launched : copied);

    float worst = 0.0f;
    size_t worstAt = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const float4 expected = reference(inputs[i]);
        const float4 actual = results[i];
        const float error = std::max({channelError(actual.x, expected.x, options.relative),
                                      channelError(actual.y, expected.y, options.relative),
                                      channelError(actual.z, expected.z, options.relative),
                                      channelError(actual.w, expected.w, options.relative)});
        if (!(error <= worst)) {
            worst = error;
            worstAt = i;
        }
    }
    if (worst <= options.threshold)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "worst error " << worst << " (threshold " << options.threshold
                                         << ") at input " << describe(inputs[worstAt]) << ": kernel gave "
                                         << describe(results[worstAt]) << ", reference "
                                         << describe(reference(inputs[worstAt]));
}

} // namespace ondrelle::testing
