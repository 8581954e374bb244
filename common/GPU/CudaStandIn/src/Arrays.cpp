/*
 * Backs cudaArray_t handles and the copies into, out of and between them. createArray checks the
 * channel format and extent against the described device's limits, takes storage from the
 * device-memory accounting and registers the array in a mutex-guarded set. Every copy and free
 * checks that set first, so a stale or foreign handle gets an error and is not read. Copies reduce
 * both sides to a Region (base, row pitch, slice pitch) and copyBox moves one row at a time. The
 * Async variants ignore their stream and finish the copy before returning.
 */
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "ArrayData.h"
#include "DeviceMemory.h"
#include "RuntimeState.h"

namespace ondrelle_standin {
namespace {

// Limits of the device this runtime describes (see Devices.cpp).
constexpr size_t kMaxTexture2D[2] = {131072, 65536};
// Surfaces (cudaArraySurfaceLoadStore) get the smaller 2D limit; 3D arrays use kMaxVolume on every
// axis whether or not the flag is set.
constexpr size_t kMaxSurface2D[2] = {32768, 32768};
constexpr size_t kMaxVolume = 16384;

// Holds every array handed out and not yet freed or released; the mutex guards only the set, not
// the arrays' bytes.
struct ArrayRegistry {
    std::mutex mutex;
    std::unordered_set<const cudaArray*> arrays;
};

// A function-local static, so the registry is built on first use.
ArrayRegistry& arrays()
{
    static ArrayRegistry r;
    return r;
}

// Channels are filled from x onwards, all of one width, as the runtime requires.
bool describe(const cudaChannelFormatDesc& desc, int& channels, size_t& elementBytes)
{
    // Example: {16,0,16,0} stops counting at y with channels = 1, then fails because z is non-zero
    // after a zero; {8,8,8,8} gives 4 channels.
    const int bits[4] = {desc.x, desc.y, desc.z, desc.w};
    channels = 0;
    while (channels < 4 && bits[channels] != 0)
        ++channels;
    for (int c = channels; c < 4; ++c)
        if (bits[c] != 0)
            return false;
    // Zero channels and three-channel formats are both refused, so channels ends as 1, 2 or 4.
    if (channels == 0 || channels == 3)
        return false;
    for (int c = 0; c < channels; ++c)
        if (bits[c] != bits[0])
            return false;
    // Floats may be 16 or 32 bits wide; signed and unsigned also allow 8. An 8-bit float is
    // refused.
    const bool floatWidth = bits[0] == 16 || bits[0] == 32;
    const bool integerWidth = bits[0] == 8 || floatWidth;
    switch (desc.f) {
    case cudaChannelFormatKindFloat:
        if (!floatWidth)
            return false;
        break;
    case cudaChannelFormatKindSigned:
    case cudaChannelFormatKindUnsigned:
        if (!integerWidth)
            return false;
        break;
    default:
        return false;
    }
    // Example: {16,16,0,0, Float} gives 2 × 16 / 8 = 4 bytes per element.
    elementBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits[0]) / 8;
    return true;
}

cudaError_t createArray(cudaArray_t* out, const cudaChannelFormatDesc* desc, cudaExtent extent, unsigned int flags,
                        bool volume)
{
    // The only flag accepted is cudaArraySurfaceLoadStore; any other bit is refused before *out is
    // touched.
    if (!out || !desc || (flags & ~static_cast<unsigned>(cudaArraySurfaceLoadStore)) != 0)
        return cudaErrorInvalidValue;
    *out = nullptr;
    int channels = 0;
    size_t elementBytes = 0;
    if (!describe(*desc, channels, elementBytes))
        return cudaErrorInvalidChannelDescriptor;
    const bool surface = flags & cudaArraySurfaceLoadStore;
    // cudaMalloc3DArray with depth 0 takes the 2D path and uses the 2D limits; cudaMallocArray
    // always does.
    const bool is3D = volume && extent.depth > 0;
    if (extent.width == 0 || (volume && extent.depth > 0 && extent.height == 0))
        return cudaErrorInvalidValue;
    if (is3D) {
        if (extent.width > kMaxVolume || extent.height > kMaxVolume || extent.depth > kMaxVolume)
            return cudaErrorInvalidValue;
    } else {
        const size_t* limit = surface ? kMaxSurface2D : kMaxTexture2D;
        if (extent.width > limit[0] || extent.height > limit[1])
            return cudaErrorInvalidValue;
    }
    // Height 0 is stored as 1 and non-3D depth as 1, so bytes() of a 1D array counts exactly one
    // row.
    auto array = new cudaArray{*desc,
                               elementBytes,
                               channels,
                               extent.width,
                               extent.height ? extent.height : 1,
                               is3D ? extent.depth : 1,
                               is3D,
                               flags,
                               nullptr};
    void* storage = nullptr;
    // On refusal the descriptor is deleted and *out stays null, as set above.
    if (const cudaError_t error = allocateDeviceBytes(array->bytes(), &storage)) {
        delete array;
        return error;
    }
    array->data = static_cast<unsigned char*>(storage);
    // The array is registered only after its storage is attached, so isLiveArray never reports an
    // array without data.
    std::lock_guard lock(arrays().mutex);
    arrays().arrays.insert(array);
    *out = array;
    return cudaSuccess;
}

// A box of bytes inside an array or pitched memory, with its row and slice strides.
struct Region {
    unsigned char* base;
    size_t rowPitch;
    size_t slicePitch;
};

// Row by row, because each side has its own pitches; memmove keeps a single row copy correct when
// source and destination overlap.
void copyBox(const Region& dst, const Region& src, size_t rowBytes, size_t rows, size_t slices)
{
    for (size_t z = 0; z < slices; ++z)
        for (size_t y = 0; y < rows; ++y)
            std::memmove(dst.base + z * dst.slicePitch + y * dst.rowPitch,
                         src.base + z * src.slicePitch + y * src.rowPitch, rowBytes);
}

// Where (xBytes, y, z) of the array starts, provided the box of rowBytes × rows × slices fits.
bool arrayRegion(const cudaArray* array, size_t xBytes, size_t y, size_t z, size_t rowBytes, size_t rows,
                 size_t slices, Region& region)
{
    // Bounds are in bytes along x. Example: 100 four-byte elements give rowBytes 400; xBytes 396
    // with rowBytes 8 reaches 404 and is refused.
    if (xBytes + rowBytes > array->rowBytes() || y + rows > array->height || z + slices > array->depth)
        return false;
    region = Region{array->data + z * array->sliceBytes() + y * array->rowBytes() + xBytes, array->rowBytes(),
                    array->sliceBytes()};
    return true;
}

cudaError_t copy2DWithArray(cudaArray_t array, size_t wOffset, size_t hOffset, void* linear, size_t pitch,
                            size_t width, size_t height, cudaMemcpyKind kind, bool toArray)
{
    // The direction is only range-checked. Device memory is host memory here, so every valid kind
    // copies the same way.
    if (static_cast<unsigned>(kind) > cudaMemcpyDefault)
        return cudaErrorInvalidMemcpyDirection;
    if (!isLiveArray(array))
        return cudaErrorInvalidResourceHandle;
    // The pitch check comes before the zero-size return, so width > pitch is refused even when
    // height is 0.
    if (width > pitch)
        return cudaErrorInvalidPitchValue;
    // An empty copy succeeds before `linear` and the bounds are checked, so a null pointer is
    // accepted here.
    if (width == 0 || height == 0)
        return cudaSuccess;
    Region inArray{};
    if (!linear || !arrayRegion(array, wOffset, hOffset, 0, width, height, 1, inArray))
        return cudaErrorInvalidValue;
    // The slice pitch is never stepped through, because only one slice is copied.
    const Region inLinear{static_cast<unsigned char*>(linear), pitch, pitch * height};
    if (toArray)
        copyBox(inArray, inLinear, width, height, 1);
    else
        copyBox(inLinear, inArray, width, height, 1);
    return cudaSuccess;
}

// One side of a 3D copy: an array (positions in its elements) or pitched memory (in bytes).
bool side3D(cudaArray_t array, const cudaPitchedPtr& pointer, const cudaPos& pos, size_t rowBytes,
            const cudaExtent& extent, Region& region)
{
    // Zero height or depth counts as one row or slice, matching how createArray stores them.
    const size_t rows = extent.height ? extent.height : 1;
    const size_t slices = extent.depth ? extent.depth : 1;
    if (array)
        return isLiveArray(array) &&
               arrayRegion(array, pos.x * array->elementBytes, pos.y, pos.z, rowBytes, rows, slices, region);
    // Pitched positions are in bytes. Only the row's fit within the pitch is checked here.
    if (!pointer.ptr || pos.x + rowBytes > pointer.pitch)
        return false;
    const size_t slicePitch = pointer.pitch * pointer.ysize;
    region = Region{static_cast<unsigned char*>(pointer.ptr) + pos.z * slicePitch + pos.y * pointer.pitch + pos.x,
                    pointer.pitch, slicePitch};
    return true;
}

} // namespace

