#pragma once
// Pixels through an instance's render in host memory, as one row of a frame.
#include <OfxHost/Host.h>

#include <cuda_runtime.h>
#include <gtest/gtest.h>

#include <vector>

namespace plugintest {

// Renders `pixels` as one row and returns the output row. The output starts at -7 everywhere, so
// a pixel the render leaves alone shows.
inline std::vector<float4> renderRow(ofxhost::Instance& instance, const std::vector<float4>& pixels)
{
    const int width = static_cast<int>(pixels.size());
    ofxhost::Image source = ofxhost::Image::rgba(width, 1);
    ofxhost::Image output = ofxhost::Image::rgba(width, 1);
    for (int x = 0; x < width; ++x) {
        float* p = source.floatPixel(x, 0);
        p[0] = pixels[x].x;
        p[1] = pixels[x].y;
        p[2] = pixels[x].z;
        p[3] = pixels[x].w;
    }
    output.fill(-7.0f, -7.0f, -7.0f, -7.0f);
    EXPECT_EQ(instance.render(0.0, {1.0, 1.0}, {0, 0, width, 1}, source, output), kOfxStatOK);
    std::vector<float4> out;
    for (int x = 0; x < width; ++x) {
        const float* p = output.floatPixel(x, 0);
        out.push_back(make_float4(p[0], p[1], p[2], p[3]));
    }
    return out;
}

} // namespace plugintest
