/*
 * Keeps one page-locked block from cudaHostAlloc, reused while requests fit its capacity and freed
 * before any larger one is made.
 */
#include "PinnedHostBuffer.h"

#include <cuda_runtime.h>

#include "Errors/CudaErrorCheck.h"

namespace Vexa {

PinnedHostBuffer::~PinnedHostBuffer()
{
    release();
}

bool PinnedHostBuffer::reserve(std::size_t bytes)
{
    if (bytes <= m_capacity && m_data)
        return true;
    // Freed first, so old contents are never carried over and a failed allocation leaves the
    // buffer empty.
    release();
    void* data = nullptr;
    const cudaError_t status = cudaHostAlloc(&data, bytes, cudaHostAllocDefault);
    ONDRELLE_CHECK_CUDA(status);
    if (status != cudaSuccess)
        return false;
    m_data = data;
    m_capacity = bytes;
    return true;
}

void PinnedHostBuffer::release()
{
    if (m_data)
        ONDRELLE_CHECK_CUDA(cudaFreeHost(m_data));
    m_data = nullptr;
    m_capacity = 0;
}

} // namespace Vexa
