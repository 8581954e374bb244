#include "TestKernels.h"

#include <OndrelleLaunch.h>

namespace standin_test {
namespace {

__device__ __forceinline__ int pixelX() { return blockIdx.x * blockDim.x + threadIdx.x; }
__device__ __forceinline__ int pixelY() { return blockIdx.y * blockDim.y + threadIdx.y; }
__device__ __forceinline__ int pixelZ() { return blockIdx.z * blockDim.z + threadIdx.z; }

dim3 gridFor(int width, int height, dim3 block)
{
    return dim3((width + block.x - 1) / block.x, (height + block.y - 1) / block.y, 1);
}

} // namespace
} // namespace standin_test

using namespace standin_test;

__global__ void k_markPixels(int* counts, int width, int height)
{
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height)
        return;
    counts[y * width + x] += 1;
}

__global__ void k_markVolume(int* cells, int width, int height, int depth)
{
    const int x = pixelX();
    const int y = pixelY();
    const int z = pixelZ();
    if (x >= width || y >= height || z >= depth)
        return;
    cells[(z * height + y) * width + x] += 1 + x + 100 * y + 10000 * z;
}

__global__ void __launch_bounds__(kBlurBlock) k_tiledRowBlur(const float* in, float* out, int width, int height)
{
    __shared__ float tile[kBlurBlock + 2 * kBlurRadius];
    const int y = blockIdx.y;
    const int x = blockIdx.x * kBlurBlock + threadIdx.x;
    const auto clampedAt = [&](int at) { return in[y * width + min(max(at, 0), width - 1)]; };
    tile[threadIdx.x + kBlurRadius] = clampedAt(x);
    if (threadIdx.x < kBlurRadius) {
        tile[threadIdx.x] = clampedAt(x - kBlurRadius);
        tile[threadIdx.x + kBlurBlock + kBlurRadius] = clampedAt(x + kBlurBlock);
    }
    __syncthreads();
    if (x >= width || y >= height)
        return;
    float sum = 0.0f;
    for (int i = -kBlurRadius; i <= kBlurRadius; ++i)
        sum += tile[threadIdx.x + kBlurRadius + i];
    out[y * width + x] = sum / (2 * kBlurRadius + 1);
}
ONDRELLE_KERNEL_USES_BARRIER(k_tiledRowBlur);

__global__ void k_undeclaredBarrier(int* out)
{
    out[threadIdx.x] = 1;
    __syncthreads();
    out[threadIdx.x] = 2;
}

__global__ void k_trapBeforeBarrier(cudaSurfaceObject_t surface, int* out)
{
    if (threadIdx.x == 0)
        surf2Dwrite(make_float4(0.0f, 0.0f, 0.0f, 0.0f), surface, -static_cast<int>(sizeof(float4)), 0);
    __syncthreads();
    out[pixelX()] = 1;
}
ONDRELLE_KERNEL_USES_BARRIER(k_trapBeforeBarrier);

__global__ void k_sample2D(cudaTextureObject_t texture, const float4* coords, float4* out, int count)
{
    const int i = pixelX();
    if (i < count)
        out[i] = tex2D<float4>(texture, coords[i].x, coords[i].y);
}

__global__ void k_sample2DOneChannel(cudaTextureObject_t texture, const float4* coords, float* out, int count)
{
    const int i = pixelX();
    if (i < count)
        out[i] = tex2D<float>(texture, coords[i].x, coords[i].y);
}

__global__ void k_sample2DTwoChannels(cudaTextureObject_t texture, const float4* coords, float2* out, int count)
{
    const int i = pixelX();
    if (i < count)
        out[i] = tex2D<float2>(texture, coords[i].x, coords[i].y);
}

__global__ void k_sample3D(cudaTextureObject_t texture, const float4* coords, float4* out, int count)
{
    const int i = pixelX();
    if (i < count)
        out[i] = tex3D<float4>(texture, coords[i].x, coords[i].y, coords[i].z);
}

__global__ void k_writeSurface2D(cudaSurfaceObject_t surface, int width, int height)
{
    const int x = pixelX();
    const int y = pixelY();
    if (x < width && y < height)
        surf2Dwrite(make_float4(x, y, 0.0f, 1.0f), surface, x * static_cast<int>(sizeof(float4)), y);
}

