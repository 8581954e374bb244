// There is no device to share OpenGL objects with: every interop call declines, so callers
// take their plain OpenGL path.
#include <cuda_gl_interop.h>

#include "RuntimeState.h"

using namespace ondrelle_standin;

namespace {
// Every interop entry point funnels through this one helper, so each returns cudaErrorNotSupported
// by way of runtimeCall.
cudaError_t notSupported()
{
    return runtimeCall([] { return cudaErrorNotSupported; });
}
} // namespace

cudaError_t cudaGraphicsGLRegisterImage(cudaGraphicsResource** resource, unsigned int, unsigned int, unsigned int)
{
    // The output handle is nulled before declining, so a caller that ignores the error still holds
    // no stale handle.
    if (resource)
        *resource = nullptr;
    return notSupported();
}

cudaError_t cudaGraphicsGLRegisterBuffer(cudaGraphicsResource** resource, unsigned int, unsigned int)
{
    if (resource)
        *resource = nullptr;
    return notSupported();
}

cudaError_t cudaGraphicsMapResources(int, cudaGraphicsResource_t*, cudaStream_t) { return notSupported(); }

cudaError_t cudaGraphicsUnmapResources(int, cudaGraphicsResource_t*, cudaStream_t) { return notSupported(); }

cudaError_t cudaGraphicsSubResourceGetMappedArray(cudaArray_t* array, cudaGraphicsResource_t, unsigned int,
                                                  unsigned int)
{
    // The output array is nulled as well, so a caller never reads a stale array.
    if (array)
        *array = nullptr;
    return notSupported();
}

cudaError_t cudaGraphicsResourceGetMappedPointer(void** devPtr, size_t* size, cudaGraphicsResource_t)
{
    // Both outputs are cleared, so a caller that reads them despite the error gets a null pointer
    // and a size of 0.
    if (devPtr)
        *devPtr = nullptr;
    if (size)
        *size = 0;
    return notSupported();
}

cudaError_t cudaGraphicsUnregisterResource(cudaGraphicsResource_t) { return notSupported(); }
