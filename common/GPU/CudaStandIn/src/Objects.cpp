/*
 * Creates and destroys texture and surface objects over live arrays. Each object is a heap record
 * whose address is handed to the caller as the handle. A set of live records per kind, under one
 * mutex, lets destroy reject handles it never issued or has already freed. Creation runs every
 * check on the resource and descriptor first and registers the record only when all of them pass.
 * releaseAllObjects deletes every record still registered.
 */
#include <cuda_runtime.h>

#include <mutex>
#include <unordered_set>

#include "ArrayData.h"
#include "Objects.h"
#include "RuntimeState.h"

namespace ondrelle_standin {
namespace {

struct ObjectRegistry {
    std::mutex mutex;
    std::unordered_set<const TextureRecord*> textures;
    std::unordered_set<const SurfaceRecord*> surfaces;
};

ObjectRegistry& objects()
{
    static ObjectRegistry r;
    return r;
}

// Only array resources are accepted; any other resource type gives cudaErrorInvalidValue, and an
// array that isLiveArray does not know gives cudaErrorInvalidResourceHandle.
cudaError_t arrayOf(const cudaResourceDesc* resource, cudaArray_t& array)
{
    if (!resource || resource->resType != cudaResourceTypeArray)
        return cudaErrorInvalidValue;
    array = resource->res.array.array;
    return isLiveArray(array) ? cudaSuccess : cudaErrorInvalidResourceHandle;
}

template <class Record>
cudaError_t destroyObject(std::unordered_set<const Record*>& live, unsigned long long handle)
{
    // The handle is only cast back here, never read through, until the set confirms it is live.
    const auto* record = reinterpret_cast<const Record*>(handle);
    {
        std::lock_guard lock(objects().mutex);
        // An unknown, zero or already destroyed handle is not in the set, so it returns
        // cudaErrorInvalidValue instead of deleting twice; the delete itself runs after the lock
        // is released.
        if (live.erase(record) == 0)
            return cudaErrorInvalidValue;
    }
    delete record;
    return cudaSuccess;
}

} // namespace

void releaseAllObjects()
{
    // After the sets are cleared, any handle a caller still holds is unknown to destroyObject,
    // which then returns cudaErrorInvalidValue without touching it.
    std::lock_guard lock(objects().mutex);
    for (const TextureRecord* t : objects().textures)
        delete t;
    for (const SurfaceRecord* s : objects().surfaces)
        delete s;
    objects().textures.clear();
    objects().surfaces.clear();
}

} // namespace ondrelle_standin

using namespace ondrelle_standin;

// Textures are fetched as 32-bit floats; arrays of other element types can be copied and used
// as surfaces, but texture objects over them are not implemented here.
cudaError_t cudaCreateTextureObject(cudaTextureObject_t* pTexObject, const cudaResourceDesc* pResDesc,
                                    const cudaTextureDesc* pTexDesc, const cudaResourceViewDesc* pResViewDesc)
{
    return runtimeCall([&] {
        if (!pTexObject || !pTexDesc)
            return cudaErrorInvalidValue;
        // A resource view descriptor is refused outright rather than ignored.
        if (pResViewDesc)
            return cudaErrorNotSupported;
        cudaArray_t array = nullptr;
        if (const cudaError_t error = arrayOf(pResDesc, array))
            return error;
        // Only single-channel element types of 32-bit floats pass, as channel x must be float and
        // 32 bits wide.
        if (array->desc.f != cudaChannelFormatKindFloat || array->desc.x != 32)
            return cudaErrorNotSupported;
        if (pTexDesc->readMode != cudaReadModeElementType)
            return cudaErrorInvalidNormSetting;
        // All three address modes are checked, even for arrays with fewer dimensions; the unsigned
        // cast also rejects negative values.
        for (const cudaTextureAddressMode mode : pTexDesc->addressMode)
            if (static_cast<unsigned>(mode) > cudaAddressModeBorder)
                return cudaErrorInvalidValue;
        if (static_cast<unsigned>(pTexDesc->filterMode) > cudaFilterModeLinear)
            return cudaErrorInvalidValue;
        // The record takes the array's data, element size, channels, extent, address modes,
        // filter, normalisation flag and border colour at creation.
        auto* record = new TextureRecord{array->data,
                                         array->elementBytes,
                                         array->channels,
                                         {static_cast<int>(array->width), static_cast<int>(array->height),
                                          static_cast<int>(array->depth)},
                                         {pTexDesc->addressMode[0], pTexDesc->addressMode[1], pTexDesc->addressMode[2]},
                                         pTexDesc->filterMode == cudaFilterModeLinear,
                                         pTexDesc->normalizedCoords != 0,
                                         {pTexDesc->borderColor[0], pTexDesc->borderColor[1], pTexDesc->borderColor[2],
                                          pTexDesc->borderColor[3]}};
        // The record is built outside the lock, and the lock is held only to register it.
        std::lock_guard lock(objects().mutex);
        objects().textures.insert(record);
        *pTexObject = reinterpret_cast<cudaTextureObject_t>(record);
        return cudaSuccess;
    });
}

cudaError_t cudaDestroyTextureObject(cudaTextureObject_t texObject)
{
    return runtimeCall([&] { return destroyObject(objects().textures, texObject); });
}

cudaError_t cudaCreateSurfaceObject(cudaSurfaceObject_t* pSurfObject, const cudaResourceDesc* pResDesc)
{
    return runtimeCall([&] {
        if (!pSurfObject)
            return cudaErrorInvalidValue;
        cudaArray_t array = nullptr;
        if (const cudaError_t error = arrayOf(pResDesc, array))
            return error;
        // Only arrays created with cudaArraySurfaceLoadStore can back a surface.
        if (!(array->flags & cudaArraySurfaceLoadStore))
            return cudaErrorInvalidValue;
        auto* record = new SurfaceRecord{array->data, array->elementBytes, {array->width, array->height, array->depth}};
        std::lock_guard lock(objects().mutex);
        objects().surfaces.insert(record);
        *pSurfObject = reinterpret_cast<cudaSurfaceObject_t>(record);
        return cudaSuccess;
    });
}

cudaError_t cudaDestroySurfaceObject(cudaSurfaceObject_t surfObject)
{
    // Destroying a surface goes through the same live-set check as textures, but against the
    // surface set, so a texture handle passed here is rejected.
    return runtimeCall([&] { return destroyObject(objects().surfaces, surfObject); });
}
