#pragma once
// The process-wide state of the cube view, shared by every device record of the dispatcher
// and guarded by its own lock (taken inside the dispatcher lock, never the other way round):
// the GL render thread, the viewer on it, the view's edge, the count of device records that use
// it and, per CUDA device, the buffer the instance kernel writes.
//
// Where no OpenGL context can be had (a render node without EGL, say), the first attempt logs
// one line and every later one answers "no view" at once: no render waits for a thread that
// could not start, and the composite then leaves the image alone.

#include <cuda_runtime.h>

#include "Settings/OndrelleModulesSettings.h"
#include "VoxelInstance.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Vexa {

class ColorVolumeGL;
class GLRenderThread;
namespace OffscreenGL {
class OffscreenContext;
}

// The view's last picture: edge x edge RGBA floats, bottom row first, in page-locked host memory.
struct ColorVolumePicture {
    const float4* pixels = nullptr;
    int edge = 0;
};

// What one frame of the view reads on the render thread.
struct ColorVolumeFrameInputs {
    cudaStream_t stream = nullptr;          // the render's (host) stream
    const OndrelleModulesSettings* settings = nullptr;
    cudaSurfaceObject_t table = 0;          // the smoothed 3D table of the settings (0 with the block off)
    int tableSize = 0;
    const float* splineTable = nullptr;     // device memory, 3 floats per entry
    int splineCount = 0;
};

class ColorVolumeViewer {
public:
    // The view is square; a 16K image does not need a 16K view, which would ask for gigabytes
    // of multisampled and page-locked memory: it is drawn at most this large and scaled.
    static constexpr int kMaxEdge = 2048;
    // Size of a drawn cube relative to the colour cube.
    static constexpr float kBaseVoxelSize = 0.01f;

    // Edge of the view for an image: its shorter side, capped.
    static int viewEdge(int width, int height);

    static ColorVolumeViewer& process();

    using ContextFactory = std::function<std::unique_ptr<OffscreenGL::OffscreenContext>()>;

    // `createContext` makes the GL thread's context (the viewer's headless one by default).
    explicit ColorVolumeViewer(ContextFactory createContext = {});
    ~ColorVolumeViewer();
    ColorVolumeViewer(const ColorVolumeViewer&) = delete;
    ColorVolumeViewer& operator=(const ColorVolumeViewer&) = delete;

    // A device record starts using the view. The first user starts the GL thread on `device`
    // and creates the viewer at `edge`. False when there is no view to be had.
    bool acquire(int device, int edge);
    // A device record stops using the view; the last one releases the viewer's GL and device
    // resources and stops and joins the thread.
    void releaseReference();
    // Redraws at a new edge when it differs from the view's.
    void resize(int edge);

    // One frame: the instances through the look on the render's stream, drawn on the GL thread
    // and read back. While the view's lock is still held, `composite` gets the picture (its copy
    // out of the picture's memory must be queued on inputs.stream). False, with nothing
    // composited, when there is no view or the frame could not be made.
    bool renderFrame(const ColorVolumeFrameInputs& inputs,
                     const std::function<void(const ColorVolumePicture&)>& composite);

    // Unload: whatever the references, the thread is stopped and joined and the view released.
    // The next acquire starts again.
    void shutdown();

    // For tests: whether the thread and the viewer exist, and the view's edge.
    bool active() const;
    int edge() const;

private:
    // Per CUDA device: the buffer the instance kernel writes, and an event recorded after a
    // composite's copy out of the picture, which the next read-back waits for before it
    // overwrites the picture.
    struct DeviceFrame {
        VoxelInstance* instances = nullptr;
        int capacity = 0; // in instances
        cudaEvent_t pictureConsumed = nullptr;
        bool pictureConsumedRecorded = false;
    };

    // The calling thread's current device's frame, with room for `count` instances; none when
    // the buffer cannot be had (logged).
    DeviceFrame* deviceFrame(int count);
    // Instances through the look into `frame`; their count, 0 when none could be made.
    int generateInstances(const ColorVolumeFrameInputs& inputs, DeviceFrame& frame);
    void notePictureConsumed(DeviceFrame& frame, cudaStream_t stream);
    void stopLocked();
    void releaseOnThread();

    ContextFactory m_createContext;
    mutable std::mutex m_lock;
    std::unique_ptr<GLRenderThread> m_thread;
    std::unique_ptr<ColorVolumeGL> m_viewer; // lives on the GL thread
    bool m_unavailable = false;
    int m_edge = 0;
    int m_references = 0;
    std::map<int, DeviceFrame> m_frames;
};

} // namespace Vexa
