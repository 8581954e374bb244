#pragma once
// Turns one render into the ordered kernel launches of the look on the host's CUDA stream, in
// place in the host's output buffer, and keeps the GPU resources of each device between renders.
//
// Render thread, once per render:
//   dispatcher.ensureDevice(stream);
//   dispatcher.clearDevice(stream, vramEstimate, allowance);   // allowance empty off FilmLight
//   const FrameResult result = dispatcher.renderFrame(frame);   // the host's status follows it
// FilmLight main thread, when the host lowers a device's allowance:
//   dispatcher.releaseDevice(device);
// Host main thread, LUT export:
//   const bool exported = dispatcher.runLutExport(settings, spline, size, copyEntries);
// Unload:
//   OndrelleDispatcher::process().stopColorVolumeView();
//
// Every operation takes the one dispatcher lock, so renders of all instances and devices go
// through the GPU part one at a time, and a render never runs on buffers another render resized.
// Nothing here throws except on host memory exhaustion and a 3D table the GPU cannot hold; GPU
// failures are logged (launches, copies) and fail the frame, or take the fatal path (resources),
// after which that device passes the source through.

#include <cuda_runtime.h>

#include "DeviceRecord.h"
#include "FrameResult.h"
#include "GpuFailures.h"
#include "Settings/OndrelleModulesSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace Vexa {

class RunChecks;

constexpr int kMaxImageEdge = 16384;
// The lattice is an image N² wide.
constexpr int kMaxLutExportSize = 128;

// The GPU memory a FilmLight host allows for a device, in bytes (0 if it never said).
using AllowanceLookup = std::function<double(int device)>;

// Shows a modal error message (title, text). The default is the fatal-error presenter, which
// only logs on hosts without a display.
using MessagePresenter = std::function<void(std::string_view title, std::string_view text)>;

struct SplineTableData {
    const float* data = nullptr; // 3 floats per entry, host memory
    int count = 0;
};

// The N³ results of a LUT export in .cube entry order (red fastest), valid during the call only.
using LutExportResults = std::function<void(const float4* entries, std::size_t count)>;

struct FrameBuffers {
    int width = 0;
    int height = 0;
    const float4* source = nullptr; // packed RGBA rows
    float4* output = nullptr;
};

class OndrelleDispatcher {
public:
    // The process's dispatcher, shared by every instance; made at its first use.
    static OndrelleDispatcher& process();
    // Destroys it with every GPU resource it holds (the plug-in's unload, once no instance is
    // left); a later use makes a new one.
    static void releaseProcess();

    // tableSize: the lattice size of the smoothed 3D tables, DeviceFilters::kTableSize in the
    // product; tests that build many tables pass a smaller one.
    explicit OndrelleDispatcher(MessagePresenter presenter = {}, int tableSize = DeviceFilters::kTableSize);
    ~OndrelleDispatcher();
    OndrelleDispatcher(const OndrelleDispatcher&) = delete;
    OndrelleDispatcher& operator=(const OndrelleDispatcher&) = delete;

    // Logs the GPU inventory at the first call, then makes sure the stream's device has a record.
    void ensureDevice(cudaStream_t stream);

    // Pre-render clearance: any host clears the device; a FilmLight host only when its
    // allowance covers the estimate.
    void clearDevice(cudaStream_t stream, double estimateBytes, const AllowanceLookup& filmLightAllowance = {});

    // Buffer initialisation and the pipeline run under one hold of the lock. Graded when the
    // whole look ran; the documented pass-through leaves the source in the output; Failed when
    // a GPU step failed (the output is then the source where it could still be copied).
    FrameResult renderFrame(cudaStream_t stream, const OndrelleModulesSettings& settings,
                            const SplineTableData& spline, const FrameBuffers& frame);

    // The two halves on their own (the LUT export runs them on its own stream). A run checks
    // that the device's buffers were made for its size.
    void initBuffers(cudaStream_t stream, int width, int height, const OndrelleModulesSettings& settings,
                     const SplineTableData& spline);
    FrameResult runPipeline(cudaStream_t stream, const OndrelleModulesSettings& settings, const FrameBuffers& frame);

    // Runs the look over the lattice of `size` points per side (2 to kMaxLutExportSize) on the
    // LUT-export stream, into mapped host memory, and hands the results to `results`. The
    // settings must mark a LUT-export render. True only after a clean run: every launch and
    // the final synchronisation succeeded and every stage ran; otherwise `results` is not
    // called. A GPU resource that cannot be made shows the fatal message with the context
    // "Ondrelle LUT Export" once the dispatcher lock is released. The device's image buffers
    // are never resized for the lattice, and an image render of another instance waits for
    // the lock and finds its buffers as it left them.
    bool runLutExport(const OndrelleModulesSettings& settings, const SplineTableData& spline, int size,
                      const LutExportResults& results);

    // Gives up the device's buffers (its clearance stays, so the next render rebuilds them).
    void releaseDevice(int device);

    // Unload: the cube view's GL render thread is stopped and joined and the view released,
    // whatever device records still use it; a later render that shows the cube starts it again.
    void stopColorVolumeView();

    std::optional<DeviceStatus> deviceStatus(int device) const;

private:
    DeviceRecord* findRecord(int device);
    DeviceRecord* findStreamRecord(cudaStream_t stream, int& device);
    void initBuffersLocked(DeviceRecord& record, int device, cudaStream_t stream, int width, int height,
                           const OndrelleModulesSettings& settings, const SplineTableData& spline);
    void buildBuffers(DeviceRecord& record, int device, int width, int height, const OndrelleModulesSettings& settings,
                      const SplineTableData& spline);
    void resizeBuffers(DeviceRecord& record, int width, int height);
    FrameResult runLocked(DeviceRecord* record, int device, cudaStream_t stream, const OndrelleModulesSettings& settings,
                          const FrameBuffers& frame, RunChecks& checks);
    // Empty when the run may go on, else why not (the output then holds the source).
    std::optional<FrameResult> sizeAndMemoryRefusal(DeviceRecord& record, int device, cudaStream_t stream,
                                                    const FrameBuffers& frame);
    FrameResult runStages(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                          const FrameBuffers& frame, RunChecks& checks);
    bool runLutExportLocked(const OndrelleModulesSettings& settings, const SplineTableData& spline, int size,
                            const LutExportResults& results);
    cudaStream_t lutExportStream();
    DeviceRecord& lutExportRecord(int device, const OndrelleModulesSettings& settings, const SplineTableData& spline);
    DeviceRecord& recordFor(int device);
    void waitForPreviousRun(DeviceRecord& record, cudaStream_t stream);
    void markRunEnd(DeviceRecord& record, cudaStream_t stream);
    void teardown(DeviceRecord& record);
    void notePassThrough(DeviceRecord& record, int device);

    mutable std::mutex m_lock;
    std::unordered_map<int, std::unique_ptr<DeviceRecord>> m_devices;
    bool m_inventoryLogged = false;
    cudaStream_t m_lutExportStream = nullptr; // made at the first export, kept
    MessagePresenter m_presenter;
    int m_tableSize;
    GpuFailures m_failures;
};

} // namespace Vexa
