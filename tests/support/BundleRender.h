#pragma once
// Pixels through an instance's render in host memory, as one row of a frame.
#include <OfxHost/Host.h>

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <vector>

namespace plugintest {

// Renders `pixels` as a frame of `width` x `height` (row after row) and returns the output frame.
// The output starts at -7 everywhere, so a pixel the render leaves alone shows.
inline std::vector<float4> renderFrame(ofxhost::Instance& instance, const std::vector<float4>& pixels, int width,
                                       int height)
{
    ofxhost::Image source = ofxhost::Image::rgba(width, height);
    ofxhost::Image output = ofxhost::Image::rgba(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = source.floatPixel(x, y);
            const float4 v = pixels[static_cast<std::size_t>(y) * width + x];
            p[0] = v.x;
            p[1] = v.y;
            p[2] = v.z;
            p[3] = v.w;
        }
    output.fill(-7.0f, -7.0f, -7.0f, -7.0f);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, width, height}, source, output), kOfxStatOK);
    std::vector<float4> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float* p = output.floatPixel(x, y);
            out.push_back(make_float4(p[0], p[1], p[2], p[3]));
        }
    return out;
}

// Renders `pixels` as one row and returns the output row. The output starts at -7 everywhere, so
// a pixel the render leaves alone shows.
inline std::vector<float4> renderRow(ofxhost::Instance& instance, const std::vector<float4>& pixels)
{
    return renderFrame(instance, pixels, static_cast<int>(pixels.size()), 1);
}

} // namespace plugintest
