#include "Filters/LutGaussianRows_StandIn.h"

#include "Filters/LutGaussianMath.h"

#include <cuda_standin/texture_rows.h>

#include <algorithm>
#include <cstddef>

namespace Vexa::standin {

namespace {

using namespace Vexa::lutgaussian;
using ondrelle_standin::surfaceRow;

constexpr int kRowsPerTask = 8;

// A worker's sums for one row of nodes, kept between tasks.
struct RowSums {
    std::vector<float> luma, red, green, blue;
    std::vector<int> colourRadius;
    std::vector<float4> mirrored; // a row along x with its mirrored ends

    void resize(std::size_t n, std::size_t mirroredLength)
    {
        for (auto* v : {&luma, &red, &green, &blue})
            v->resize(n);
        colourRadius.resize(n);
        mirrored.resize(mirroredLength);
    }
};

RowSums& rowSums()
{
    static thread_local RowSums sums;
    return sums;
}

// One tap side of every node of a row: samples[i] is node i's sample. A node adds to its colour
// only within its colour radius, as the kernel's per-node test does.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
addTap(const float4* __restrict__ samples, int n, int t, float w, const int* __restrict__ colourRadius,
       float* __restrict__ luma, float* __restrict__ red, float* __restrict__ green, float* __restrict__ blue)
{
    const float* const sample = reinterpret_cast<const float*>(samples);
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        const float r = sample[4 * i], g = sample[4 * i + 1], b = sample[4 * i + 2];
        luma[i] += w * luminance(make_float4(r, g, b, 1.0f));
        const bool inColour = t <= colourRadius[i];
        red[i] = inColour ? red[i] + w * r : red[i];
        green[i] = inColour ? green[i] + w * g : green[i];
        blue[i] = inColour ? blue[i] + w * b : blue[i];
    }
}

// Every node of a row from its sums: the colour sums over the weights within its colour radius,
// rescaled to the luminance sum over every tap's weight.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
finishRow(int n, const float* __restrict__ colourWeightsWithin, float lumaWeights, const int* __restrict__ colourRadius,
          const float* __restrict__ luma, const float* __restrict__ red, const float* __restrict__ green,
          const float* __restrict__ blue, float4* __restrict__ out)
{
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        const float colourWeights = colourWeightsWithin[colourRadius[i]];
        const float4 smoothedColour =
            make_float4(red[i] / colourWeights, green[i] / colourWeights, blue[i] / colourWeights, 1.0f);
        out[i] = rescaleToLuminance(smoothedColour, luma[i] / lumaWeights);
    }
}

} // namespace

LutGaussianPassRows::LutGaussianPassRows(int axis, int sizeX, int sizeY, int sizeZ, cudaSurfaceObject_t source,
                                         cudaSurfaceObject_t destination, int radius, float sigma)
    : m_axis(axis), m_size{sizeX, sizeY, sizeZ}, m_source(source), m_destination(destination),
      m_radius(radius < kMaxRadius ? radius : kMaxRadius)
{
    m_weights.resize(static_cast<std::size_t>(m_radius) + 1);
    for (int t = 0; t <= m_radius; ++t)
        m_weights[static_cast<std::size_t>(t)] = weight(t, sigma);
    // The sums in the kernel's order: tap 0 once, every other tap twice.
    const auto sumWithin = [&](int reach) {
        float sum = 0.0f;
        for (int t = 0; t <= m_radius; ++t)
            for (int side = t == 0 ? 1 : -1; side <= 1; side += 2)
                if (t <= reach)
                    sum += m_weights[static_cast<std::size_t>(t)];
        return sum;
    };
    m_lumaWeights = sumWithin(m_radius);
    m_colourWeights.resize(static_cast<std::size_t>(m_radius) + 1);
    for (int reach = 0; reach <= m_radius; ++reach)
        m_colourWeights[static_cast<std::size_t>(reach)] = sumWithin(reach);
}

unsigned LutGaussianPassRows::count() const
{
    const long long rows = static_cast<long long>(m_size[1]) * m_size[2];
    return static_cast<unsigned>((rows + kRowsPerTask - 1) / kRowsPerTask);
}

void LutGaussianPassRows::run(unsigned task) const
{
    const long long rows = static_cast<long long>(m_size[1]) * m_size[2];
    const long long first = static_cast<long long>(task) * kRowsPerTask;
    for (long long row = first; row < std::min(rows, first + kRowsPerTask); ++row)
        runRow(static_cast<int>(row % m_size[1]), static_cast<int>(row / m_size[1]));
}

void LutGaussianPassRows::runRow(int j, int k) const
{
    const int n = m_size[0];
    const int r = m_radius;
    RowSums& s = rowSums();
    s.resize(static_cast<std::size_t>(n), m_axis == 0 ? static_cast<std::size_t>(n + 2 * r) : 0);
    for (int i = 0; i < n; ++i) {
        s.luma[i] = s.red[i] = s.green[i] = s.blue[i] = 0.0f;
        s.colourRadius[i] = std::min(r, greyDistance(i, j, k));
    }
    if (m_axis == 0) {
        // The row itself in the middle, mirrored nodes only beyond its ends.
        const float4* const row = surfaceRow(m_source, j, k);
        std::copy(row, row + n, s.mirrored.begin() + r);
        for (int p = -r; p < 0; ++p)
            s.mirrored[static_cast<std::size_t>(p + r)] = row[mirrorIndex(p, n)];
        for (int p = n; p < n + r; ++p)
            s.mirrored[static_cast<std::size_t>(p + r)] = row[mirrorIndex(p, n)];
    }
    // Node i's sample at tap offset d, for every i of the row.
    const auto samplesAt = [&](int d) -> const float4* {
        switch (m_axis) {
        case 0: return s.mirrored.data() + r + d;
        case 1: return surfaceRow(m_source, mirrorIndex(j + d, m_size[1]), k);
        default: return surfaceRow(m_source, j, mirrorIndex(k + d, m_size[2]));
        }
    };
    for (int t = 0; t <= r; ++t) {
        const float w = m_weights[static_cast<std::size_t>(t)];
        for (int side = t == 0 ? 1 : -1; side <= 1; side += 2)
            addTap(samplesAt(side * t), n, t, w, s.colourRadius.data(), s.luma.data(), s.red.data(), s.green.data(),
                   s.blue.data());
    }
    finishRow(n, m_colourWeights.data(), m_lumaWeights, s.colourRadius.data(), s.luma.data(), s.red.data(),
              s.green.data(), s.blue.data(), surfaceRow(m_destination, j, k));
}

} // namespace Vexa::standin
