// Host-side runtime calls, with the signatures of the CUDA 13 runtime.
#pragma once

#include <cstddef>

#include "driver_types.h"
#include "surface_types.h"
#include "texture_types.h"
#include "vector_types.h"


ONDRELLE_STANDIN_API cudaError_t cudaGetDeviceCount(int* count);
ONDRELLE_STANDIN_API cudaError_t cudaGetDevice(int* device);
ONDRELLE_STANDIN_API cudaError_t cudaSetDevice(int device);
ONDRELLE_STANDIN_API cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device);
ONDRELLE_STANDIN_API cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr, int device);
ONDRELLE_STANDIN_API cudaError_t cudaMemGetInfo(size_t* free, size_t* total);
ONDRELLE_STANDIN_API cudaError_t cudaDeviceSynchronize();
ONDRELLE_STANDIN_API cudaError_t cudaRuntimeGetVersion(int* runtimeVersion);
ONDRELLE_STANDIN_API cudaError_t cudaDriverGetVersion(int* driverVersion);
ONDRELLE_STANDIN_API cudaError_t cudaDeviceReset();

// Kernel launches return nothing: runLaunch leaves a launch's failure to be read back through
// these two calls, as a real launch does.
ONDRELLE_STANDIN_API cudaError_t cudaGetLastError();
ONDRELLE_STANDIN_API cudaError_t cudaPeekAtLastError();
ONDRELLE_STANDIN_API const char* cudaGetErrorName(cudaError_t error);
ONDRELLE_STANDIN_API const char* cudaGetErrorString(cudaError_t error);

ONDRELLE_STANDIN_API cudaError_t cudaMalloc(void** devPtr, size_t size);
ONDRELLE_STANDIN_API cudaError_t cudaFree(void* devPtr);
ONDRELLE_STANDIN_API cudaError_t cudaMallocHost(void** ptr, size_t size);
ONDRELLE_STANDIN_API cudaError_t cudaFreeHost(void* ptr);
ONDRELLE_STANDIN_API cudaError_t cudaHostAlloc(void** pHost, size_t size, unsigned int flags);
ONDRELLE_STANDIN_API cudaError_t cudaHostGetDevicePointer(void** pDevice, void* pHost, unsigned int flags);

// The cudaMemcpyKind argument is kept as in the CUDA runtime so that unchanged .cu sources compile
// against these declarations.
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, cudaMemcpyKind kind);
// The stream defaults to 0, so calls written without a stream compile as they do against the CUDA
// runtime; every asynchronous form here has the same default.
ONDRELLE_STANDIN_API cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, cudaMemcpyKind kind,
                                                 cudaStream_t stream = 0);
ONDRELLE_STANDIN_API cudaError_t cudaMemset(void* devPtr, int value, size_t count);
ONDRELLE_STANDIN_API cudaError_t cudaMemsetAsync(void* devPtr, int value, size_t count, cudaStream_t stream = 0);
// As in the CUDA runtime, the pitches and width count bytes and height counts rows, so a copy of a
// 100-pixel float4 row has width 1600 even when the pitch is larger.
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2D(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width,
                                              size_t height, cudaMemcpyKind kind);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch,
                                                   size_t width, size_t height, cudaMemcpyKind kind,
                                                   cudaStream_t stream = 0);

// Height and flags default to 0, so a one-dimensional array needs only its descriptor and width.
ONDRELLE_STANDIN_API cudaError_t cudaMallocArray(cudaArray_t* array, const cudaChannelFormatDesc* desc, size_t width,
                                                 size_t height = 0, unsigned int flags = 0);
ONDRELLE_STANDIN_API cudaError_t cudaMalloc3DArray(cudaArray_t* array, const cudaChannelFormatDesc* desc,
                                                   cudaExtent extent, unsigned int flags = 0);
ONDRELLE_STANDIN_API cudaError_t cudaFreeArray(cudaArray_t array);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2DToArray(cudaArray_t dst, size_t wOffset, size_t hOffset, const void* src,
                                                     size_t spitch, size_t width, size_t height, cudaMemcpyKind kind);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2DToArrayAsync(cudaArray_t dst, size_t wOffset, size_t hOffset,
                                                          const void* src, size_t spitch, size_t width, size_t height,
                                                          cudaMemcpyKind kind, cudaStream_t stream = 0);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2DFromArray(void* dst, size_t dpitch, cudaArray_const_t src, size_t wOffset,
                                                       size_t hOffset, size_t width, size_t height,
                                                       cudaMemcpyKind kind);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy2DFromArrayAsync(void* dst, size_t dpitch, cudaArray_const_t src,
                                                            size_t wOffset, size_t hOffset, size_t width,
                                                            size_t height, cudaMemcpyKind kind,
                                                            cudaStream_t stream = 0);
// The 3D copy takes all of its source, destination, positions and extent in one cudaMemcpy3DParms
// record; make_cudaPitchedPtr, make_cudaPos and make_cudaExtent below build its parts.
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy3D(const cudaMemcpy3DParms* p);
ONDRELLE_STANDIN_API cudaError_t cudaMemcpy3DAsync(const cudaMemcpy3DParms* p, cudaStream_t stream = 0);

// x, y, z and w give the bit count of each channel, with 0 for a channel that is not used; the
// template form below fills them in from an element type.
ONDRELLE_STANDIN_API cudaChannelFormatDesc cudaCreateChannelDesc(int x, int y, int z, int w, cudaChannelFormatKind f);
// The handle written to pTexObject is the address of a TextureRecord (objects.h), so a fetch in a
// kernel reads that record directly instead of going through the runtime.
ONDRELLE_STANDIN_API cudaError_t cudaCreateTextureObject(cudaTextureObject_t* pTexObject,
                                                         const cudaResourceDesc* pResDesc,
                                                         const cudaTextureDesc* pTexDesc,
                                                         const cudaResourceViewDesc* pResViewDesc);
