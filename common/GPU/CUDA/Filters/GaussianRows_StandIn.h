#pragma once
// The CUDA stand-in's host paths of the Gaussian blur's launches: the separable passes (for
// radii within one tile), the decimation and the enlargement of its pyramid. A barrier kernel
// run as 1024 fibers per block spends more time switching stacks and fetching than adding, so
// here each task fetches its rows once (through the texture's exact footprints), keeps the
// kernel's per-pixel order of multiplications and additions, and runs along a row of pixels
// at a time. Results are the kernels' bit for bit. Stand-in builds only.

#include "Kernels/TextureRows_StandIn.h"

#include <vector>

namespace Vexa::standin {

// One pass of k_gaussianFilterH (along rows) or k_gaussianFilterV (along columns) for a radius
// of at most one tile: the kernel's tap weights and their sum, worked out once per launch.
class GaussianPassRows {
public:
    GaussianPassRows(bool alongColumns, int width, int height, cudaTextureObject_t source,
                     cudaSurfaceObject_t destination, int radius, float sigma);

    unsigned count() const;
    void run(unsigned task) const;

private:
    void runRows(int firstRow, int endRow) const;
    void runColumns(int firstRow, int endRow, int firstColumn, int endColumn) const;

    bool m_alongColumns;
    int m_width;
    int m_height;
    cudaTextureObject_t m_source;
    cudaSurfaceObject_t m_destination;
    int m_radius;
    std::vector<float> m_weights; // taps 0 … radius
    float m_inverseWeightSum;
    AxisFootprints m_xs; // along rows: −radius … width + radius − 1; along columns: 0 … width − 1
    AxisFootprints m_ys; // along rows: 0 … height − 1; along columns: −radius … height + radius − 1
};

// k_halfResUp: each source texel becomes 2 × 2 output pixels, one task per source row.
class EnlargementRows {
public:
    EnlargementRows(int sourceWidth, int sourceHeight, cudaTextureObject_t source, cudaSurfaceObject_t destination);

    unsigned count() const { return static_cast<unsigned>(m_height); }
    void run(unsigned task) const;

private:
    int m_width;
    int m_height;
    cudaTextureObject_t m_source;
    cudaSurfaceObject_t m_destination;
    AxisFootprints m_xs; // 0 … width (the right neighbour of the last texel)
    AxisFootprints m_ys; // 0 … height
};

} // namespace Vexa::standin
