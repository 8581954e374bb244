// What texture and surface objects point at. A cudaTextureObject_t or cudaSurfaceObject_t is
// the address of one of these records, so a fetch in a kernel is a plain memory read.
#pragma once

#include <cstddef>

#include "../driver_types.h"

namespace ondrelle_standin {

// Marks the running launch as faulted (the first fault of a launch is the one reported). The
// kernel carries on, harmlessly: the faulting access does nothing and reads zero.
ONDRELLE_STANDIN_API void reportKernelFault(cudaError_t error, const char* what);

struct TextureRecord {
    const unsigned char* texels;
    size_t elementBytes;
    int channels;
    int size[3];
    int addressMode[3];
    bool linearFilter;
    bool normalizedCoords;
    float borderColor[4];
};

struct SurfaceRecord {
    unsigned char* texels;
    size_t elementBytes;
    size_t size[3];
};

} // namespace ondrelle_standin
