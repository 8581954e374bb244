// The LUT export: the look run once over a lattice of colours instead of an image, on a stream
// of its own, into page-locked host memory the device writes directly.

#include "DispatcherCommon.h"

#include "Errors/CudaMemoryException.h"
#include "LutExportKernels_Cuda.h"
#include "Log/LogMessage.h"
#include "Modules/LutExport/LutLattice.h"

#include <optional>
#include <string>

namespace Vexa {

using namespace dispatch;

namespace {

constexpr const char* kLutExportFatalContext = "Ondrelle LUT Export";

// The failing calls as the user log and the fatal dialog name them.
constexpr const char* kStreamCreateText = "cudaStreamCreate(&LUTExportAssetsStruct.LUTStream)";
constexpr const char* kLatticeAllocText = "cudaMalloc(&LUTExportAssetsStruct.LUTExportBuffer, bufferSize)";
constexpr const char* kResultsAllocText = "cudaHostAlloc(&LUTExportAssetsStruct.LUTHostBuffer, bufferSize, "
                                          "cudaHostAllocMapped)";
constexpr const char* kResultsMapText = "cudaHostGetDevicePointer(&LUTExportAssetsStruct.LUTMappedBuffer, "
                                        "LUTExportAssetsStruct.LUTHostBuffer, 0)";

// The lattice uses none of the image-sized buffers (no frequency split runs on it). When the
// device has none yet they are made at this size, and the next image render sizes them to its
// image.
constexpr int kExportOnlyImageEdge = 1;

void throwOnFailure(cudaError_t status, const char* expression, int line)
{
    if (status != cudaSuccess)
        throw CudaMemoryException(static_cast<int>(status), __FILE__, line, expression);
}

// The lattice in device memory, freed on every way out of the export.
class LatticeBuffer {
public:
    explicit LatticeBuffer(size_t bytes)
    {
        throwOnFailure(cudaMalloc(reinterpret_cast<void**>(&m_data), bytes), kLatticeAllocText, __LINE__);
    }
    ~LatticeBuffer() { ONDRELLE_CHECK_CUDA(cudaFree(m_data)); }
    LatticeBuffer(const LatticeBuffer&) = delete;
    LatticeBuffer& operator=(const LatticeBuffer&) = delete;

    float4* data() const { return m_data; }

private:
    float4* m_data = nullptr;
};

// The results in page-locked host memory mapped into the device's address space: the exit
// stage writes them there, so no copy back is needed. Freed on every way out of the export.
class MappedResults {
public:
    explicit MappedResults(size_t bytes)
    {
        throwOnFailure(cudaHostAlloc(reinterpret_cast<void**>(&m_host), bytes, cudaHostAllocMapped),
                       kResultsAllocText, __LINE__);
        const cudaError_t mapped = cudaHostGetDevicePointer(reinterpret_cast<void**>(&m_device), m_host, 0);
        if (mapped != cudaSuccess) {
            ONDRELLE_CHECK_CUDA(cudaFreeHost(m_host));
            throwOnFailure(mapped, kResultsMapText, __LINE__);
        }
    }
    ~MappedResults() { ONDRELLE_CHECK_CUDA(cudaFreeHost(m_host)); }
    MappedResults(const MappedResults&) = delete;
    MappedResults& operator=(const MappedResults&) = delete;

    const float4* host() const { return m_host; }
    float4* device() const { return m_device; }

private:
    float4* m_host = nullptr;
    float4* m_device = nullptr;
};

} // namespace

bool OndrelleDispatcher::runLutExport(const OndrelleModulesSettings& settings, const SplineTableData& spline, int size,
                                      const LutExportResults& results)
{
    if (size < 2 || size > kMaxLutExportSize) {
        logMessage("LUT Export: a LUT of " + std::to_string(size) + " points per side is not supported.",
                   LogLevel::error);
        return false;
    }
    if (!settings.renderContext.lutExportRender) {
        // The entry stage would decode the lattice a second time.
        logMessage("LUT Export: the settings do not mark a LUT-export render.", LogLevel::error);
        return false;
    }
    std::optional<CudaMemoryException> fatal;
    bool exported = false;
    {
        std::lock_guard lock(m_lock);
        try {
            exported = runLutExportLocked(settings, spline, size, results);
        } catch (const CudaMemoryException& failure) {
            fatal = failure;
        } catch (const std::exception& failure) {
            logMessage(std::string("Unexpected error: ") + failure.what(), LogLevel::error);
        }
    }
    // A modal message never holds up the renders of other instances.
    if (fatal)
        fatal->showFatalGpuError(kLutExportFatalContext);
    return exported;
}

bool OndrelleDispatcher::runLutExportLocked(const OndrelleModulesSettings& settings, const SplineTableData& spline,
                                            int size, const LutExportResults& results)
{
    // The renders already said why, once; an export would only meet the same error again.
    if (m_failures.contextLost()) {
        logMessage("LUT Export: the GPU is out of use since an error it does not recover from.", LogLevel::error);
        return false;
    }
    const cudaStream_t stream = lutExportStream();
    int device = -1;
    if (!streamDevice(stream, device))
        return false;
    DeviceRecord& record = lutExportRecord(device, settings, spline);
    if (record.failed) {
        logMessage("LUT Export: GPU #" + std::to_string(device) + " is out of use since a fatal GPU error (" +
                       record.errorText + ").",
                   LogLevel::error);
        return false;
    }

    const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size) * static_cast<size_t>(size);
    const size_t bytes = count * sizeof(float4);
    RunChecks checks;
    const LatticeBuffer lattice(bytes);
    checks.check(launchLutExportLattice(size, lattice.data(), settings, stream), __FILE__, __LINE__);
    checks.check(cudaStreamSynchronize(stream), __FILE__, __LINE__);
    if (!checks.clean())
        return false;

    const MappedResults output(bytes);
    const FrameBuffers frame{latticeImageWidth(size), size, lattice.data(), output.device()};
    // The run ends with a synchronisation of the stream, as every LUT-export run does.
    const bool lookRan = runLocked(&record, device, stream, settings, frame, checks).graded();
    if (!lookRan || !checks.clean())
        return false;
    results(output.host(), count);
    return true;
}

cudaStream_t OndrelleDispatcher::lutExportStream()
{
    if (!m_lutExportStream)
        throwOnFailure(cudaStreamCreate(&m_lutExportStream), kStreamCreateText, __LINE__);
    return m_lutExportStream;
}

// An export may come before any render on the device (a render node baking a look): the record
// and its buffers are made then, as a render would make them.
DeviceRecord& OndrelleDispatcher::lutExportRecord(int device, const OndrelleModulesSettings& settings,
                                                  const SplineTableData& spline)
{
    DeviceRecord& record = recordFor(device);
    if (record.failed || record.buffersReady)
        return record;
    try {
        buildBuffers(record, device, kExportOnlyImageEdge, kExportOnlyImageEdge, settings, spline);
    } catch (...) {
        // What was made goes; the device itself stays usable for renders.
        teardown(record);
        throw;
    }
    return record;
}

} // namespace Vexa
