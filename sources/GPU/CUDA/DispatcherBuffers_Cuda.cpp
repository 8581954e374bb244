// The device's image-sized buffers: built at the first render, resized when the image size
// changes, torn down on a fatal error or a release.

#include "DispatcherCommon.h"

#include "ColorVolumeViewer.h"
#include "Errors/CudaErrorCheck.h"
#include "Errors/CudaMemoryException.h"
#include "Log/LogMessage.h"
#include "ScopedDevice.h"

#include <string>

namespace Vexa {

using namespace dispatch;

namespace {

// The failing calls as the user log and the fatal dialog name them.
constexpr const char* kSplineAllocText =
    "cudaMalloc((void**)&p_MCP.domcol_lutBuffer, p_splineLutBuf_Size * 3 * sizeof(float))";
constexpr const char* kSplineCopyText = "cudaMemcpy((void*)p_MCP.domcol_lutBuffer, (void*)p_splineLutBuf_Data, "
                                        "p_splineLutBuf_Size * 3 * sizeof(float), cudaMemcpyHostToDevice)";
constexpr const char* kFrequencyAllocText = "cudaMalloc(&p_MCP.frequencyWorkingBuffer,p_Width * p_Height * sizeof(float4))";
constexpr const char* kFrequencyFreeText = "cudaFree(p_MCP.frequencyWorkingBuffer)";

// Turns a failing status into a CudaMemoryException that carries the status code, this file, the
// caller's line and the text of the call. initBuffersLocked catches it, shows the fatal error and
// marks the record failed.
void throwOnFailure(cudaError_t status, const char* expression, int line)
{
    if (status != cudaSuccess)
        throw CudaMemoryException(static_cast<int>(status), __FILE__, line, expression);
}

} // namespace

void OndrelleDispatcher::initBuffers(cudaStream_t stream, int width, int height, const OndrelleModulesSettings& settings,
                                     const SplineTableData& spline)
{
    // This check runs before the lock is taken, so an unsupported size never touches a record.
    if (exceedsSizeLimit(width, height)) {
        logMessage("Resolution " + std::to_string(width) + "x" + std::to_string(height) + " is not supported.",
                   LogLevel::error);
        return;
    }
    std::lock_guard lock(m_lock);
    int device = -1;
    // The lookup sets device from the stream. It returns null when the stream's device cannot be
    // read or ensureDevice has made no record for that device.
    DeviceRecord* record = findStreamRecord(stream, device);
    if (!record) {
        logMessage("Buffers Initialization: Cuda Pipeline was not initialized!", LogLevel::error);
        return;
    }
    const ScopedDevice onStreamDevice(device);
    initBuffersLocked(*record, device, stream, width, height, settings, spline);
}

void OndrelleDispatcher::initBuffersLocked(DeviceRecord& record, int device, cudaStream_t stream, int width, int height,
                                           const OndrelleModulesSettings& settings, const SplineTableData& spline)
{
    (void)stream;
    // A failed record is never rebuilt here. A record without buffers is built only once
    // clearDevice has set cleared, which means its allowance covered the estimate. A record that
    // is already built is resized whether or not it is cleared.
    if (record.failed || (!record.buffersReady && !record.cleared))
        return;
    try {
        if (!record.buffersReady)
            buildBuffers(record, device, width, height, settings, spline);
        else if (!settings.renderContext.noSpatialAwareness && (width != record.width || height != record.height))
            resizeBuffers(record, width, height);
        // Both calls run on every initialisation, including right after a build or a resize.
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
    // Tearing down first frees whatever an earlier build or resize left, so a rebuild starts from
    // null pointers.
    teardown(record);
    record.width = width;
    record.height = height;
    // The spline table is optional. For example, a count of 256 gives 256 * 3 * 4 = 3072 bytes. If
    // the copy fails, splineTable is already set, so teardown in the catch frees it.
    if (spline.data && spline.count > 0) {
        const size_t bytes = static_cast<size_t>(spline.count) * 3 * sizeof(float);
        throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.splineTable), bytes), kSplineAllocText, __LINE__);
        record.splineCount = spline.count;
        throwOnFailure(cudaMemcpy(record.splineTable, spline.data, bytes, cudaMemcpyHostToDevice), kSplineCopyText,
                       __LINE__);
    }
    // The buffer holds one float4 per pixel. For example, 1920x1080 gives 2,073,600 * 16 =
    // 33,177,600 bytes.
    throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.frequencyBuffer), pixelCount(width, height) * sizeof(float4)),
                   kFrequencyAllocText, __LINE__);
    record.filters = std::make_unique<DeviceFilters>(device, width, height, settings, m_tableSize);
    // Teardown only clears the cache and never destroys it, so the cache and its free guard are
    // made once per record.
    if (!record.smoothingCache) {
        record.smoothingCache = std::make_unique<TF3DLutCache>();
        // A table an earlier run may still read goes only once that run is done on the GPU.
        DeviceRecord* const owner = &record;
        record.smoothingCache->setFreeGuard([owner] {
            if (owner->lastRunRecorded)
                ONDRELLE_CHECK_CUDA(cudaEventSynchronize(owner->lastRunDone));
        });
    }
    // This flag is set last. If any step above throws, buffersReady stays false and the catch
    // tears down the partial build.
    record.buffersReady = true;
}

void OndrelleDispatcher::resizeBuffers(DeviceRecord& record, int width, int height)
{
    // Without this wait, a queued kernel of the last run could still read the filters or the
    // frequency buffer after they are freed.
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(record.lastRunDone));
    record.filters->resize(width, height);
    // The pointer is cleared before the status is checked, so teardown in the catch does not free
    // it a second time.
    const cudaError_t freed = cudaFree(record.frequencyBuffer);
    record.frequencyBuffer = nullptr;
    throwOnFailure(freed, kFrequencyFreeText, __LINE__);
    throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&record.frequencyBuffer), pixelCount(width, height) * sizeof(float4)),
                   kFrequencyAllocText, __LINE__);
    // The new size is stored only after both allocations succeed.
    record.width = width;
    record.height = height;
}

void OndrelleDispatcher::teardown(DeviceRecord& record)
{
    // A kernel of an earlier run may still be queued on another stream and read these buffers.
    if (record.lastRunRecorded)
        ONDRELLE_CHECK_CUDA(cudaEventSynchronize(record.lastRunDone));
    // The reference is released once per registration. Clearing the flag stops a second teardown
    // from releasing it again.
    if (record.viewerRegistered)
        ColorVolumeViewer::process().releaseReference();
    record.viewerRegistered = false;
    record.compositing.reset();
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
    // buffersReady is the only flag reset here. cleared stays as it was, so the next
    // initBuffersLocked can rebuild the buffers unless the record is failed.
    record.buffersReady = false;
}

} // namespace Vexa