ONDRELLE_STANDIN_API cudaError_t cudaDestroyTextureObject(cudaTextureObject_t texObject);
// The handle is the address of a SurfaceRecord, which surfaceAddress in surface_functions.h casts
// back and reads for the surface's size and texels.
ONDRELLE_STANDIN_API cudaError_t cudaCreateSurfaceObject(cudaSurfaceObject_t* pSurfObject,
                                                         const cudaResourceDesc* pResDesc);
ONDRELLE_STANDIN_API cudaError_t cudaDestroySurfaceObject(cudaSurfaceObject_t surfObject);

// Streams and events are accepted with the CUDA runtime's signatures; a LaunchRequest carries the
// stream that its launch was given.
ONDRELLE_STANDIN_API cudaError_t cudaStreamCreate(cudaStream_t* pStream);
ONDRELLE_STANDIN_API cudaError_t cudaStreamCreateWithFlags(cudaStream_t* pStream, unsigned int flags);
ONDRELLE_STANDIN_API cudaError_t cudaStreamDestroy(cudaStream_t stream);
ONDRELLE_STANDIN_API cudaError_t cudaStreamSynchronize(cudaStream_t stream);
ONDRELLE_STANDIN_API cudaError_t cudaStreamQuery(cudaStream_t stream);
ONDRELLE_STANDIN_API cudaError_t cudaStreamGetDevice(cudaStream_t hStream, int* device);
ONDRELLE_STANDIN_API cudaError_t cudaStreamWaitEvent(cudaStream_t stream, cudaEvent_t event, unsigned int flags = 0);
ONDRELLE_STANDIN_API cudaError_t cudaEventCreate(cudaEvent_t* event);
ONDRELLE_STANDIN_API cudaError_t cudaEventCreateWithFlags(cudaEvent_t* event, unsigned int flags);
ONDRELLE_STANDIN_API cudaError_t cudaEventRecord(cudaEvent_t event, cudaStream_t stream = 0);
ONDRELLE_STANDIN_API cudaError_t cudaEventSynchronize(cudaEvent_t event);
ONDRELLE_STANDIN_API cudaError_t cudaEventQuery(cudaEvent_t event);
// The elapsed time between the two recorded events is written to ms in milliseconds.
ONDRELLE_STANDIN_API cudaError_t cudaEventElapsedTime(float* ms, cudaEvent_t start, cudaEvent_t end);
ONDRELLE_STANDIN_API cudaError_t cudaEventDestroy(cudaEvent_t event);

// The brace initialiser follows cudaPitchedPtr's member order (pointer, pitch, then the x and y
// sizes), so the argument order must match it: a 640-pixel float row padded to 2816 bytes is
// make_cudaPitchedPtr(p, 2816, 2560, rows).
inline cudaPitchedPtr make_cudaPitchedPtr(void* d, size_t p, size_t xsz, size_t ysz)
{
    return cudaPitchedPtr{d, p, xsz, ysz};
}
// Both are aggregate initialisations in member order: x, y, z for a position, and width, height,
// depth for an extent.
inline cudaPos make_cudaPos(size_t x, size_t y, size_t z) { return cudaPos{x, y, z}; }
inline cudaExtent make_cudaExtent(size_t w, size_t h, size_t d) { return cudaExtent{w, h, d}; }

// The primary template is declared but never defined, so cudaCreateChannelDesc<T>() for a type
// without a specialisation below fails to compile instead of giving a wrong descriptor.
template <class T>
struct OndrelleStandInChannelOf;
// The macro gives the first channel `bits` bits and each further used channel the same, leaving
// unused channels at 0: float2 gives {32, 32, 0, 0, Float} and uchar4 gives {8, 8, 8, 8,
// Unsigned}.
#define ONDRELLE_STANDIN_CHANNEL(T, bits, count, kind)                                                       \
    template <>                                                                                              \
    struct OndrelleStandInChannelOf<T> {                                                                     \
        static cudaChannelFormatDesc desc()                                                                  \
        {                                                                                                    \
            return cudaChannelFormatDesc{bits, count > 1 ? bits : 0, count > 2 ? bits : 0, count > 3 ? bits : 0, \
                                         kind};                                                              \
        }                                                                                                    \
    };
// Only these five element types are specialised; a kernel that needs another type adds a line here
// with its channel bits, channel count and kind.
ONDRELLE_STANDIN_CHANNEL(float, 32, 1, cudaChannelFormatKindFloat)
ONDRELLE_STANDIN_CHANNEL(float2, 32, 2, cudaChannelFormatKindFloat)
ONDRELLE_STANDIN_CHANNEL(float4, 32, 4, cudaChannelFormatKindFloat)
ONDRELLE_STANDIN_CHANNEL(unsigned char, 8, 1, cudaChannelFormatKindUnsigned)
ONDRELLE_STANDIN_CHANNEL(uchar4, 8, 4, cudaChannelFormatKindUnsigned)
#undef ONDRELLE_STANDIN_CHANNEL

template <class T>
inline cudaChannelFormatDesc cudaCreateChannelDesc()
{
    // The choice is made at compile time through the specialisation for T, so the call costs
    // nothing more than building the descriptor.
    return OndrelleStandInChannelOf<T>::desc();
}
