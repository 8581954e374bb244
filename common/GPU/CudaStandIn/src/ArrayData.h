// The storage behind a cudaArray_t: tightly packed elements, x fastest, then y, then z.
#pragma once

#include <cuda_runtime_api.h>

#include <cstddef>

struct cudaArray {
    cudaChannelFormatDesc desc;
    size_t elementBytes;
    int channels;
    size_t width;
    size_t height; // at least 1
    size_t depth;  // at least 1
    bool layered3D;
    unsigned int flags;
    unsigned char* data;

    size_t rowBytes() const { return width * elementBytes; }
    size_t sliceBytes() const { return rowBytes() * height; }
    size_t bytes() const { return sliceBytes() * depth; }
};

namespace ondrelle_standin {

// True while `array` is a live array of this runtime.
bool isLiveArray(const cudaArray* array);
void releaseAllArrays();

} // namespace ondrelle_standin
