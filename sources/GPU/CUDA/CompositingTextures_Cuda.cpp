#include "CompositingTextures_Cuda.h"

#include "Errors/CudaMemoryException.h"
#include "Filters/LanczosMath.h"
#include "Log/LogMessage.h"

#include <algorithm>
#include <string>

namespace Vexa {

namespace {

constexpr int kFourChannels = 4;

} // namespace

bool CompositingTextures::ensure(int width, int height)
{
    if (m_max && width == m_width && height == m_height)
        return true;
    release();
    const int largest = std::max(width, height);
    const int smallest = std::min(width, height);
    try {
        m_max = std::make_unique<TexSurf>(m_device, largest, largest, kFourChannels);
        m_min = std::make_unique<TexSurf>(m_device, smallest, smallest, kFourChannels, cudaAddressModeBorder, false);
        m_pass = std::make_unique<TexSurf>(m_device, largest, lanczos::passRows(height), kFourChannels);
    } catch (const CudaMemoryException& failure) {
        // The failed allocation is reported here; left as the runtime's last error, it would
        // read as a failure of the next launch (the exit stage) and cost the whole render.
        cudaGetLastError();
        logMessage(std::string("Cannot allocate compositing textures: ") + failure.what(), LogLevel::warning);
        release();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

void CompositingTextures::release()
{
    m_pass.reset();
    m_min.reset();
    m_max.reset();
    m_width = 0;
    m_height = 0;
}

} // namespace Vexa
