/*
 * Tests surface objects over float4 arrays made with cudaArraySurfaceLoadStore. Surface creates
 * the array, two- or three-dimensional, and the surface object over it, and frees both in reverse
 * order. Kernels write through the surface, and the tests read back through kernel loads, 2D
 * copies or a 3D copy. Further cases cover the clamp, zero and trap boundary modes, running a
 * barrier kernel again after a trapped launch and a device reset, and refusing a surface over an
 * array made without the load-store flag.
 */
#include <cuda_runtime.h>

#include <algorithm>
#include <vector>

#include "StandInTest.h"
#include "kernels/TestKernels.h"

namespace standin_test {
namespace {

// A float4 array made for surface load and store, with its surface object.
class Surface {
public:
    // With `volume` false the depth in `extent` is ignored and a 2D array is made from its width
    // and height alone.
    explicit Surface(cudaExtent extent, bool volume)
    {
        const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
        if (volume)
            EXPECT_EQ(cudaMalloc3DArray(&m_array, &desc, extent, cudaArraySurfaceLoadStore), cudaSuccess);
        else
            EXPECT_EQ(cudaMallocArray(&m_array, &desc, extent.width, extent.height, cudaArraySurfaceLoadStore),
                      cudaSuccess);
        cudaResourceDesc resource{};
        resource.resType = cudaResourceTypeArray;
        resource.res.array.array = m_array;
        EXPECT_EQ(cudaCreateSurfaceObject(&m_surface, &resource), cudaSuccess);
    }
    // The surface object is destroyed before the array it refers to is freed.
    ~Surface()
    {
        cudaDestroySurfaceObject(m_surface);
        cudaFreeArray(m_array);
    }

    cudaSurfaceObject_t get() const { return m_surface; }
    cudaArray_t array() const { return m_array; }

    // The host rows are packed, so both pitch and row width are width × sizeof(float4).
    std::vector<float4> download2D(int width, int height) const
    {
        std::vector<float4> texels(static_cast<size_t>(width) * height);
        EXPECT_EQ(cudaMemcpy2DFromArray(texels.data(), width * sizeof(float4), m_array, 0, 0, width * sizeof(float4),
                                        height, cudaMemcpyDeviceToHost),
                  cudaSuccess);
        return texels;
    }

private:
    cudaArray_t m_array = nullptr;
    cudaSurfaceObject_t m_surface = 0;
};

TEST_F(StandInTest, SurfaceWritesAddressXInBytes)
{
    constexpr int width = 19, height = 5;
    const Surface surface(make_cudaExtent(width, height, 0), false);
    launchWriteSurface2D(surface.get(), width, height);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);
    const std::vector<float4> texels = surface.download2D(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each texel must hold its own column in x and its own row in y, so any error in how x
            // is scaled would put values in the wrong columns.
            ASSERT_FLOAT_EQ(texels[y * width + x].x, x);
            ASSERT_FLOAT_EQ(texels[y * width + x].y, y);
        }
}

TEST_F(StandInTest, ThreeDimensionalSurfaceWritesReadBackThroughSurfaceAndCopy)
{
    constexpr int w = 6, h = 3, d = 5;
    const Surface surface(make_cudaExtent(w, h, d), true);
    launchWriteSurface3D(surface.get(), w, h, d);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);

    DeviceBuffer<float4> loaded(1);
    // A trap-mode load inside the bounds at (4, 2, 3) must return those coordinates.
    launchLoadAt3D(surface.get(), 4, 2, 3, cudaBoundaryModeTrap, loaded.get());
    const float4 element = loaded.download()[0];
    EXPECT_FLOAT_EQ(element.x, 4.0f);
    EXPECT_FLOAT_EQ(element.y, 2.0f);
    EXPECT_FLOAT_EQ(element.z, 3.0f);

    std::vector<float4> volume(w * h * d);
    cudaMemcpy3DParms copy{};
    copy.srcArray = surface.array();
    // The host copy is packed with a pitch of w float4s and h rows per slice, so back() is element
    // (w - 1, h - 1, d - 1).
    copy.dstPtr = make_cudaPitchedPtr(volume.data(), w * sizeof(float4), w, h);
    copy.extent = make_cudaExtent(w, h, d);
    copy.kind = cudaMemcpyDeviceToHost;
    ASSERT_EQ(cudaMemcpy3D(&copy), cudaSuccess);
    const float4 last = volume.back();
    EXPECT_FLOAT_EQ(last.x, w - 1);
    EXPECT_FLOAT_EQ(last.y, h - 1);
    EXPECT_FLOAT_EQ(last.z, d - 1);
}

