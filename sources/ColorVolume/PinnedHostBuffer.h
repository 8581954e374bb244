#pragma once
// Page-locked host memory that only ever grows: re-allocated (free, then allocate) only when a
// larger size is asked for, so the per-frame transfers of the cube view never touch pageable
// memory and never allocate once the sizes have settled.

#include <cstddef>

namespace Vexa {

class PinnedHostBuffer {
public:
    PinnedHostBuffer() = default;
    ~PinnedHostBuffer();
    PinnedHostBuffer(const PinnedHostBuffer&) = delete;
    PinnedHostBuffer& operator=(const PinnedHostBuffer&) = delete;

    // Makes room for `bytes`; false (and logged) when the memory cannot be had, which leaves the
    // buffer empty.
    bool reserve(std::size_t bytes);
    void release();

    void* data() const { return m_data; }
    std::size_t capacity() const { return m_capacity; }

private:
    void* m_data = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace Vexa
