#pragma once
// The textures the overlay composites work in: the largest edge squared (where an overlay is
// scaled up to), the smallest edge squared (where an overlay is drawn; border addressing and
// texel coordinates, as the Lanczos texture resampling reads it) and the intermediate of the
// Lanczos resamplings' two passes (the largest edge across, passRows(height) down: the image's
// shrink and the canvas's scaling both fit). The image itself is shrunk straight from the
// working image into it. Made on the first composite, re-made when the image size changes,
// released with the device's other buffers.

#include "Textures/TexSurf_Cuda.h"

#include <memory>

namespace Vexa {

class CompositingTextures {
public:
    explicit CompositingTextures(int device) : m_device(device) {}

    // Keeps textures made for this size, else makes them. A GPU memory failure logs "Cannot
    // allocate compositing textures: " and the error at warning level, frees what was made and
    // answers false.
    bool ensure(int width, int height);
    void release();

    int width() const { return m_width; }
    int height() const { return m_height; }
    TexSurf& largest() { return *m_max; }
    TexSurf& smallest() { return *m_min; }
    TexSurf& lanczosPass() { return *m_pass; }

private:
    int m_device;
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<TexSurf> m_max;
    std::unique_ptr<TexSurf> m_min;
    std::unique_ptr<TexSurf> m_pass;
};

} // namespace Vexa
