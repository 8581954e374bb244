#pragma once
// The scratch buffers one image size and format needs: a main buffer the size of the image
// and, for the reduced-resolution blur, three pyramid levels (1/2, 1/4, 1/8) each with a work
// copy. Filters of the same size share one set through the pool.

#include "Filters/SpatialBufferKey.h"
#include "Textures/TexSurf_Cuda.h"

#include <array>
#include <cstddef>
#include <memory>

namespace Vexa {

class ISpatialBufferSet {
public:
    virtual ~ISpatialBufferSet() = default;
    // False when the set cannot be made for its key; a GPU allocation failure throws
    // CudaMemoryException instead.
    virtual bool allocateMain() = 0;
    virtual bool allocateDownsample() = 0;
    // Frees every buffer.
    virtual void release() = 0;
    virtual TexSurf& main() = 0;
    // 0, 1, 2: levels 1, 2, 3; 3, 4, 5: their work copies.
    virtual TexSurf& level(int index) = 0;
    virtual bool hasDownsample() const = 0;
};

class CudaSpatialBufferSet final : public ISpatialBufferSet {
public:
    static constexpr int kLevelCount = 3;

    CudaSpatialBufferSet(int device, const SpatialBufferKey& key);

    bool allocateMain() override;
    bool allocateDownsample() override;
    void release() override;
    TexSurf& main() override;
    TexSurf& level(int index) override;
    bool hasDownsample() const override;

    bool hasMain() const { return m_main != nullptr; }
    const SpatialBufferKey& key() const { return m_key; }
    // Bytes of the buffers allocated now.
    std::size_t bytes() const;

private:
    int m_device;
    SpatialBufferKey m_key;
    std::unique_ptr<TexSurf> m_main;
    std::array<std::unique_ptr<TexSurf>, 2 * kLevelCount> m_levels;
};

// Width or height of pyramid level `level` (1, 2 or 3) of an image side: integer division by
// 2, 4 or 8.
constexpr int pyramidSide(int side, int level) { return side >> level; }

} // namespace Vexa
