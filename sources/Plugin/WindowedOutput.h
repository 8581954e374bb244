#pragma once
// The look computes whole frames: its spatial stages need every neighbour. A host that asks for
// a render window smaller than the output image must still find every pixel outside that window
// as it left it (another thread may be rendering there), so such a render writes a frame-sized
// scratch output in the same memory as the host's images and only the window's rows are copied
// into the host's output.

#include "OndrelleDispatcher_Cuda.h"

#include <ofxCore.h>

#include <functional>

namespace Vexa {

// The render window in frame pixels (0, 0 is the output image's first pixel), clipped to the
// frame; empty when they do not overlap.
OfxRectI windowInFrame(const OfxRectI& bounds, const OfxRectI& renderWindow);

constexpr bool coversFrame(const OfxRectI& window, int width, int height)
{
    return window.x1 <= 0 && window.y1 <= 0 && window.x2 >= width && window.y2 >= height;
}

// Runs `render` on `frame` with a scratch output in place of frame.output, then copies the
// window's pixels of the scratch into frame.output on `stream` and waits for the copy. Throws
// std::runtime_error when the scratch output cannot be made or the copy fails.
void renderThroughScratch(cudaStream_t stream, const FrameBuffers& frame, const OfxRectI& window,
                          const std::function<void(const FrameBuffers&)>& render);

} // namespace Vexa
