#pragma once
// A block's shared-memory tile. On a card it is __shared__ memory. On the CUDA stand-in, where
// __shared__ means thread-local storage, a large tile would make the library's thread-local block
// too big for the static TLS space a dlopen'ed plug-in gets ("cannot allocate memory in static
// TLS block"); there each worker thread keeps the tile on the heap instead, and only a pointer is
// thread-local. Either way every thread of a block sees the same tile.
//
//   ONDRELLE_SHARED_TILE(float4, tile, 3 * 1024);
//   tile[i] = ...;

#if defined(__CUDACC__)

#define ONDRELLE_SHARED_TILE(type, name, count) __shared__ type name[count]

#else

#include <memory>

namespace Vexa {

template <class T, int Count>
T* standInSharedTile()
{
    static thread_local const std::unique_ptr<T[]> tile(new T[Count]);
    return tile.get();
}

} // namespace Vexa

#define ONDRELLE_SHARED_TILE(type, name, count) type* const name = ::Vexa::standInSharedTile<type, (count)>()

#endif
