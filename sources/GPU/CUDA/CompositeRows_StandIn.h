#pragma once
// The CUDA stand-in's host path of k_composeOverlay. A kernel thread asks of its own pixel
// whether it lies in each rectangle, runs the image's vertical pass for itself and reads the
// canvas element by element; here the image's row is resampled at once (the vertical pass's
// host path), a row is cut where a rectangle begins or ends, and each stretch adds the rows it
// covers: the kernel's values bit for bit. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/objects.h>
#include <cuda_standin/texture_rows.h>

#include "CompositeKernels_Cuda.h"
#include "Filters/LanczosMath.h"
#include "Filters/LanczosRows_StandIn.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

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
    // Whether the surfaces hold float4 elements and the image's rectangle, cut to the frame,
    // lies over its intermediate (the kernel runs otherwise, and faults as on a card).
    static bool takes(int width, int height, const ShrunkImage& image, cudaSurfaceObject_t canvas)
    {
        const PixelRect r = within(image.rect, width, height);
        const bool shown = r.x1 > r.x0;
        return ondrelle_standin::surfaceHoldsFloat4(canvas, 0, 0) &&
               (shown ? r.x0 - image.shiftX >= 0 &&
                            ondrelle_standin::surfaceHoldsFloat4(image.pass, r.x1 - image.shiftX,
                                                                 lanczos::passRows(image.sourceHeight))
                      : ondrelle_standin::surfaceHoldsFloat4(image.pass, 0, 0));
    }

    // Nothing is read outside the frame, nor outside the canvas surface (its reads there give
    // 0), so the rectangles are cut to them.
    ComposeOverlayRows(int width, int height, const ShrunkImage& image, cudaSurfaceObject_t canvas,
                       PixelRect canvasRect, float4* out)
        : m_width(width), m_height(height), m_image(image), m_canvas(canvas),
          m_imageRect(within(image.rect, width, height)),
          m_canvasRect(within(canvasRect, std::min(width, surfaceSize(canvas, 0)), std::min(height, surfaceSize(canvas, 1)))),
          m_out(out)
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_height); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task);
        const float* image = imageRow(y);
        const float4* canvas = y >= m_canvasRect.y0 && y < m_canvasRect.y1 ? ondrelle_standin::surfaceRow(m_canvas, y)
                                                                            : nullptr;
        float4* out = m_out + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width);
        int cuts[6] = {0, m_width, m_imageRect.x0, m_imageRect.x1, m_canvasRect.x0, m_canvasRect.x1};
        std::sort(cuts, cuts + 6);
        for (int k = 0; k + 1 < 6; ++k) {
            const int begin = std::clamp(cuts[k], 0, m_width), end = std::clamp(cuts[k + 1], 0, m_width);
            if (begin >= end)
                continue;
            const float* p = image && begin >= m_imageRect.x0 && begin < m_imageRect.x1
                                 ? image + 4 * static_cast<std::ptrdiff_t>(begin - m_imageRect.x0)
                                 : nullptr;
            const float* q = canvas && begin >= m_canvasRect.x0 && begin < m_canvasRect.x1 ? &canvas[begin].x : nullptr;
            addRows(p, q, 4 * (end - begin), &out[begin].x);
        }
    }

private:
    static int surfaceSize(cudaSurfaceObject_t s, int axis)
    {
        return static_cast<int>(reinterpret_cast<const ondrelle_standin::SurfaceRecord*>(s)->size[axis]);
    }

    static PixelRect within(PixelRect r, int width, int height)
    {
        r = PixelRect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
        if (r.x1 <= r.x0 || r.y1 <= r.y0)
            r = PixelRect{0, 0, 0, 0};
        return r;
    }

    // The image's values on row y from its rectangle's left edge, in this worker's buffer;
    // nothing where the rectangle does not cover the row.
    const float* imageRow(int y) const
    {
        if (y < m_imageRect.y0 || y >= m_imageRect.y1)
            return nullptr;
        // A worker's buffers, kept from task to task (behind one pointer: the bundle's
        // thread-local block must stay small).
        struct Buffers {
            std::vector<float> sums;
            std::vector<float> values;
        };
        static thread_local std::unique_ptr<Buffers> buffers;
        if (!buffers)
            buffers = std::make_unique<Buffers>();
        const std::size_t floats = 4 * static_cast<std::size_t>(m_imageRect.x1 - m_imageRect.x0);
        buffers->sums.resize(floats);
        buffers->values.resize(floats);
        lanczosVerticalRow(m_image.pass, m_image.sourceHeight, m_image.scale, y - m_image.shiftY,
                           m_imageRect.x0 - m_image.shiftX, m_imageRect.x1 - m_image.shiftX, buffers->sums.data(),
                           buffers->values.data());
        return buffers->values.data();
    }

    int m_width;
    int m_height;
    ShrunkImage m_image;
    cudaSurfaceObject_t m_canvas;
    PixelRect m_imageRect;
    PixelRect m_canvasRect;
    float4* m_out;
};

} // namespace Vexa::standin
