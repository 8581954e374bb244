#pragma once
// Makes a CUDA device current on the calling thread for a scope. Buffers are made and kernels
// launched on the current device, which on a host's render thread may be any of its cards: the
// dispatcher selects the device of the host's stream first, and gives the thread its previous
// device back afterwards, since the thread is the host's.

#include "Errors/CudaErrorCheck.h"

#include <cuda_runtime.h>

namespace Vexa {

class ScopedDevice {
public:
    explicit ScopedDevice(int device)
    {
        if (device < 0)
            return;
        if (cudaGetDevice(&m_previous) != cudaSuccess) {
            cudaGetLastError();
            m_previous = -1;
        }
        if (m_previous == device)
            return;
        const cudaError_t selected = cudaSetDevice(device);
        ONDRELLE_CHECK_CUDA(selected);
        m_changed = selected == cudaSuccess;
    }
    ~ScopedDevice()
    {
        if (m_changed && m_previous >= 0)
            ONDRELLE_CHECK_CUDA(cudaSetDevice(m_previous));
    }
    ScopedDevice(const ScopedDevice&) = delete;
    ScopedDevice& operator=(const ScopedDevice&) = delete;

private:
    int m_previous = -1;
    bool m_changed = false;
};

} // namespace Vexa
