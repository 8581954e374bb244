#include "OndrelleDispatcher_Cuda.h"

#include "EffectsKernels_Cuda.h"
#include "Errors/CudaErrorCheck.h"
#include "Errors/CudaMemoryException.h"
#include "Errors/FatalErrorPresenter.h"
#include "FrequencySplit_Cuda.h"
#include "GpuInventory.h"
#include "Log/LogMessage.h"
#include "MemoryFootprint.h"
#include "Modules/Contrast/ContrastMath.h"
#include "OndrelleKernels_Cuda.h"
#include "TF3DKernels_Cuda.h"

#include <string>

namespace Vexa {

namespace {

constexpr const char* kMessageTitle = "ONDRELLE";
constexpr const char* kOver16KMessage = "Ondrelle cannot render images with dimensions above 16K.";
constexpr const char* kFatalContext = "Ondrelle";

// The failing calls as the user log and the fatal dialog name them.
constexpr const char* kSplineAllocText =
    "cudaMalloc((void**)&p_MCP.domcol_lutBuffer, p_splineLutBuf_Size * 3 * sizeof(float))";
constexpr const char* kSplineCopyText = "cudaMemcpy((void*)p_MCP.domcol_lutBuffer, (void*)p_splineLutBuf_Data, "
                                        "p_splineLutBuf_Size * 3 * sizeof(float), cudaMemcpyHostToDevice)";
constexpr const char* kFrequencyAllocText = "cudaMalloc(&p_MCP.frequencyWorkingBuffer,p_Width * p_Height * sizeof(float4))";
constexpr const char* kFrequencyFreeText = "cudaFree(p_MCP.frequencyWorkingBuffer)";

void throwOnFailure(cudaError_t status, const char* expression, int line)
{
    if (status != cudaSuccess)
        throw CudaMemoryException(static_cast<int>(status), __FILE__, line, expression);
}

bool exceedsSizeLimit(int width, int height)
{
    return width > kMaxImageEdge || height > kMaxImageEdge;
}

size_t pixelCount(int width, int height)
{
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// A split needs spatial neighbours of a real image at full scale.
bool splitAllowed(const RenderContextSettings& context)
{
    return !context.lutExportRender && !context.noSpatialAwareness && !context.thumbnailRender;
}

void copySourceToOutput(cudaStream_t stream, const FrameBuffers& frame)
{
    if (!frame.source || !frame.output || frame.source == frame.output || frame.width <= 0 || frame.height <= 0)
        return;
    ONDRELLE_CHECK_CUDA(cudaMemcpyAsync(frame.output, frame.source, pixelCount(frame.width, frame.height) * sizeof(float4),
                                        cudaMemcpyDeviceToDevice, stream));
}

bool streamDevice(cudaStream_t stream, int& device)
{
    const cudaError_t status = cudaStreamGetDevice(stream, &device);
    if (status == cudaSuccess)
        return true;
    checkCudaError(static_cast<int>(status), __FILE__, __LINE__);
    return false;
}

// Runs `stage` on the whole working image, or on its low frequencies when the blend asks for a
// split and the render allows one.
void runWithOptionalSplit(DeviceRecord& record, cudaStream_t stream, const FrameBuffers& frame, float frequencyBlend,
                          bool allowed, GaussianFilter& lowPass, const std::function<void()>& stage)
{
    if (!(frequencyBlend > 0.0f) || !allowed) {
        stage();
        return;
    }
    runOnLowFrequencies(stream, frame.width, frame.height, lowPass,
                        FrequencySplitBuffers{frame.output, record.frequencyBuffer, record.filters->lowPassSurface()},
                        stage);
}

// The 3D vertex transformation through the smoothed table of the render's settings. Without a
// table (the cache could not make its object and logged why) the stage is skipped for this
// render: Exec never runs on a missing table.
void run3DStage(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                const FrameBuffers& frame)
{
    DeviceFilters& filters = *record.filters;
    const TF3DSettings& tf3D = settings.tf3D;
    const TexSurf3D* table = record.smoothingCache->getLut(
        stream, filters.device(), filters.scratchLattice(), filters.tableSmoothing(), tf3D, DeviceFilters::kTableSize,
        [&tf3D](int size, TexSurf3D& lattice, cudaStream_t s) {
            return launchTF3DMainModulePrep(size, lattice.surface(), tf3D, s);
        });
    if (!table)
        return;
    runWithOptionalSplit(record, stream, frame, tf3D.freqBlend, splitAllowed(settings.renderContext),
                         filters.lowPass3D(), [&] {
                             checkCudaError(static_cast<int>(launchTF3DMainModuleExec(
                                                frame.width, frame.height, DeviceFilters::kTableSize, frame.output,
                                                table->surface(), tf3D, stream)),
                                            __FILE__, __LINE__);
                         });
}

void runEffectsStage(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                     const FrameBuffers& frame)
{
    runWithOptionalSplit(record, stream, frame, settings.effects.effects_freqBlend,
                         splitAllowed(settings.renderContext), record.filters->lowPassEffects(), [&] {
                             checkCudaError(static_cast<int>(launchEffectsModule(frame.width, frame.height,
                                                                                 frame.output, settings, stream)),
                                            __FILE__, __LINE__);
                         });
}

std::string deviceName(int device)
{
    cudaDeviceProp prop{};
    if (cudaGetDeviceProperties(&prop, device) != cudaSuccess) {
        cudaGetLastError();
        return {};
    }
    return prop.name;
}

} // namespace

OndrelleDispatcher& OndrelleDispatcher::process()
{
    // Never destroyed: renders may still be queued while the host unloads libraries.
    static OndrelleDispatcher* dispatcher = new OndrelleDispatcher();
    return *dispatcher;
}

OndrelleDispatcher::OndrelleDispatcher(MessagePresenter presenter)
    : m_presenter(presenter ? std::move(presenter) : MessagePresenter(presentFatalError))
{
}

OndrelleDispatcher::~OndrelleDispatcher()
{
    std::lock_guard lock(m_lock);
    for (auto& [device, record] : m_devices) {
        teardown(*record);
        if (record->lastRunDone)
            cudaEventDestroy(record->lastRunDone);
    }
}

DeviceRecord* OndrelleDispatcher::findRecord(int device)
{
    const auto found = m_devices.find(device);
    return found == m_devices.end() ? nullptr : found->second.get();
}

DeviceRecord* OndrelleDispatcher::findStreamRecord(cudaStream_t stream, int& device)
{
    device = -1;
    return streamDevice(stream, device) ? findRecord(device) : nullptr;
}

// ensureDevice and clearDevice take the dispatcher lock too, although they run before the
// render's GPU work: they create records in the map and set the clearance that renders on other
// threads read under that lock, and both are short host-side steps.
void OndrelleDispatcher::ensureDevice(cudaStream_t stream)
{
    std::lock_guard lock(m_lock);
    if (!m_inventoryLogged) {
        m_inventoryLogged = true;
        logGpuInventory();
    }
    int device = -1;
    if (!streamDevice(stream, device) || findRecord(device))
        return;
    auto record = std::make_unique<DeviceRecord>();
    record->gpuName = deviceName(device);
    m_devices.emplace(device, std::move(record));
}

void OndrelleDispatcher::clearDevice(cudaStream_t stream, double estimateBytes, const AllowanceLookup& filmLightAllowance)
{
    std::lock_guard lock(m_lock);
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    if (!record) {
        logMessage("Initialization Clearance: Cuda Pipeline was not initialized!", LogLevel::error);
        return;
    }
    if (!filmLightAllowance) {
        record->cleared = true;
        return;
    }
    const double allowed = filmLightAllowance(device);
    if (!(allowed >= estimateBytes))
        return;
    record->cleared = true;
    const double allowedMB = allowed / 1048576.0;
    if (allowedMB > static_cast<double>(record->maxAllowedMB)) {
        record->maxAllowedMB = allowedMB >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(allowedMB);
        logMessage("Maximum VRAM allowed reach a new maximum on device #" + std::to_string(device) +
                   " (in MB): " + std::to_string(record->maxAllowedMB));
    }
}

bool OndrelleDispatcher::renderFrame(cudaStream_t stream, const OndrelleModulesSettings& settings,
                                     const SplineTableData& spline, const FrameBuffers& frame)
{
    std::lock_guard lock(m_lock);
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    if (record && !exceedsSizeLimit(frame.width, frame.height))
        initBuffersLocked(*record, device, stream, frame.width, frame.height, settings, spline);
    return runLocked(record, device, stream, settings, frame);
}

void OndrelleDispatcher::initBuffers(cudaStream_t stream, int width, int height, const OndrelleModulesSettings& settings,
                                     const SplineTableData& spline)
{
    if (exceedsSizeLimit(width, height)) {
        logMessage("Resolution " + std::to_string(width) + "x" + std::to_string(height) + " is not supported.",
                   LogLevel::error);
        return;
    }
    std::lock_guard lock(m_lock);
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    if (!record) {
        logMessage("Buffers Initialization: Cuda Pipeline was not initialized!", LogLevel::error);
        return;
    }
    initBuffersLocked(*record, device, stream, width, height, settings, spline);
}

bool OndrelleDispatcher::runPipeline(cudaStream_t stream, const OndrelleModulesSettings& settings,
                                     const FrameBuffers& frame)
{
    std::lock_guard lock(m_lock);
    int device = -1;
    DeviceRecord* record = findStreamRecord(stream, device);
    return runLocked(record, device, stream, settings, frame);
}

void OndrelleDispatcher::initBuffersLocked(DeviceRecord& record, int device, cudaStream_t stream, int width, int height,
                                           const OndrelleModulesSettings& settings, const SplineTableData& spline)
{
    (void)stream;
    if (record.failed || (!record.buffersReady && !record.cleared))
        return;
    try {
        if (!record.buffersReady)
            buildBuffers(record, device, width, height, settings, spline);
        else if (!settings.renderContext.noSpatialAwareness && (width != record.width || height != record.height))
            resizeBuffers(record, width, height);
        record.filters->followSigmas(settings);
        record.filters->purgeIfRequested();
    } catch (const CudaMemoryException& failure) {
        failure.showFatalGpuError(kFatalContext);
        logMessage(std::string("[FATAL] ") + failure.what(), LogLevel::error);
        record.failed = 1;
        record.errorCode = failure.code();
        record.errorText = failure.technicalMessage();
        teardown(record);
    } catch (const std::exception& failure) {
        logMessage(std::string("Unexpected error: ") + failure.what(), LogLevel::error);
        record.failed = 1;
        record.errorText = failure.what();
        teardown(record);
    }
}

void OndrelleDispatcher::buildBuffers(DeviceRecord& record, int device, int width, int height,
                                      const OndrelleModulesSettings& settings, const SplineTableData& spline)
{
    teardown(record);
    record.width = width;
    record.height = height;
    if (spline.data && spline.count > 0) {
        const size_t bytes = static_cast<size_t>(spline.count) * 3 * sizeof(float);
        throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.splineTable), bytes), kSplineAllocText, __LINE__);
        record.splineCount = spline.count;
        throwOnFailure(cudaMemcpy(record.splineTable, spline.data, bytes, cudaMemcpyHostToDevice), kSplineCopyText,
                       __LINE__);
    }
    throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.frequencyBuffer), pixelCount(width, height) * sizeof(float4)),
                   kFrequencyAllocText, __LINE__);
    record.filters = std::make_unique<DeviceFilters>(device, width, height, settings);
    if (!record.smoothingCache) {
        record.smoothingCache = std::make_unique<TF3DLutCache>();
        // A table an earlier run may still read goes only once that run is done on the GPU.
        DeviceRecord* const owner = &record;
        record.smoothingCache->setFreeGuard([owner] {
            if (owner->lastRunRecorded)
                ONDRELLE_CHECK_CUDA(cudaEventSynchronize(owner->lastRunDone));
        });
    }
    record.buffersReady = true;
}

