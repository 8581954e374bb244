#pragma once
// The CUDA stand-in's host path of k_composeOverlay. A kernel thread asks of its own pixel
// whether it lies in each rectangle and reads the surfaces element by element; here a row is
// cut where a rectangle begins or ends, and each stretch adds the rows it covers: the kernel's
// values bit for bit. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/objects.h>
#include <cuda_standin/texture_rows.h>

#include "CompositeKernels_Cuda.h"

#include <algorithm>
#include <cstddef>

namespace Vexa::standin {

// The floats of packed RGBA pixels: out = a + b on RGB, 1 for alpha; a missing row adds 0.
__attribute__((target_clones("avx512f", "avx2", "default"))) inline void
addRows(const float* __restrict__ a, const float* __restrict__ b, int floats, float* __restrict__ out)
{
    if (a && b) {
#pragma omp simd
        for (int i = 0; i < floats; ++i)
            out[i] = i % 4 == 3 ? 1.0f : a[i] + b[i];
    } else if (a || b) {
        const float* __restrict__ c = a ? a : b;
#pragma omp simd
        for (int i = 0; i < floats; ++i)
            out[i] = i % 4 == 3 ? 1.0f : (a ? c[i] + 0.0f : 0.0f + c[i]);
    } else {
#pragma omp simd
        for (int i = 0; i < floats; ++i)
            out[i] = i % 4 == 3 ? 1.0f : 0.0f + 0.0f;
    }
}

// One task per row of the packed width × height image.
class ComposeOverlayRows {
public:
    // Nothing is read outside a surface (its reads there give 0), so each rectangle is cut to
    // its surface. Both surfaces must hold float4 elements (surfaceHoldsFloat4 at any size).
    ComposeOverlayRows(int width, int height, cudaSurfaceObject_t image, PixelRect imageRect,
                       cudaSurfaceObject_t canvas, PixelRect canvasRect, float4* out)
        : m_width(width), m_image(image), m_canvas(canvas), m_imageRect(withinSurface(imageRect, image, width, height)),
          m_canvasRect(withinSurface(canvasRect, canvas, width, height)), m_out(out), m_height(height)
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_height); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task);
        const float4* image = rowOf(m_image, m_imageRect, y);
        const float4* canvas = rowOf(m_canvas, m_canvasRect, y);
        float4* out = m_out + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        int cuts[6] = {0, m_width, m_imageRect.x0, m_imageRect.x1, m_canvasRect.x0, m_canvasRect.x1};
        std::sort(cuts, cuts + 6);
        for (int k = 0; k + 1 < 6; ++k) {
            const int begin = std::clamp(cuts[k], 0, m_width), end = std::clamp(cuts[k + 1], 0, m_width);
            if (begin >= end)
                continue;
            const float4* p = image && begin >= m_imageRect.x0 && begin < m_imageRect.x1 ? image : nullptr;
            const float4* q = canvas && begin >= m_canvasRect.x0 && begin < m_canvasRect.x1 ? canvas : nullptr;
            addStretch(p, q, begin, end, out);
        }
    }

private:
    static PixelRect withinSurface(PixelRect r, cudaSurfaceObject_t surface, int width, int height)
    {
        const auto& s = *reinterpret_cast<const ondrelle_standin::SurfaceRecord*>(surface);
        const int sw = static_cast<int>(std::min<std::size_t>(s.size[0], static_cast<std::size_t>(width)));
        const int sh = static_cast<int>(std::min<std::size_t>(s.size[1], static_cast<std::size_t>(height)));
        r = PixelRect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, sw), std::min(r.y1, sh)};
        if (r.x1 <= r.x0 || r.y1 <= r.y0)
            r = PixelRect{0, 0, 0, 0};
        return r;
    }

    // The surface's row y where the rectangle covers it, else nothing.
    static const float4* rowOf(cudaSurfaceObject_t surface, const PixelRect& r, int y)
    {
        return y >= r.y0 && y < r.y1 ? ondrelle_standin::surfaceRow(surface, y) : nullptr;
    }

    // out[x] = p[x] + q[x] on RGB (0 for a row that is not there), alpha 1.
    static void addStretch(const float4* p, const float4* q, int begin, int end, float4* out)
    {
        addRows(p ? &p[begin].x : nullptr, q ? &q[begin].x : nullptr, 4 * (end - begin), &out[begin].x);
    }

    int m_width;
    cudaSurfaceObject_t m_image;
    cudaSurfaceObject_t m_canvas;
    PixelRect m_imageRect;
    PixelRect m_canvasRect;
    float4* m_out;
    int m_height;
};

} // namespace Vexa::standin
