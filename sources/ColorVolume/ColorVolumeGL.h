#pragma once
// The colour volume view drawn with OpenGL 3.3 off screen: the lattice as shaded cubes at the
// places the look sends its colours, displacement lines from every sixteenth diagonal layer,
// the cube's hull and the primary and neutral axes, rendered 4 x multisampled into 32-bit
// float RGBA and read back for the dispatcher to composite.
//
// One per process, created, used and released only on the GL render thread, whose context it
// makes current before its GL work. Instances go device -> page-locked host -> GL buffer and
// the picture GL texture -> page-locked host; where CUDA can register the GL objects the
// copies go through the registrations, otherwise through OpenGL's own upload and read-back.

#include <cuda_runtime.h>

#include "ColorVolumeCamera.h"
#include "Modules/Gui/GuiSettings.h"

#include <cstddef>
#include <memory>

struct cudaGraphicsResource;

namespace Vexa {

namespace OffscreenGL {
class OffscreenContext;
}

class ColorVolumeGL {
public:
    // Requested multisampling; lowered to what the implementation offers.
    static constexpr int kRequestedSamples = 4;

    // The hidden context of the GL render thread, current on the calling thread; logs whether
    // multisampling is available, or one error line and none when no context can be had.
    static std::unique_ptr<OffscreenGL::OffscreenContext> createContext();

    ColorVolumeGL() = default;
    ~ColorVolumeGL();
    ColorVolumeGL(const ColorVolumeGL&) = delete;
    ColorVolumeGL& operator=(const ColorVolumeGL&) = delete;

    // Meshes, instance buffer, programs and both framebuffers at width x height.
    void initViewer(OffscreenGL::OffscreenContext& context, int width, int height);
    // Registers the instance buffer and the resolve texture with CUDA; a refusal leaves the
    // OpenGL paths in use. "Not supported" (no CUDA for this OpenGL) is one information line per
    // process; any other refusal is an error line of its own.
    void registerInterop();
    // Remakes the framebuffers (and their registration) at a new size; nothing when unchanged.
    void resizeViewer(int width, int height);

    // Replaces the first `bytes` of the instance buffer (at most its 8 MiB) from page-locked host
    // memory.
    void uploadInstances(const void* hostInstances, std::size_t bytes, cudaStream_t glStream);
    // Draws `count` instances with the view-projection matrix and the monitoring block's
    // background opacity and displacement switch; resolves into the texture.
    void renderVolume(int count, const Mat4& viewProjection, const GuiSettings& gui, float baseVoxelSize);
    // Copies the resolved picture, width x height RGBA floats, bottom row first, into host memory
    // of width * height * 16 bytes.
    void readbackImage(float* hostImage, cudaStream_t glStream);

    // Deletes every GL object and the registrations, when the context is still usable.
    void releaseViewer();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int samples() const { return m_samples; }
    bool bufferInteropRegistered() const { return m_bufferInterop != nullptr; }
    bool textureInteropRegistered() const { return m_textureInterop != nullptr; }

private:
    bool makeCurrent();
    void createMeshes();
    void createPrograms();
    void createFramebuffers();
    void deleteFramebuffers();
    void unregisterInterop();

    OffscreenGL::OffscreenContext* m_context = nullptr;
    bool m_initialised = false;

    unsigned int m_cubeArray = 0, m_cubeVertices = 0, m_cubeIndices = 0;
    unsigned int m_instanceBuffer = 0;
    unsigned int m_lineArray = 0, m_lineVertices = 0;
    unsigned int m_axisArray = 0, m_axisVertices = 0;
    unsigned int m_neutralArray = 0, m_neutralVertices = 0;
    unsigned int m_hullArray = 0, m_hullVertices = 0, m_hullIndices = 0;
    unsigned int m_cubeProgram = 0, m_lineProgram = 0, m_axisProgram = 0, m_hullProgram = 0;

    unsigned int m_multisampleFramebuffer = 0, m_multisampleColor = 0, m_multisampleDepth = 0;
    unsigned int m_resolveFramebuffer = 0, m_resolveTexture = 0, m_resolveDepth = 0;
    int m_width = 0;
    int m_height = 0;
    int m_samples = kRequestedSamples;

    cudaGraphicsResource* m_bufferInterop = nullptr;
    cudaGraphicsResource* m_textureInterop = nullptr;
};

} // namespace Vexa
