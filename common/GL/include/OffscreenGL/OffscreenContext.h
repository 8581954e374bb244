#pragma once
// A headless OpenGL 3.3 core context: no window and no display server. EGL on Mesa's
// surfaceless platform (llvmpipe on machines without a GPU), else the first EGL device, else
// the default display; with no surfaceless support the context draws into a 1 x 1 pbuffer.
// Work that draws does so into framebuffers of its own.
//
// A context belongs to the thread that created it: make it current, draw and destroy it there.

#include <memory>
#include <string>

namespace Vexa::OffscreenGL {

class OffscreenContext {
public:
    // Creates the context and makes it current on the calling thread, with the OpenGL entry
    // points loaded. On failure returns none and says why in `failure` (one line).
    static std::unique_ptr<OffscreenContext> create(std::string& failure);

    ~OffscreenContext(); // released from the calling thread and destroyed
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool makeCurrent();
    // The renderer string, for the log ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& renderer() const { return m_renderer; }

private:
    OffscreenContext() = default;

    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_surface = nullptr;
    std::string m_renderer;
};

} // namespace Vexa::OffscreenGL
