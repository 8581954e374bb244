// Surface loads and stores. x is in bytes, as on the card; y and z are in elements. The boundary
// mode decides what an access outside the surface does: trap faults the launch, clamp moves it
// to the nearest edge element, zero drops a store and reads zeros.
#pragma once

#include <cstring>

#include "../surface_types.h"
#include "objects.h"

namespace ondrelle_standin {

// Resolves an access of `bytes` at (x bytes, y, z) to its address, or nullptr for an access
// outside the surface in zero mode or (after reporting the fault) in trap mode.
inline unsigned char* surfaceAddress(cudaSurfaceObject_t object, long long x, long long y, long long z,
                                     size_t bytes, cudaSurfaceBoundaryMode mode)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(object);
    const long long rowBytes = static_cast<long long>(s.size[0] * s.elementBytes);
    const long long lastX = rowBytes - static_cast<long long>(bytes);
    const long long lastY = static_cast<long long>(s.size[1]) - 1;
    const long long lastZ = static_cast<long long>(s.size[2]) - 1;
    const bool inside = x >= 0 && x <= lastX && y >= 0 && y <= lastY && z >= 0 && z <= lastZ;
    if (!inside) {
        if (mode == cudaBoundaryModeTrap)
            reportKernelFault(cudaErrorLaunchFailure, "surface access outside the surface");
        if (mode != cudaBoundaryModeClamp)
            return nullptr;
        const auto clamp = [](long long v, long long last) { return v < 0 ? 0 : (v > last ? last : v); };
        x = clamp(x, lastX);
        y = clamp(y, lastY);
        z = clamp(z, lastZ);
    }
    return s.texels + (static_cast<size_t>(z) * s.size[1] + static_cast<size_t>(y)) * static_cast<size_t>(rowBytes) +
           static_cast<size_t>(x);
}

template <class T>
inline void surfaceStore(const T& value, cudaSurfaceObject_t object, long long x, long long y, long long z,
                         cudaSurfaceBoundaryMode mode)
{
    if (unsigned char* at = surfaceAddress(object, x, y, z, sizeof(T), mode))
        std::memcpy(at, &value, sizeof(T));
}

template <class T>
inline T surfaceLoad(cudaSurfaceObject_t object, long long x, long long y, long long z, cudaSurfaceBoundaryMode mode)
{
    T value{};
    if (const unsigned char* at = surfaceAddress(object, x, y, z, sizeof(T), mode))
        std::memcpy(&value, at, sizeof(T));
    return value;
}

} // namespace ondrelle_standin

template <class T>
inline void surf2Dwrite(T data, cudaSurfaceObject_t surf, int x, int y,
                        cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    ondrelle_standin::surfaceStore(data, surf, x, y, 0, mode);
}

template <class T>
inline void surf3Dwrite(T data, cudaSurfaceObject_t surf, int x, int y, int z,
                        cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    ondrelle_standin::surfaceStore(data, surf, x, y, z, mode);
}

template <class T>
inline T surf2Dread(cudaSurfaceObject_t surf, int x, int y, cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    return ondrelle_standin::surfaceLoad<T>(surf, x, y, 0, mode);
}

template <class T>
inline void surf2Dread(T* result, cudaSurfaceObject_t surf, int x, int y,
                       cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    *result = ondrelle_standin::surfaceLoad<T>(surf, x, y, 0, mode);
}

template <class T>
inline T surf3Dread(cudaSurfaceObject_t surf, int x, int y, int z, cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    return ondrelle_standin::surfaceLoad<T>(surf, x, y, z, mode);
}

template <class T>
inline void surf3Dread(T* result, cudaSurfaceObject_t surf, int x, int y, int z,
                       cudaSurfaceBoundaryMode mode = cudaBoundaryModeTrap)
{
    *result = ondrelle_standin::surfaceLoad<T>(surf, x, y, z, mode);
}