bool isLiveArray(const cudaArray* array)
{
    std::lock_guard lock(arrays().mutex);
    return arrays().arrays.count(array) != 0;
}

// Deletes only the descriptors; releaseEverything releases the device memory after this.
void releaseAllArrays()
{
    std::lock_guard lock(arrays().mutex);
    for (const cudaArray* array : arrays().arrays)
        delete array; // its storage goes with the device memory
    arrays().arrays.clear();
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

cudaChannelFormatDesc cudaCreateChannelDesc(int x, int y, int z, int w, cudaChannelFormatKind f)
{
    return cudaChannelFormatDesc{x, y, z, w, f};
}

cudaError_t cudaMallocArray(cudaArray_t* array, const cudaChannelFormatDesc* desc, size_t width, size_t height,
                            unsigned int flags)
{
    // Depth 0 sends this through the 2D limits; height 0 makes a 1D array.
    return runtimeCall([&] { return createArray(array, desc, make_cudaExtent(width, height, 0), flags, false); });
}

cudaError_t cudaMalloc3DArray(cudaArray_t* array, const cudaChannelFormatDesc* desc, cudaExtent extent,
                              unsigned int flags)
{
    return runtimeCall([&] { return createArray(array, desc, extent, flags, true); });
}

cudaError_t cudaFreeArray(cudaArray_t array)
{
    return runtimeCall([&] {
        if (!array)
            return cudaSuccess;
        {
            std::lock_guard lock(arrays().mutex);
            // A handle not in the set, including one already freed, gives cudaErrorInvalidValue.
            // It is removed under the lock and its storage is freed after the lock is released.
            if (arrays().arrays.erase(array) == 0)
                return cudaErrorInvalidValue;
        }
        freeDeviceBytes(array->data, array->bytes());
        delete array;
        return cudaSuccess;
    });
}

cudaError_t cudaMemcpy2DToArray(cudaArray_t dst, size_t wOffset, size_t hOffset, const void* src, size_t spitch,
                                size_t width, size_t height, cudaMemcpyKind kind)
{
    return runtimeCall([&] {
        return copy2DWithArray(dst, wOffset, hOffset, const_cast<void*>(src), spitch, width, height, kind, true);
    });
}

cudaError_t cudaMemcpy2DToArrayAsync(cudaArray_t dst, size_t wOffset, size_t hOffset, const void* src, size_t spitch,
                                     size_t width, size_t height, cudaMemcpyKind kind, cudaStream_t)
{
    return cudaMemcpy2DToArray(dst, wOffset, hOffset, src, spitch, width, height, kind);
}

cudaError_t cudaMemcpy2DFromArray(void* dst, size_t dpitch, cudaArray_const_t src, size_t wOffset, size_t hOffset,
                                  size_t width, size_t height, cudaMemcpyKind kind)
{
    return runtimeCall([&] {
        return copy2DWithArray(const_cast<cudaArray_t>(src), wOffset, hOffset, dst, dpitch, width, height, kind,
                               false);
    });
}

cudaError_t cudaMemcpy2DFromArrayAsync(void* dst, size_t dpitch, cudaArray_const_t src, size_t wOffset,
                                       size_t hOffset, size_t width, size_t height, cudaMemcpyKind kind,
                                       cudaStream_t)
{
    return cudaMemcpy2DFromArray(dst, dpitch, src, wOffset, hOffset, width, height, kind);
}

cudaError_t cudaMemcpy3D(const cudaMemcpy3DParms* p)
{
    return runtimeCall([&] {
        if (!p)
            return cudaErrorInvalidValue;
        if (static_cast<unsigned>(p->kind) > cudaMemcpyDefault)
            return cudaErrorInvalidMemcpyDirection;
        // Each side must name exactly one of an array or a pitched pointer; both or neither is
        // refused.
        if ((p->srcArray != nullptr) == (p->srcPtr.ptr != nullptr) ||
            (p->dstArray != nullptr) == (p->dstPtr.ptr != nullptr))
            return cudaErrorInvalidValue;
        if (p->srcArray && p->dstArray && p->srcArray->elementBytes != p->dstArray->elementBytes)
            return cudaErrorInvalidValue;
        // The extent's width counts elements of the array taking part, bytes otherwise.
        const cudaArray* unit = p->srcArray ? p->srcArray : p->dstArray;
        if (unit && !isLiveArray(unit))
            return cudaErrorInvalidResourceHandle;
        // Example: an extent width of 64 on a float4 array (16-byte elements) gives 1024 bytes per
        // row. With two pitched pointers the width is already in bytes.
        const size_t rowBytes = p->extent.width * (unit ? unit->elementBytes : 1);
        if (rowBytes == 0)
            return cudaSuccess;
        Region src{}, dst{};
        if (!side3D(p->srcArray, p->srcPtr, p->srcPos, rowBytes, p->extent, src) ||
            !side3D(p->dstArray, p->dstPtr, p->dstPos, rowBytes, p->extent, dst))
            return cudaErrorInvalidValue;
        // Zero height or depth copies one row or slice, as side3D assumed when checking bounds.
        copyBox(dst, src, rowBytes, p->extent.height ? p->extent.height : 1, p->extent.depth ? p->extent.depth : 1);
        return cudaSuccess;
    });
}

// The stream is ignored; the copy is done before this returns.
cudaError_t cudaMemcpy3DAsync(const cudaMemcpy3DParms* p, cudaStream_t) { return cudaMemcpy3D(p); }
