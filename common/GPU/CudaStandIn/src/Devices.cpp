// The one device of the stand-in: the host's processors and memory, described in the terms of
// a CUDA device (its launch limits are the real ones, so launches that a card refuses are
// refused here too).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "ArrayData.h"
#include "DeviceMemory.h"
#include "Hooks.h"
#include "Objects.h"
#include "RuntimeState.h"
#include "Streams.h"
#include "WorkerPool.h"

namespace ondrelle_standin {
namespace {

constexpr char kDeviceName[] = "Ondrelle CUDA stand-in (CPU)";
// Per thread and starting at 0, as each host thread's current device is.
thread_local int t_currentDevice = 0;

int cpuClockKHz()
{
    // Reads the Linux cpufreq maximum in kHz; the result is 0 when the file is missing or
    // unreadable.
    std::ifstream in("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    int kHz = 0;
    return (in >> kHz) ? kHz : 0;
}

int l2CacheBytes()
{
    // sysconf reports 0 or -1 when the size is unknown; both become 0.
    const long bytes = sysconf(_SC_LEVEL2_CACHE_SIZE);
    return bytes > 0 ? static_cast<int>(bytes) : 0;
}

cudaDeviceProp describeDevice()
{
    cudaDeviceProp p{};
    // The struct is zero-initialised, and copying at most size - 1 bytes keeps the name
    // terminated.
    std::strncpy(p.name, kDeviceName, sizeof p.name - 1);
    // Total memory comes from the memory accounting, so it reflects any limit set by the hooks.
    p.totalGlobalMem = memoryInfo().total;
    p.sharedMemPerBlock = 48 * 1024;
    p.regsPerBlock = 65536;
    p.warpSize = 32;
    p.memPitch = 2147483647;
    // These launch limits match the constants in checkConfiguration, so a configuration this
    // struct allows is also accepted at launch.
    p.maxThreadsPerBlock = 1024;
    p.maxThreadsDim[0] = 1024;
    p.maxThreadsDim[1] = 1024;
    p.maxThreadsDim[2] = 64;
    p.maxGridSize[0] = 2147483647;
    p.maxGridSize[1] = 65535;
    p.maxGridSize[2] = 65535;
    p.totalConstMem = 65536;
    p.major = 7;
    p.minor = 5;
    p.textureAlignment = 512;
    p.texturePitchAlignment = 32;
    // One multiprocessor is reported per worker thread. Each runs one block at a time
    // (maxBlocksPerMultiProcessor below).
    p.multiProcessorCount = static_cast<int>(workerCount());
    p.integrated = 1;
    p.canMapHostMemory = 1;
    p.maxTexture1D = 131072;
    // The texture and surface sizes match the limits createArray enforces.
    p.maxTexture2D[0] = 131072;
    p.maxTexture2D[1] = 65536;
    for (int& size : p.maxTexture3D)
        size = 16384;
    p.maxSurface1D = 32768;
    p.maxSurface2D[0] = 32768;
    p.maxSurface2D[1] = 32768;
    for (int& size : p.maxSurface3D)
        size = 16384;
    p.surfaceAlignment = 512;
    p.concurrentKernels = 1;
    // No copy engines are reported; the Async copies complete before returning.
    p.asyncEngineCount = 0;
    p.unifiedAddressing = 1;
    p.memoryBusWidth = 64;
    p.l2CacheSize = l2CacheBytes();
    p.maxThreadsPerMultiProcessor = 1024;
    p.sharedMemPerMultiprocessor = 48 * 1024;
    p.regsPerMultiprocessor = 65536;
    p.canUseHostPointerForRegisteredMem = 1;
    p.sharedMemPerBlockOptin = 48 * 1024;
    p.maxBlocksPerMultiProcessor = 1;
    p.deviceNumaId = -1;
    p.hostNumaId = -1;
    return p;
}

bool attributeValue(cudaDeviceAttr attr, int& value)
{
    // Builds the full property set on every query; the clock rate is the one attribute read
    // separately, from sysfs.
    const cudaDeviceProp p = describeDevice();
    switch (attr) {
    case cudaDevAttrMaxThreadsPerBlock: value = p.maxThreadsPerBlock; return true;
    case cudaDevAttrMaxBlockDimX: value = p.maxThreadsDim[0]; return true;
    case cudaDevAttrMaxBlockDimY: value = p.maxThreadsDim[1]; return true;
    case cudaDevAttrMaxBlockDimZ: value = p.maxThreadsDim[2]; return true;
    case cudaDevAttrMaxGridDimX: value = p.maxGridSize[0]; return true;
    case cudaDevAttrMaxGridDimY: value = p.maxGridSize[1]; return true;
    case cudaDevAttrMaxGridDimZ: value = p.maxGridSize[2]; return true;
    case cudaDevAttrMaxSharedMemoryPerBlock: value = static_cast<int>(p.sharedMemPerBlock); return true;
    case cudaDevAttrTotalConstantMemory: value = static_cast<int>(p.totalConstMem); return true;
    case cudaDevAttrWarpSize: value = p.warpSize; return true;
    case cudaDevAttrMaxPitch: value = static_cast<int>(p.memPitch); return true;
    case cudaDevAttrMaxRegistersPerBlock: value = p.regsPerBlock; return true;
    case cudaDevAttrClockRate: value = cpuClockKHz(); return true;
    case cudaDevAttrTextureAlignment: value = static_cast<int>(p.textureAlignment); return true;
    case cudaDevAttrMultiProcessorCount: value = p.multiProcessorCount; return true;
    case cudaDevAttrIntegrated: value = p.integrated; return true;
    case cudaDevAttrCanMapHostMemory: value = p.canMapHostMemory; return true;
    case cudaDevAttrMaxTexture2DWidth: value = p.maxTexture2D[0]; return true;
    case cudaDevAttrMaxTexture2DHeight: value = p.maxTexture2D[1]; return true;
    case cudaDevAttrMaxTexture3DWidth: value = p.maxTexture3D[0]; return true;
    case cudaDevAttrMaxTexture3DHeight: value = p.maxTexture3D[1]; return true;
    case cudaDevAttrMaxTexture3DDepth: value = p.maxTexture3D[2]; return true;
    case cudaDevAttrMaxSurface2DWidth: value = p.maxSurface2D[0]; return true;
    case cudaDevAttrMaxSurface2DHeight: value = p.maxSurface2D[1]; return true;
    case cudaDevAttrMaxSurface3DWidth: value = p.maxSurface3D[0]; return true;
    case cudaDevAttrMaxSurface3DHeight: value = p.maxSurface3D[1]; return true;
    case cudaDevAttrMaxSurface3DDepth: value = p.maxSurface3D[2]; return true;
    case cudaDevAttrConcurrentKernels: value = p.concurrentKernels; return true;
    case cudaDevAttrGlobalMemoryBusWidth: value = p.memoryBusWidth; return true;
    case cudaDevAttrL2CacheSize: value = p.l2CacheSize; return true;
    case cudaDevAttrMaxThreadsPerMultiProcessor: value = p.maxThreadsPerMultiProcessor; return true;
    case cudaDevAttrUnifiedAddressing: value = p.unifiedAddressing; return true;
    case cudaDevAttrComputeCapabilityMajor: value = p.major; return true;
    case cudaDevAttrComputeCapabilityMinor: value = p.minor; return true;
    case cudaDevAttrMaxSharedMemoryPerMultiprocessor: value = static_cast<int>(p.sharedMemPerMultiprocessor); return true;
    case cudaDevAttrMaxSharedMemoryPerBlockOptin: value = static_cast<int>(p.sharedMemPerBlockOptin); return true;
    // Attributes not listed here return false; cudaDeviceGetAttribute turns that into
    // cudaErrorNotSupported.
    default: return false;
    }
}

// Valid ordinals are 0 to simulatedDeviceCount() - 1.
bool isDevice(int device) { return device >= 0 && device < simulatedDeviceCount(); }

} // namespace

void releaseEverything()
{
    // Arrays are released before memory: releaseAllArrays deletes only the descriptors, and
    // releaseAllMemory then frees the bytes they pointed to. The workers are stopped last.
    releaseAllObjects();
    releaseAllArrays();
    releaseAllStreams();
    releaseAllMemory();
    releaseWorkers();
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

cudaError_t cudaGetDeviceCount(int* count)
{
    return runtimeCall([&] {
        if (!count)
            return cudaErrorInvalidValue;
        *count = simulatedDeviceCount();
        return cudaSuccess;
    });
}

cudaError_t cudaGetDevice(int* device)
{
    return runtimeCall([&] {
        if (!device)
            return cudaErrorInvalidValue;
        *device = t_currentDevice;
        return cudaSuccess;
    });
}

cudaError_t cudaSetDevice(int device)
{
    return runtimeCall([&] {
        if (!isDevice(device))
            return cudaErrorInvalidDevice;
        // Affects only the calling thread.
        t_currentDevice = device;
        return cudaSuccess;
    });
}

cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device)
{
    return runtimeCall([&] {
        if (!prop)
            return cudaErrorInvalidValue;
        if (!isDevice(device))
            return cudaErrorInvalidDevice;
        *prop = describeDevice();
        return cudaSuccess;
    });
}

// Attributes this device does not describe are refused rather than invented.
cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr, int device)
{
    return runtimeCall([&] {
        if (!value)
            return cudaErrorInvalidValue;
        if (!isDevice(device))
            return cudaErrorInvalidDevice;
        return attributeValue(attr, *value) ? cudaSuccess : cudaErrorNotSupported;
    });
}

cudaError_t cudaMemGetInfo(size_t* free, size_t* total)
{
    return runtimeCall([&] {
        if (!free || !total)
            return cudaErrorInvalidValue;
        const MemoryInfo info = memoryInfo();
        *free = info.free;
        *total = info.total;
        return cudaSuccess;
    });
}

cudaError_t cudaRuntimeGetVersion(int* runtimeVersion)
{
    return runtimeCall([&] {
        if (!runtimeVersion)
            return cudaErrorInvalidValue;
        *runtimeVersion = CUDART_VERSION;
        return cudaSuccess;
    });
}

// The stand-in is its own driver, of the runtime's version.
cudaError_t cudaDriverGetVersion(int* driverVersion)
{
    return runtimeCall([&] {
        if (!driverVersion)
            return cudaErrorInvalidValue;
        *driverVersion = CUDART_VERSION;
        return cudaSuccess;
    });
}

cudaError_t cudaDeviceSynchronize()
{
    // Has no queued work of its own to wait for, because the shown launch and copy paths finish
    // before they return.
    return runtimeCall([] { return cudaSuccess; });
}

// Destroys everything the runtime holds and clears the errors, as a new context would start.
cudaError_t cudaDeviceReset()
{
    // Not wrapped in runtimeCall and always returns cudaSuccess. clearErrors clears only the
    // calling thread's last error along with the sticky error.
    releaseEverything();
    clearErrors();
    return cudaSuccess;
}