void OndrelleDispatcher::resizeBuffers(DeviceRecord& record, int width, int height)
{
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(record.lastRunDone));
    record.filters->resize(width, height);
    const cudaError_t freed = cudaFree(record.frequencyBuffer);
    record.frequencyBuffer = nullptr;
    throwOnFailure(freed, kFrequencyFreeText, __LINE__);
    throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.frequencyBuffer), pixelCount(width, height) * sizeof(float4)),
                   kFrequencyAllocText, __LINE__);
    record.width = width;
    record.height = height;
}

bool OndrelleDispatcher::runLocked(DeviceRecord* record, int device, cudaStream_t stream,
                                   const OndrelleModulesSettings& settings, const FrameBuffers& frame)
{
    if (!record) {
        logMessage("CUDA Runner: Cuda Pipeline was not initialized!", LogLevel::error);
        copySourceToOutput(stream, frame);
        return false;
    }
    if (frame.width <= 0 || frame.height <= 0 || !frame.source || !frame.output)
        return false;
    if (record->failed) {
        logMessage("GPU #" + std::to_string(device) + " is out of use since a fatal GPU error (" + record->errorText +
                       "): the source passes through.",
                   LogLevel::error);
        copySourceToOutput(stream, frame);
        return false;
    }
    if (!sizeAndMemoryAllowRun(*record, device, stream, frame))
        return false;
    if (splitAllowed(settings.renderContext) && (frame.width != record->width || frame.height != record->height)) {
        logMessage("CUDA Runner: buffers were made for " + std::to_string(record->width) + "x" +
                       std::to_string(record->height) + ", not " + std::to_string(frame.width) + "x" +
                       std::to_string(frame.height) + ": the source passes through.",
                   LogLevel::error);
        copySourceToOutput(stream, frame);
        return false;
    }
    waitForPreviousRun(*record, stream);
    bool lookRan = false;
    try {
        lookRan = runStages(*record, stream, settings, frame);
    } catch (...) {
        // A 3D table the GPU could not hold fails this render; what was queued still counts
        // as this run's work for the next one to wait for.
        markRunEnd(*record, stream);
        throw;
    }
    if (settings.renderContext.lutExportRender)
        ONDRELLE_CHECK_CUDA(cudaStreamSynchronize(stream));
    markRunEnd(*record, stream);
    return lookRan;
}

