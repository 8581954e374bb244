/*
 * Keeps one GL render thread and its ColorVolumeGL for every user, counted by acquire and
 * releaseReference, with all members guarded by m_lock. The first acquire starts the thread and
 * posts a job that builds the viewer on it. renderFrame runs the instance kernel on the caller's
 * stream, copies its output into the thread's page-locked staging buffer, posts upload, draw and
 * read-back to the GL thread, then hands the picture to the caller and records an event.
 * stopLocked ends the thread, releasing the viewer on it, then frees each device's buffer and
 * event.
 */
#include "ColorVolumeViewer.h"

#include "ColorVolumeCamera.h"
#include "ColorVolumeGL.h"
#include "Errors/CudaErrorCheck.h"
#include "GLRenderThread.h"
#include "Log/LogMessage.h"
#include "OffscreenGL/OffscreenContext.h"
#include "VoxelInstances_Cuda.h"

#include <algorithm>
#include <string>

namespace Vexa {

namespace {

// edge * edge * 16 bytes, multiplied in size_t; the capped edge of 2048 gives 67,108,864 bytes (64
// MiB).
std::size_t pictureBytes(int edge)
{
    return static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * sizeof(float4);
}

} // namespace

// A 3840 x 2160 image gives 2160, capped to 2048; 1280 x 720 gives 720; a non-positive side gives
// 0, which acquire rejects.
int ColorVolumeViewer::viewEdge(int width, int height)
{
    return std::clamp(std::min(width, height), 0, kMaxEdge);
}

ColorVolumeViewer& ColorVolumeViewer::process()
{
    // Never destroyed: unload stops the thread itself (shutdown), and a destructor running at
    // process exit must not join a thread the runtime may already have torn down.
    static ColorVolumeViewer* viewer = new ColorVolumeViewer();
    return *viewer;
}

// An empty factory falls back to ColorVolumeGL's headless context.
ColorVolumeViewer::ColorVolumeViewer(ContextFactory createContext)
    : m_createContext(createContext ? std::move(createContext) : ContextFactory(&ColorVolumeGL::createContext))
{
}

ColorVolumeViewer::~ColorVolumeViewer()
{
    shutdown();
}

// Only the call that finds no references starts the thread and builds the viewer; later calls just
// count, ignoring their device and edge. Once m_unavailable is set every call fails at once until
// shutdown clears it.
bool ColorVolumeViewer::acquire(int device, int edge)
{
    std::lock_guard lock(m_lock);
    if (m_unavailable || edge <= 0)
        return false;
    if (m_references == 0) {
        m_thread = std::make_unique<GLRenderThread>(device, m_createContext);
        if (!m_thread->running()) {
            // The thread said why in the log; no later render tries again.
            m_unavailable = true;
            m_thread.reset();
            return false;
        }
        // Capped before capture, so the viewer, the picture buffer and m_edge all share one size.
        edge = std::min(edge, kMaxEdge);
        GLRenderThread& thread = *m_thread;
        const bool created = thread.post([this, &thread, edge] {
            m_viewer.reset();
            auto viewer = std::make_unique<ColorVolumeGL>();
            viewer->initViewer(thread.context(), edge, edge);
            viewer->registerInterop();
            thread.stagingBuffer().reserve(kVoxelInstanceBufferBytes);
            thread.imageBuffer().reserve(pictureBytes(edge));
            // Published only after init, interop and reservations, so renderFrame and active()
            // never see a half-built viewer.
            m_viewer = std::move(viewer);
        });
        // When the creation job cannot be posted, the new thread is stopped and the count stays at
        // zero.
        if (!created) {
            stopLocked();
            return false;
        }
        m_edge = edge;
    }
    ++m_references;
    return true;
}

void ColorVolumeViewer::releaseReference()
{
    std::lock_guard lock(m_lock);
    // A release without a matching acquire is ignored, so the count never goes below zero.
    if (m_references == 0)
        return;
    if (--m_references == 0)
        stopLocked();
}

void ColorVolumeViewer::resize(int edge)
{
    std::lock_guard lock(m_lock);
    // A request above kMaxEdge is capped first, so asking a 2048 view for 4096 does nothing;
    // m_edge changes only when the job was posted.
    edge = std::min(edge, kMaxEdge);
    if (!m_thread || !m_viewer || edge <= 0 || edge == m_edge)
        return;
    GLRenderThread& thread = *m_thread;
    if (thread.post([this, &thread, edge] {
            m_viewer->resizeViewer(edge, edge);
            thread.imageBuffer().reserve(pictureBytes(edge));
        }))
        m_edge = edge;
}

void ColorVolumeViewer::shutdown()
{
    std::lock_guard lock(m_lock);
    stopLocked();
    m_references = 0;
    // Clearing m_unavailable lets the next acquire try to start a thread again.
    m_unavailable = false;
}

bool ColorVolumeViewer::active() const
{
    std::lock_guard lock(m_lock);
    return m_thread && m_viewer;
}

int ColorVolumeViewer::edge() const
{
    std::lock_guard lock(m_lock);
    return m_edge;
}

// Runs on the GL thread: GL objects go where their context is current.
void ColorVolumeViewer::releaseOnThread()
{
    if (m_viewer)
        m_viewer->releaseViewer();
    m_viewer.reset();
}

void ColorVolumeViewer::stopLocked()
{
    if (m_thread) {
        // The release job goes to stop so the viewer's GL objects are deleted on the thread where
        // its context is current.
        m_thread->stop([this] { releaseOnThread(); });
        m_thread.reset();
    }
    // A thread that ended on its own took its context along; the viewer's objects went with it.
    m_viewer.reset();
    // Each device's buffer and event is freed; the cleared map lets the next start allocate
    // afresh.
    for (auto& [device, frame] : m_frames) {
        if (frame.instances)
            ONDRELLE_CHECK_CUDA(cudaFree(frame.instances));
        if (frame.pictureConsumed)
            ONDRELLE_CHECK_CUDA(cudaEventDestroy(frame.pictureConsumed));
    }
    m_frames.clear();
    m_edge = 0;
}

ColorVolumeViewer::DeviceFrame* ColorVolumeViewer::deviceFrame(int count)
{
    int device = 0;
    // Frames are keyed by the calling thread's current device, so each device keeps its own buffer
    // and event.
    ONDRELLE_CHECK_CUDA(cudaGetDevice(&device));
    DeviceFrame& frame = m_frames[device];
    // A buffer large enough is reused; otherwise it is freed and one of exactly count instances
    // allocated, the frame left empty on failure so the next call tries again.
    if (frame.instances && frame.capacity >= count)
        return &frame;
    if (frame.instances)
        ONDRELLE_CHECK_CUDA(cudaFree(frame.instances));
    frame.instances = nullptr;
    frame.capacity = 0;
    void* buffer = nullptr;
    const cudaError_t status = cudaMalloc(&buffer, static_cast<std::size_t>(count) * sizeof(VoxelInstance));
    if (status != cudaSuccess) {
        // Clears the recorded error so a later check does not report this failure again.
        cudaGetLastError();
        logMessage("Voxel buffer alloc failed on device " + std::to_string(device) + ": " + cudaGetErrorString(status),
                   LogLevel::error);
        return nullptr;
    }
    frame.instances = static_cast<VoxelInstance*>(buffer);
    frame.capacity = count;
    return &frame;
}

int ColorVolumeViewer::generateInstances(const ColorVolumeFrameInputs& in, DeviceFrame& frame)
{
    const cudaError_t launched =
        launchGenerateVoxelInstances(frame.instances, kVoxelLatticeSize, frame.capacity, *in.settings, in.splineTable,
                                     in.splineCount, in.table, in.tableSize, in.stream);
    checkCudaError(static_cast<int>(launched), __FILE__, __LINE__);
    // On success the count is the whole lattice's, not one the kernel reports.
    return launched == cudaSuccess ? static_cast<int>(voxelInstanceCount(kVoxelLatticeSize)) : 0;
}

void ColorVolumeViewer::notePictureConsumed(DeviceFrame& frame, cudaStream_t stream)
{
    // The event is made on first use, without timing; if that fails nothing is recorded and the
    // next frame skips the wait.
    if (!frame.pictureConsumed &&
        cudaEventCreateWithFlags(&frame.pictureConsumed, cudaEventDisableTiming) != cudaSuccess) {
        cudaGetLastError();
        frame.pictureConsumed = nullptr;
        return;
    }
    const cudaError_t recorded = cudaEventRecord(frame.pictureConsumed, stream);
    ONDRELLE_CHECK_CUDA(recorded);
    frame.pictureConsumedRecorded = recorded == cudaSuccess;
}

bool ColorVolumeViewer::renderFrame(const ColorVolumeFrameInputs& inputs,
                                    const std::function<void(const ColorVolumePicture&)>& composite)
{
    std::lock_guard lock(m_lock);
    if (!m_thread || !m_viewer || !inputs.settings)
        return false;
    GLRenderThread& thread = *m_thread;
    const Mat4 viewProjection = colorVolumeViewProjection(inputs.settings->gui);
    DeviceFrame* frame = deviceFrame(static_cast<int>(voxelInstanceCount(kVoxelLatticeSize)));
    if (!frame)
        return false; // the composite then shows the previous picture, or none
    const int count = generateInstances(inputs, *frame);
    if (count == 0)
        return false;
    const std::size_t instanceBytes = static_cast<std::size_t>(count) * sizeof(VoxelInstance);
    // Both page-locked buffers are reserved for this frame's sizes; a failed reservation skips the
    // frame.
    if (!thread.stagingBuffer().reserve(instanceBytes) || !thread.imageBuffer().reserve(pictureBytes(m_edge)))
        return false;
    ONDRELLE_CHECK_CUDA(cudaMemcpyAsync(thread.stagingBuffer().data(), frame->instances, instanceBytes,
                                        cudaMemcpyDeviceToHost, inputs.stream));
    // Synchronised so the staging buffer holds the whole copy before the GL thread uploads from
    // it.
    ONDRELLE_CHECK_CUDA(cudaStreamSynchronize(inputs.stream));
    // The previous frame's composite may still be copying out of the picture.
    if (frame->pictureConsumedRecorded)
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(frame->pictureConsumed));
    // Copied so the job draws with one snapshot of the settings.
    const GuiSettings gui = inputs.settings->gui;
    const bool drawn = thread.post([&] {
        m_viewer->uploadInstances(thread.stagingBuffer().data(), instanceBytes, thread.stream());
        m_viewer->renderVolume(count, viewProjection, gui, kBaseVoxelSize);
        m_viewer->readbackImage(static_cast<float*>(thread.imageBuffer().data()), thread.stream());
    });
    if (!drawn)
        return false;
    // The read-back is complete here (the job synchronised the GL thread's stream); the copy out
    // of the picture is queued before the lock goes, and the next read-back waits for it.
    composite(ColorVolumePicture{static_cast<const float4*>(thread.imageBuffer().data()), m_edge});
    // Recorded after composite queued its copy on the same stream, so the event completes once
    // that copy has left the picture.
    notePictureConsumed(*frame, inputs.stream);
    return true;
}

} // namespace Vexa