__global__ void k_writeSurface3D(cudaSurfaceObject_t surface, int width, int height, int depth)
{
    const int x = pixelX();
    const int y = pixelY();
    const int z = pixelZ();
    if (x < width && y < height && z < depth)
        surf3Dwrite(make_float4(x, y, z, 1.0f), surface, x * static_cast<int>(sizeof(float4)), y, z);
}

__global__ void k_storeAt(cudaSurfaceObject_t surface, int x, int y, float4 value, cudaSurfaceBoundaryMode mode)
{
    surf2Dwrite(value, surface, x * static_cast<int>(sizeof(float4)), y, mode);
}

__global__ void k_loadAt3D(cudaSurfaceObject_t surface, int x, int y, int z, cudaSurfaceBoundaryMode mode, float4* out)
{
    out[0] = surf3Dread<float4>(surface, x * static_cast<int>(sizeof(float4)), y, z, mode);
}

__global__ void __launch_bounds__(1024) k_scaleOffset(const float4* in, float4* out, int width, int height, float a, float b)
{
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height)
        return;
    const float4 c = in[y * width + x];
    out[y * width + x] = make_float4(a * c.x + b, a * c.y + b, a * c.z + b, a * c.w + b);
}

__global__ void __launch_bounds__(1024) k_copyPixels(const float4* in, float4* out, int width, int height)
{
    const int x = pixelX();
    const int y = pixelY();
    if (x < width && y < height)
        out[y * width + x] = in[y * width + x];
}

__global__ void __launch_bounds__(1024) k_empty(int width, int height)
{
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height)
        return;
}

// The pixel of an image kernel's thread in unsigned arithmetic, as the pipeline's image kernels
// compute it: false past the edges.
__device__ __forceinline__ bool imagePixel(int width, int height, unsigned& x, unsigned& y, size_t& index)
{
    x = blockIdx.x * blockDim.x + threadIdx.x;
    y = blockIdx.y * blockDim.y + threadIdx.y;
    if (width <= 0 || height <= 0 || x >= static_cast<unsigned>(width) || y >= static_cast<unsigned>(height))
        return false;
    index = static_cast<size_t>(y) * static_cast<size_t>(width) + x;
    return true;
}

// Float planes: a store through an int pointer might change the thread indices (unsigned) as far
// as the compiler knows, and the stand-in's row loop would then not vectorise.
__global__ void __launch_bounds__(1024) k_stampCoordinates(int width, int height, float* xs, float* ys)
{
    unsigned x, y;
    size_t i;
    if (!imagePixel(width, height, x, y, i))
        return;
    xs[i] += static_cast<float>(x) + 1.0f;
    ys[i] += static_cast<float>(y) + 1.0f;
}

// The card's maths, or on the stand-in the same functions with lane forms.
#if defined(__CUDACC__)
#define TEST_LANE_MATH(name) name
#else
#define TEST_LANE_MATH(name) ondrelle_standin_##name
#endif

__global__ void __launch_bounds__(1024) k_imageLaneMaths(int width, int height, const float* a, const float* b,
                                                         float* exp2Out, float* atanOut)
{
    unsigned x, y;
    size_t i;
    if (!imagePixel(width, height, x, y, i))
        return;
    exp2Out[i] = TEST_LANE_MATH(exp2f)(a[i]);
    atanOut[i] = TEST_LANE_MATH(atan2f)(a[i], b[i]);
}