bool OndrelleDispatcher::sizeAndMemoryAllowRun(DeviceRecord& record, int device, cudaStream_t stream,
                                               const FrameBuffers& frame)
{
    if (exceedsSizeLimit(frame.width, frame.height)) {
        logMessage("Resolution " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                       " is not supported.",
                   LogLevel::error);
        copySourceToOutput(stream, frame);
        m_presenter(kMessageTitle, kOver16KMessage);
        return false;
    }
    size_t freeBytes = 0;
    size_t totalBytes = 0;
    const cudaError_t status = cudaMemGetInfo(&freeBytes, &totalBytes);
    ONDRELLE_CHECK_CUDA(status);
    if (status == cudaSuccess && totalBytes >= freeBytes) {
        const std::uint64_t totalMB = totalBytes >> 20;
        const std::uint64_t usedMB = (totalBytes - freeBytes) >> 20;
        const FootprintNote note = noteFootprint(record.lastFootprintMB, usedMB, totalMB);
        if (note != FootprintNote::None)
            logMessage(footprintLine(note, usedMB, totalMB, record.gpuName, device));
    }
    if (record.buffersReady)
        return true;
    copySourceToOutput(stream, frame);
    return false;
}

bool OndrelleDispatcher::runStages(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings,
                                   const FrameBuffers& frame)
{
    const int w = frame.width;
    const int h = frame.height;
    float4* out = frame.output;

    record.smoothingCache->tick();
    record.smoothingCache->sweep();
    // A stage that fails to launch is logged and the next one runs, except at the two ends:
    // without the entry the output holds whatever the host left in it, and without the exit it
    // holds working values instead of the source's encoding. The source is the answer then.
    // Errors of the calls before it were checked and logged where they happened; cleared here,
    // the entry's check sees its own launch only.
    cudaGetLastError();
    const cudaError_t entry = launchInitModule(w, h, frame.source, out, settings, stream);
    checkCudaError(static_cast<int>(entry), __FILE__, __LINE__);
    if (entry != cudaSuccess) {
        copySourceToOutput(stream, frame);
        return false;
    }
    if (contrastPreStageActive(settings.contrast))
        checkCudaError(static_cast<int>(launchPreModule(w, h, out, settings, stream)), __FILE__, __LINE__);
    if (settings.tf3D.enabled & 1)
        run3DStage(record, stream, settings, frame);
    if (settings.contrast.contrast_enabled || settings.dominantColors.enabled)
        checkCudaError(static_cast<int>(launch1DModule(w, h, out, settings, record.splineTable, record.splineCount, stream)),
                       __FILE__, __LINE__);
    if (settings.tf3D.enabled & 1)
        checkCudaError(static_cast<int>(launchSatRolloffTransform(w, h, out, settings.tf3D, stream)), __FILE__, __LINE__);
    if (settings.effects.effects_enabled)
        runEffectsStage(record, stream, settings, frame);
    // The monitoring overlays come here.
    const cudaError_t exit = launchOutModule(w, h, frame.source, out, settings, stream);
    checkCudaError(static_cast<int>(exit), __FILE__, __LINE__);
    if (exit != cudaSuccess) {
        copySourceToOutput(stream, frame);
        return false;
    }
    return true;
}

