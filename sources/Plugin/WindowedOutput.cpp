/*
 * Clips a host's render window to the output frame and, for a partial window, runs the whole-frame
 * render into a frame-sized CUDA scratch buffer, then queues a pitched device-to-device copy of
 * only the window's rows into the host output. The scratch sits in an RAII holder whose destructor
 * synchronizes the stream before freeing, so the render's work and the copy have finished when
 * renderThroughScratch returns.
 */
#include "Plugin/WindowedOutput.h"

#include "Errors/CudaErrorCheck.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Vexa {

namespace {

// Turns a failed CUDA status into a runtime_error carrying the given context and CUDA's own error
// text.
void throwOnFailure(cudaError_t status, const char* what)
{
    if (status != cudaSuccess)
        throw std::runtime_error(std::string(what) + ": " + cudaGetErrorString(status));
}

// Frees the scratch output once the work queued on it has run.
class ScratchOutput {
public:
    ScratchOutput(cudaStream_t stream, std::size_t pixels) : m_stream(stream)
    {
        throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&m_pixels), pixels * sizeof(float4)),
                       "no GPU memory for the frame around the render window");
    }
    // Synchronizing first lets all work queued on the scratch finish before it is freed; this is
    // also what makes renderThroughScratch wait for its copy.
    ~ScratchOutput()
    {
        ONDRELLE_CHECK_CUDA(cudaStreamSynchronize(m_stream));
        ONDRELLE_CHECK_CUDA(cudaFree(m_pixels));
    }
    ScratchOutput(const ScratchOutput&) = delete;
    ScratchOutput& operator=(const ScratchOutput&) = delete;

    float4* pixels() const { return m_pixels; }

private:
    cudaStream_t m_stream;
    float4* m_pixels = nullptr;
};

} // namespace

OfxRectI windowInFrame(const OfxRectI& bounds, const OfxRectI& renderWindow)
{
    const int width = bounds.x2 - bounds.x1;
    const int height = bounds.y2 - bounds.y1;
    // Offsets become frame-relative and are clamped: bounds {100,50,1100,650} with window
    // {0,100,500,700} give {0,50,400,600}.
    OfxRectI window{std::clamp(renderWindow.x1 - bounds.x1, 0, width), std::clamp(renderWindow.y1 - bounds.y1, 0, height),
                    std::clamp(renderWindow.x2 - bounds.x1, 0, width), std::clamp(renderWindow.y2 - bounds.y1, 0, height)};
    if (window.x2 <= window.x1 || window.y2 <= window.y1)
        return OfxRectI{0, 0, 0, 0};
    return window;
}

void renderThroughScratch(cudaStream_t stream, const FrameBuffers& frame, const OfxRectI& window,
                          const std::function<void(const FrameBuffers&)>& render)
{
    const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * sizeof(float4);
    // The scratch is allocated and the render runs even when the window is empty; only the copy is
    // skipped.
    ScratchOutput scratch(stream, static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    render(FrameBuffers{frame.width, frame.height, frame.source, scratch.pixels()});
    if (window.x2 <= window.x1 || window.y2 <= window.y1)
        return;
    // Both buffers share the frame pitch, so one offset serves both: width 1000 and window
    // {0,50,400,600} give first = 50000 pixels, then 550 rows of 6400 bytes.
    const std::size_t first = static_cast<std::size_t>(window.y1) * frame.width + window.x1;
    throwOnFailure(cudaMemcpy2DAsync(frame.output + first, rowBytes, scratch.pixels() + first, rowBytes,
                                     static_cast<std::size_t>(window.x2 - window.x1) * sizeof(float4),
                                     static_cast<std::size_t>(window.y2 - window.y1), cudaMemcpyDeviceToDevice, stream),
                   "could not copy the render window out");
}

} // namespace Vexa
