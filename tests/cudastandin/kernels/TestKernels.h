// Kernels that exercise the CUDA runtime, with host functions that launch them. The same file
// compiles against the stand-in (where the tests run) and with nvcc.
#pragma once

#include <cuda_runtime.h>

namespace standin_test {

// Adds 1 to counts[y * width + x] for every thread inside width × height (z ignored).
void launchMarkPixels(dim3 grid, dim3 block, int* counts, int width, int height, size_t sharedBytes = 0,
                      cudaStream_t stream = 0);

// Every pixel gets 1 + its x, y and z indices packed: the 3D grid check.
void launchMarkVolume(dim3 grid, dim3 block, int* cells, int width, int height, int depth);

// Box blur along rows with a shared-memory tile of kBlurBlock pixels plus kBlurRadius on each
// side, borders clamped.
constexpr int kBlurBlock = 128;
constexpr int kBlurRadius = 5;
void launchTiledRowBlur(const float* in, float* out, int width, int height);

// Calls __syncthreads without declaring it: must fail the launch in the stand-in.
void launchUndeclaredBarrier(int* out);

// A barrier kernel whose thread 0 of every block stores outside `surface` in trap mode before
// the barrier; the threads that get past it set out[global thread index] to 1.
void launchTrapBeforeBarrier(cudaSurfaceObject_t surface, int* out, int blocks, int threadsPerBlock);

// out[i] = the texture at coords[i] (2D uses x, y; 3D x, y, z).
void launchSample2D(cudaTextureObject_t texture, const float4* coords, float4* out, int count);
void launchSample2DOneChannel(cudaTextureObject_t texture, const float4* coords, float* out, int count);
void launchSample2DTwoChannels(cudaTextureObject_t texture, const float4* coords, float2* out, int count);
void launchSample3D(cudaTextureObject_t texture, const float4* coords, float4* out, int count);

// Writes (x, y, z, 1) to every element of a float4 surface, x given in bytes.
void launchWriteSurface2D(cudaSurfaceObject_t surface, int width, int height);
void launchWriteSurface3D(cudaSurfaceObject_t surface, int width, int height, int depth);
// One store of `value` at element (x, y) with the given boundary mode.
void launchStoreAt(cudaSurfaceObject_t surface, int x, int y, float4 value, cudaSurfaceBoundaryMode mode);
// out[0] = the element at (x, y, z) read with the given boundary mode.
void launchLoadAt3D(cudaSurfaceObject_t surface, int x, int y, int z, cudaSurfaceBoundaryMode mode, float4* out);

// out[i] = a * in[i] + b over a linear image, one thread per pixel in 32 × 32 blocks.
void launchScaleOffset(const float4* in, float4* out, int width, int height, float a, float b);

// Copies width × height float4 pixels, one thread per pixel in 32 × 32 blocks.
void launchCopyPixels(const float4* in, float4* out, int width, int height);
// Touches nothing: the cost of running width × height threads.
void launchEmpty(int width, int height);

// An image kernel (first parameters width and height, one thread per pixel) launched with
// ONDRELLE_LAUNCH_IMAGE when `asImage`, with ONDRELLE_LAUNCH otherwise: each pixel inside adds
// its x + 1 to xs and y + 1 to ys at y * width + x.
void launchStampCoordinates(bool asImage, dim3 grid, dim3 block, int width, int height, float* xs, float* ys);

// exp2Out[i] = exp2f(a[i]) and atanOut[i] = atan2f(a[i], b[i]) over a packed image in 32 × 32
// blocks, launched as an image kernel: on the stand-in the row loop calls the lane forms.
void launchImageLaneMaths(int width, int height, const float* a, const float* b, float* exp2Out, float* atanOut);

} // namespace standin_test