namespace standin_test {

void launchMarkPixels(dim3 grid, dim3 block, int* counts, int width, int height, size_t sharedBytes,
                      cudaStream_t stream)
{
    ONDRELLE_LAUNCH(k_markPixels, grid, block, sharedBytes, stream, counts, width, height);
}

void launchMarkVolume(dim3 grid, dim3 block, int* cells, int width, int height, int depth)
{
    ONDRELLE_LAUNCH(k_markVolume, grid, block, 0, 0, cells, width, height, depth);
}

void launchTiledRowBlur(const float* in, float* out, int width, int height)
{
    const dim3 grid((width + kBlurBlock - 1) / kBlurBlock, height, 1);
    ONDRELLE_LAUNCH(k_tiledRowBlur, grid, dim3(kBlurBlock, 1, 1), 0, 0, in, out, width, height);
}

void launchUndeclaredBarrier(int* out) { ONDRELLE_LAUNCH(k_undeclaredBarrier, dim3(1), dim3(4), 0, 0, out); }

void launchTrapBeforeBarrier(cudaSurfaceObject_t surface, int* out, int blocks, int threadsPerBlock)
{
    ONDRELLE_LAUNCH(k_trapBeforeBarrier, dim3(blocks), dim3(threadsPerBlock), 0, 0, surface, out);
}

void launchSample2D(cudaTextureObject_t texture, const float4* coords, float4* out, int count)
{
    ONDRELLE_LAUNCH(k_sample2D, dim3((count + 63) / 64), dim3(64), 0, 0, texture, coords, out, count);
}

void launchSample2DOneChannel(cudaTextureObject_t texture, const float4* coords, float* out, int count)
{
    ONDRELLE_LAUNCH(k_sample2DOneChannel, dim3((count + 63) / 64), dim3(64), 0, 0, texture, coords, out, count);
}

void launchSample2DTwoChannels(cudaTextureObject_t texture, const float4* coords, float2* out, int count)
{
    ONDRELLE_LAUNCH(k_sample2DTwoChannels, dim3((count + 63) / 64), dim3(64), 0, 0, texture, coords, out, count);
}

void launchSample3D(cudaTextureObject_t texture, const float4* coords, float4* out, int count)
{
    ONDRELLE_LAUNCH(k_sample3D, dim3((count + 63) / 64), dim3(64), 0, 0, texture, coords, out, count);
}

void launchWriteSurface2D(cudaSurfaceObject_t surface, int width, int height)
{
    const dim3 block(16, 16, 1);
    ONDRELLE_LAUNCH(k_writeSurface2D, gridFor(width, height, block), block, 0, 0, surface, width, height);
}

void launchWriteSurface3D(cudaSurfaceObject_t surface, int width, int height, int depth)
{
    const dim3 block(8, 8, 4);
    const dim3 grid((width + 7) / 8, (height + 7) / 8, (depth + 3) / 4);
    ONDRELLE_LAUNCH(k_writeSurface3D, grid, block, 0, 0, surface, width, height, depth);
}

void launchStoreAt(cudaSurfaceObject_t surface, int x, int y, float4 value, cudaSurfaceBoundaryMode mode)
{
    ONDRELLE_LAUNCH(k_storeAt, dim3(1), dim3(1), 0, 0, surface, x, y, value, mode);
}

void launchLoadAt3D(cudaSurfaceObject_t surface, int x, int y, int z, cudaSurfaceBoundaryMode mode, float4* out)
{
    ONDRELLE_LAUNCH(k_loadAt3D, dim3(1), dim3(1), 0, 0, surface, x, y, z, mode, out);
}

void launchScaleOffset(const float4* in, float4* out, int width, int height, float a, float b)
{
    const dim3 block(32, 32, 1);
    ONDRELLE_LAUNCH(k_scaleOffset, gridFor(width, height, block), block, 0, 0, in, out, width, height, a, b);
}

void launchCopyPixels(const float4* in, float4* out, int width, int height)
{
    const dim3 block(32, 32, 1);
    ONDRELLE_LAUNCH(k_copyPixels, gridFor(width, height, block), block, 0, 0, in, out, width, height);
}

void launchEmpty(int width, int height)
{
    const dim3 block(32, 32, 1);
    ONDRELLE_LAUNCH(k_empty, gridFor(width, height, block), block, 0, 0, width, height);
}

void launchStampCoordinates(bool asImage, dim3 grid, dim3 block, int width, int height, float* xs, float* ys)
{
    if (asImage)
        ONDRELLE_LAUNCH_IMAGE(k_stampCoordinates, grid, block, 0, 0, width, height, xs, ys);
    else
        ONDRELLE_LAUNCH(k_stampCoordinates, grid, block, 0, 0, width, height, xs, ys);
}

void launchImageLaneMaths(int width, int height, const float* a, const float* b, float* exp2Out, float* atanOut)
{
    const dim3 block(32, 32, 1);
    ONDRELLE_LAUNCH_IMAGE(k_imageLaneMaths, gridFor(width, height, block), block, 0, 0, width, height, a, b, exp2Out,
                          atanOut);
}

} // namespace standin_test