void OndrelleDispatcher::waitForPreviousRun(DeviceRecord& record, cudaStream_t stream)
{
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaStreamWaitEvent(stream, record.lastRunDone, 0));
}

void OndrelleDispatcher::markRunEnd(DeviceRecord& record, cudaStream_t stream)
{
    if (!record.lastRunDone) {
        const cudaError_t created = cudaEventCreateWithFlags(&record.lastRunDone, cudaEventDisableTiming);
        ONDRELLE_CHECK_CUDA(created);
        if (created != cudaSuccess) {
            record.lastRunDone = nullptr;
            return;
        }
    }
    const cudaError_t recorded = cudaEventRecord(record.lastRunDone, stream);
    ONDRELLE_CHECK_CUDA(recorded);
    record.lastRunRecorded = recorded == cudaSuccess;
}

void OndrelleDispatcher::teardown(DeviceRecord& record)
{
    // A kernel of an earlier run may still be queued on another stream and read these buffers.
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(record.lastRunDone));
    record.filters.reset();
    if (record.smoothingCache)
        record.smoothingCache->clear();
    if (record.frequencyBuffer)
        ONDRELLE_CHECK_CUDA(cudaFree(record.frequencyBuffer));
    record.frequencyBuffer = nullptr;
    if (record.splineTable)
        ONDRELLE_CHECK_CUDA(cudaFree(record.splineTable));
    record.splineTable = nullptr;
    record.splineCount = 0;
    record.buffersReady = false;
}

void OndrelleDispatcher::releaseDevice(int device)
{
    std::lock_guard lock(m_lock);
    if (DeviceRecord* record = findRecord(device))
        teardown(*record);
}

std::optional<DeviceStatus> OndrelleDispatcher::deviceStatus(int device) const
{
    std::lock_guard lock(m_lock);
    const auto found = m_devices.find(device);
    if (found == m_devices.end())
        return std::nullopt;
    const DeviceRecord& r = *found->second;
    return DeviceStatus{r.cleared,  r.buffersReady, r.failed != 0, r.errorCode, r.maxAllowedMB,
                        r.width,    r.height,       r.lastFootprintMB, r.gpuName};
}

} // namespace Vexa
