// OpenGL interoperability. There is no device to share GL objects with, so every call answers
// cudaErrorNotSupported and callers take their plain OpenGL path.
#pragma once

#include "cuda_runtime_api.h"

ONDRELLE_STANDIN_API cudaError_t cudaGraphicsGLRegisterImage(cudaGraphicsResource** resource, unsigned int image,
                                                             unsigned int target, unsigned int flags);
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsGLRegisterBuffer(cudaGraphicsResource** resource, unsigned int buffer,
                                                              unsigned int flags);
// The stream defaults to 0, the default stream, as in the CUDA runtime declaration; unmapping
// takes the same form.
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsMapResources(int count, cudaGraphicsResource_t* resources,
                                                          cudaStream_t stream = 0);
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsUnmapResources(int count, cudaGraphicsResource_t* resources,
                                                            cudaStream_t stream = 0);
// For image resources: one array layer and mip level of a mapped registration.
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsSubResourceGetMappedArray(cudaArray_t* array,
                                                                       cudaGraphicsResource_t resource,
                                                                       unsigned int arrayIndex, unsigned int mipLevel);
// The buffer counterpart: a device pointer and its byte size for a mapped buffer registration.
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsResourceGetMappedPointer(void** devPtr, size_t* size,
                                                                      cudaGraphicsResource_t resource);
// Ends a registration made by either register call.
ONDRELLE_STANDIN_API cudaError_t cudaGraphicsUnregisterResource(cudaGraphicsResource_t resource);