TEST_F(StandInTest, SurfaceBoundaryModesOutsideTheSurface)
{
    constexpr int width = 4, height = 2;
    const Surface surface(make_cudaExtent(width, height, 0), false);
    const float4 marker = make_float4(7, 7, 7, 7);
    const std::vector<float4> zeros(width * height, make_float4(0, 0, 0, 0));
    // The array is zeroed, so only elements hit by the marker stores read non-zero.
    ASSERT_EQ(cudaMemcpy2DToArray(surface.array(), 0, 0, zeros.data(), width * sizeof(float4), width * sizeof(float4),
                                  height, cudaMemcpyHostToDevice),
              cudaSuccess);

    // clamp: the store lands on the nearest edge element
    launchStoreAt(surface.get(), width + 3, -2, marker, cudaBoundaryModeClamp);
    // zero: the store is dropped
    launchStoreAt(surface.get(), -1, 1, marker, cudaBoundaryModeZero);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);
    const std::vector<float4> texels = surface.download2D(width, height);
    // The clamp store at (7, -2) lands on (3, 0), index width - 1 = 3. The zero-mode store at (-1,
    // 1) is dropped, so every other element stays 0.
    for (int i = 0; i < width * height; ++i)
        EXPECT_FLOAT_EQ(texels[i].x, i == width - 1 ? 7.0f : 0.0f) << i;

    // The output is pre-filled with the marker 7, so reading 0 shows that the load really wrote 0
    // and did not just leave the buffer alone.
    DeviceBuffer<float4> loaded(1, marker);
    // y = height is one row past the last.
    launchLoadAt3D(surface.get(), 0, height, 0, cudaBoundaryModeZero, loaded.get());
    EXPECT_FLOAT_EQ(loaded.download()[0].x, 0.0f) << "zero mode reads 0 outside";

    // trap: the launch faults, and the fault is sticky
    launchStoreAt(surface.get(), width, 0, marker, cudaBoundaryModeTrap);
    EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchFailure);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaErrorLaunchFailure);
}

TEST_F(StandInTest, TrapInABarrierKernelAbandonsTheLaunchAndLaterBarrierKernelsStillRun)
{
    constexpr int blocks = 16, threads = 64;
    {
        const Surface surface(make_cudaExtent(4, 4, 0), false);
        DeviceBuffer<int> out(blocks * threads);
        // The trap happens before the barrier, so the other threads of each block are left waiting
        // at it when the launch is abandoned.
        launchTrapBeforeBarrier(surface.get(), out.get(), blocks, threads);
        EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchFailure);
        EXPECT_EQ(cudaDeviceSynchronize(), cudaErrorLaunchFailure);
    }
    // The device reset clears the sticky failure; without it the launch below would still report
    // the earlier fault.
    ASSERT_EQ(cudaDeviceReset(), cudaSuccess);

    // The threads left waiting at the barrier are gone; a new barrier kernel runs complete.
    constexpr int width = 260, height = 9;
    std::vector<float> image(width * height);
    // The values stay in 0 to 22 and sums of them are larger than in the other blur test, so the
    // tolerance is 1e-5.
    for (int i = 0; i < width * height; ++i)
        image[i] = static_cast<float>(i % 23);
    DeviceBuffer<float> in(image.size()), blurred(image.size());
    in.upload(image);
    launchTiledRowBlur(in.get(), blurred.get(), width, height);
    ASSERT_EQ(cudaGetLastError(), cudaSuccess);
    const std::vector<float> result = blurred.download();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0.0f;
            for (int i = -kBlurRadius; i <= kBlurRadius; ++i)
                sum += image[y * width + std::clamp(x + i, 0, width - 1)];
            ASSERT_NEAR(result[y * width + x], sum / (2 * kBlurRadius + 1), 1e-5f) << x << "," << y;
        }
}

TEST_F(StandInTest, SurfaceNeedsAnArrayMadeForLoadStore)
{
    const cudaChannelFormatDesc desc = cudaCreateChannelDesc<float4>();
    cudaArray_t array = nullptr;
    ASSERT_EQ(cudaMallocArray(&array, &desc, 8, 8), cudaSuccess);
    cudaResourceDesc resource{};
    resource.resType = cudaResourceTypeArray;
    resource.res.array.array = array;
    cudaSurfaceObject_t surface = 0;
    // The array was made without cudaArraySurfaceLoadStore, so a surface over it is refused with
    // cudaErrorInvalidValue.
    EXPECT_EQ(cudaCreateSurfaceObject(&surface, &resource), cudaErrorInvalidValue);
    EXPECT_EQ(cudaFreeArray(array), cudaSuccess);
}

} // namespace
} // namespace standin_test
