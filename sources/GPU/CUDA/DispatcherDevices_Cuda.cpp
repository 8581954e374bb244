// Device records: created on a stream's first render, cleared before renders, released and
// reported on request.

#include "DispatcherCommon.h"

#include "Errors/CudaErrorCheck.h"
#include "GpuInventory.h"
#include "Log/LogMessage.h"
#include "ScopedDevice.h"

#include <cmath>
#include <string>

namespace Vexa {

using namespace dispatch;

namespace {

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

bool dispatch::streamDevice(cudaStream_t stream, int& device)
{
    const cudaError_t status = cudaStreamGetDevice(stream, &device);
    if (status == cudaSuccess)
        return true;
    checkCudaError(static_cast<int>(status), __FILE__, __LINE__);
    return false;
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
    // A lost context answers every call with its error: no call, no line per render.
    if (m_failures.contextLost())
        return;
    if (!m_inventoryLogged) {
        m_inventoryLogged = true;
        logGpuInventory();
    }
    int device = -1;
    if (streamDevice(stream, device))
        recordFor(device);
}

DeviceRecord& OndrelleDispatcher::recordFor(int device)
{
    if (DeviceRecord* record = findRecord(device))
        return *record;
    auto record = std::make_unique<DeviceRecord>();
    record->gpuName = deviceName(device);
    return *m_devices.emplace(device, std::move(record)).first->second;
}

void OndrelleDispatcher::clearDevice(cudaStream_t stream, double estimateBytes, const AllowanceLookup& filmLightAllowance)
{
    std::lock_guard lock(m_lock);
    if (m_failures.contextLost())
        return;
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
    // Rounded down before the comparison: an allowance that is not a whole number of MB would
    // otherwise count as a new maximum at every render.
    const double allowedMB = std::floor(allowed / 1048576.0);
    const std::int32_t wholeMB = allowedMB >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(allowedMB);
    if (wholeMB > record->maxAllowedMB) {
        record->maxAllowedMB = wholeMB;
        logMessage("Maximum VRAM allowed reach a new maximum on device #" + std::to_string(device) +
                   " (in MB): " + std::to_string(record->maxAllowedMB));
    }
}

void OndrelleDispatcher::releaseDevice(int device)
{
    std::lock_guard lock(m_lock);
    if (DeviceRecord* record = findRecord(device)) {
        const ScopedDevice onDevice(device);
        teardown(*record);
    }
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
