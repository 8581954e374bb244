// Shared pieces of the filter tests: a fixture that starts each test from a fresh stand-in
// runtime, and host images moved in and out of device buffers and texture-surface pairs.
#pragma once

#include "Filters/GaussianFilterLUT_Cuda.h"
#include "Textures/TexSurf3D_Cuda.h"
#include "Textures/TexSurf_Cuda.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace filters_test {

constexpr int kDevice = 0;

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override { ondrelle_standin::hooks::resetAll(); }
    void TearDown() override
    {
        Vexa::GaussianFilterLUT::releaseDeviceVolumes(kDevice);
        EXPECT_EQ(cudaGetLastError(), cudaSuccess);
        ondrelle_standin::hooks::resetAll();
    }
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<float4> pixels;

    Image(int w, int h, float4 fill = make_float4(0, 0, 0, 0))
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill)
    {
    }
    float4& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const float4& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    // Every pixel from f(x, y).
    static Image generated(int w, int h, const std::function<float4(int, int)>& f)
    {
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.at(x, y) = f(x, y);
        return image;
    }
};

// A device buffer of packed float4 pixels.
class DeviceImage {
public:
    explicit DeviceImage(const Image& image) : m_width(image.width), m_height(image.height)
    {
        EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&m_data), bytes()), cudaSuccess);
        EXPECT_EQ(cudaMemcpy(m_data, image.pixels.data(), bytes(), cudaMemcpyHostToDevice), cudaSuccess);
    }
    ~DeviceImage() { cudaFree(m_data); }
    DeviceImage(const DeviceImage&) = delete;
    DeviceImage& operator=(const DeviceImage&) = delete;

    float4* get() const { return m_data; }
    Image download() const
    {
        Image image(m_width, m_height);
        EXPECT_EQ(cudaMemcpy(image.pixels.data(), m_data, bytes(), cudaMemcpyDeviceToHost), cudaSuccess);
        return image;
    }

private:
    std::size_t bytes() const { return static_cast<std::size_t>(m_width) * m_height * sizeof(float4); }
    int m_width;
    int m_height;
    float4* m_data = nullptr;
};

inline void upload(const Image& image, const Vexa::TexSurf& target)
{
    const std::size_t row = static_cast<std::size_t>(image.width) * sizeof(float4);
    ASSERT_EQ(cudaMemcpy2DToArray(target.array(), 0, 0, image.pixels.data(), row, row, image.height,
                                  cudaMemcpyHostToDevice),
              cudaSuccess);
}

inline Image download(const Vexa::TexSurf& source)
{
    Image image(source.width(), source.height());
    const std::size_t row = static_cast<std::size_t>(image.width) * sizeof(float4);
    EXPECT_EQ(cudaMemcpy2DFromArray(image.pixels.data(), row, source.array(), 0, 0, row, image.height,
                                    cudaMemcpyDeviceToHost),
              cudaSuccess);
    return image;
}

// A cube lattice of n³ float4 nodes, red along x.
struct Lattice {
    int n;
    std::vector<float4> nodes;

    explicit Lattice(int size, float4 fill = make_float4(0, 0, 0, 1))
        : n(size), nodes(static_cast<std::size_t>(size) * size * size, fill)
    {
    }
    float4& at(int i, int j, int k) { return nodes[(static_cast<std::size_t>(k) * n + j) * n + i]; }
};

inline void copyVolume(const void* hostSource, cudaArray_t deviceArray, void* hostTarget, int n, cudaMemcpyKind kind)
{
    cudaMemcpy3DParms copy{};
    const std::size_t row = static_cast<std::size_t>(n) * sizeof(float4);
    if (kind == cudaMemcpyHostToDevice) {
        copy.srcPtr = make_cudaPitchedPtr(const_cast<void*>(hostSource), row, static_cast<std::size_t>(n), n);
        copy.dstArray = deviceArray;
    } else {
        copy.srcArray = deviceArray;
        copy.dstPtr = make_cudaPitchedPtr(hostTarget, row, static_cast<std::size_t>(n), n);
    }
    copy.extent = make_cudaExtent(n, n, n);
    copy.kind = kind;
    ASSERT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
}

inline void upload(const Lattice& lattice, const Vexa::TexSurf3D& target)
{
    copyVolume(lattice.nodes.data(), target.array(), nullptr, lattice.n, cudaMemcpyHostToDevice);
}

inline Lattice download(const Vexa::TexSurf3D& source)
{
    Lattice lattice(source.width());
    copyVolume(nullptr, source.array(), lattice.nodes.data(), lattice.n, cudaMemcpyDeviceToHost);
    return lattice;
}

} // namespace filters_test
