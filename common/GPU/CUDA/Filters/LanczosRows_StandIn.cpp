#include "Filters/LanczosRows_StandIn.h"

#include "Filters/LanczosMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace Vexa::standin {

namespace {

using ondrelle_standin::SurfaceRecord;
using namespace Vexa::lanczos;

// Windows wider than this stay with the kernels: their weights would outgrow the caches.
constexpr int kWidestHostWindow = 64;

// The outputs along an axis of `size` whose store, shifted by `shift`, lands inside it.
void storedRange(int size, int shift, int& begin, int& end)
{
    begin = std::max(0, -shift);
    end = std::min(size, size - shift);
    if (end < begin)
        end = begin;
}

// The element an access at index i of a surface edge of `size` elements reads: clamped to the
// edge, or −1 (zeros) outside it in zero mode.
int surfaceIndex(int i, int size, cudaSurfaceBoundaryMode mode)
{
    if (i >= 0 && i < size)
        return i;
    if (mode != cudaBoundaryModeClamp)
        return -1;
    return i < 0 ? 0 : size - 1;
}

} // namespace

LanczosWindows::LanczosWindows(int width, int height, float2 scale, float2 offset)
    : m_width(width), m_height(height), m_scale(scale), m_shiftX(static_cast<int>(offset.x)),
      m_shiftY(static_cast<int>(offset.y))
{
    storedRange(width, m_shiftX, m_xBegin, m_xEnd);
    storedRange(height, m_shiftY, m_yBegin, m_yEnd);
}

bool LanczosWindows::fitsHostPath() const
{
    return tapCount(m_scale.x) <= kWidestHostWindow && tapCount(m_scale.y) <= kWidestHostWindow;
}

int LanczosWindows::firstTapColumn() const { return windowStart(m_xBegin, m_scale.x); }
int LanczosWindows::lastTapColumn() const { return windowStart(m_xEnd - 1, m_scale.x) + tapCount(m_scale.x) - 1; }

std::optional<LanczosSourceRows> LanczosSourceRows::fromSurface(cudaSurfaceObject_t source,
                                                                cudaSurfaceBoundaryMode mode, int iFirst, int iLast)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(source);
    if (s.elementBytes != sizeof(float4) || mode == cudaBoundaryModeTrap)
        return std::nullopt;
    LanczosSourceRows rows;
    rows.m_iFirst = iFirst;
    rows.m_count = iLast - iFirst + 1;
    rows.m_surface = source;
    rows.m_surfaceWidth = static_cast<int>(s.size[0]);
    rows.m_surfaceHeight = static_cast<int>(s.size[1]);
    rows.m_mode = mode;
    for (int i = iFirst; i <= iLast; ++i)
        rows.m_columns.push_back(surfaceIndex(i, static_cast<int>(s.size[0]), mode));
    return rows;
}

LanczosSourceRows LanczosSourceRows::fromBuffer(const float4* source, int sourceWidth, int sourceHeight, int iFirst,
                                                int iLast)
{
    LanczosSourceRows rows;
    rows.m_iFirst = iFirst;
    rows.m_count = iLast - iFirst + 1;
    rows.m_buffer = source;
    rows.m_surfaceWidth = sourceWidth;
    rows.m_surfaceHeight = sourceHeight;
    rows.m_mode = cudaBoundaryModeClamp;
    for (int i = iFirst; i <= iLast; ++i)
        rows.m_columns.push_back(surfaceIndex(i, sourceWidth, cudaBoundaryModeClamp));
    return rows;
}

LanczosSourceRows LanczosSourceRows::fromTexture(cudaTextureObject_t source, int sourceHeight, int iFirst, int iLast)
{
    const auto& record = ondrelle_standin::textureRecord(source);
    const auto integer = [](int p) { return static_cast<float>(p); };
    LanczosSourceRows rows;
    rows.m_iFirst = iFirst;
    rows.m_count = iLast - iFirst + 1;
    rows.m_texture = source;
    rows.m_xs = AxisFootprints(record, 0, iFirst, rows.m_count, integer);
    rows.m_ys = AxisFootprints(record, 1, sourceRowOfPass(0), passRows(sourceHeight), integer);
    return rows;
}

void LanczosSourceRows::fetch(int j, float4* out) const
{
    if (m_texture) {
        ondrelle_standin::fetchTextureRow(m_texture, m_xs, m_iFirst, m_count, m_ys, j, nullptr, 0, out);
        return;
    }
    const int at = surfaceIndex(j, m_surfaceHeight, m_mode);
    const float4* row = at < 0      ? nullptr
                        : m_buffer ? m_buffer + static_cast<std::ptrdiff_t>(at) * m_surfaceWidth
                                   : ondrelle_standin::surfaceRow(m_surface, at);
    const float4 zero = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    if (!row) {
        std::fill(out, out + m_count, zero);
        return;
    }
    // The columns inside the surface are one run of its row; those outside read an edge or 0.
    const int insideBegin = std::clamp(-m_iFirst, 0, m_count);
    const int insideEnd = std::clamp(m_surfaceWidth - m_iFirst, insideBegin, m_count);
    for (int k = 0; k < insideBegin; ++k)
        out[k] = m_columns[static_cast<size_t>(k)] >= 0 ? row[m_columns[static_cast<size_t>(k)]] : zero;
    std::copy(row + m_iFirst + insideBegin, row + m_iFirst + insideEnd, out + insideBegin);
    for (int k = insideEnd; k < m_count; ++k)
        out[k] = m_columns[static_cast<size_t>(k)] >= 0 ? row[m_columns[static_cast<size_t>(k)]] : zero;
}

LanczosHorizontalRows::LanczosHorizontalRows(const LanczosWindows& windows, LanczosSourceRows source,
                                             int sourceHeight, cudaSurfaceObject_t pass)
    : m_windows(windows), m_source(std::move(source)), m_rows(passRows(sourceHeight)), m_pass(pass),
      m_taps(tapCount(windows.scale().x))
{
    const float scale = windows.scale().x;
    for (int x = windows.xBegin(); x < windows.xEnd(); ++x) {
        m_start.push_back(windowStart(x, scale) - m_source.first());
        for (int k = 0; k < m_taps; ++k)
            m_weights.push_back(tapWeight(x, scale, k));
    }
}

namespace {

// Four rows' values at one column, each a float4: a tap's products for four rows of the
// intermediate at once, every lane on its own channel and row. Kept in float arrays, 16 floats
// a column, and loaded and stored without alignment.
typedef float FourRows __attribute__((vector_size(4 * sizeof(float4))));
constexpr int kFourRowsFloats = 16;

// The horizontal sums of output columns xBegin <= x < xEnd for four rows: taps holds the four
// rows' values at each fetched column, column x's window starts at fetched column
// start[x − xBegin] with `taps` weights from weights[(x − xBegin)·taps]. resampleAxis's sums,
// term for term, in each lane: a tap of weight 0 is skipped, the sum is divided by the
// weights' sum unless that is 0.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
horizontalSums(const float* taps, const int* start, const float* weights, int tapsPerWindow, int columns,
               float* sums)
{
    for (int c = 0; c < columns; ++c) {
        const float* w = weights + static_cast<std::ptrdiff_t>(c) * tapsPerWindow;
        const float* values = taps + static_cast<std::ptrdiff_t>(start[c]) * kFourRowsFloats;
        FourRows sum = {};
        float weightSum = 0.0f;
        for (int k = 0; k < tapsPerWindow; ++k) {
            if (w[k] == 0.0f)
                continue;
            FourRows value;
            std::memcpy(&value, values + static_cast<std::ptrdiff_t>(k) * kFourRowsFloats, sizeof(value));
            sum += w[k] * value;
            weightSum += w[k];
        }
        if (weightSum != 0.0f)
            sum /= weightSum;
        std::memcpy(sums + static_cast<std::ptrdiff_t>(c) * kFourRowsFloats, &sum, sizeof(sum));
    }
}

// resampleAxis's sums of a row, tap by tap: sum[i] += w · row[i] over the floats of the row's
// pixels, then divided by the weights' sum unless that is 0.
__attribute__((target_clones("avx512f", "avx2", "default"))) void addWeightedRow(float w,
                                                                               const float* __restrict__ row,
                                                                               int floats, float* __restrict__ sum)
{
#pragma omp simd
    for (int i = 0; i < floats; ++i)
        sum[i] += w * row[i];
}

__attribute__((target_clones("avx512f", "avx2", "default"))) void
divideRow(const float* __restrict__ sum, int floats, float weightSum, float* __restrict__ out)
{
    if (weightSum == 0.0f) {
        std::copy(sum, sum + floats, out);
        return;
    }
#pragma omp simd
    for (int i = 0; i < floats; ++i)
        out[i] = sum[i] / weightSum;
}

} // namespace

unsigned LanczosHorizontalRows::count() const { return static_cast<unsigned>((m_rows + kRowsPerTask - 1) / kRowsPerTask); }

// Rows kRowsPerTask·task onwards, four at a time: their sums share each column's weights.
void LanczosHorizontalRows::run(unsigned task) const
{
    static_assert(kRowsPerTask * 4 == kFourRowsFloats);
    const int firstRow = static_cast<int>(task) * kRowsPerTask;
    const int rows = std::min(kRowsPerTask, m_rows - firstRow);
    const size_t fetched = static_cast<size_t>(m_source.count());
    const size_t columns = static_cast<size_t>(m_windows.xEnd() - m_windows.xBegin());
    // A worker's buffers, kept from task to task (behind one pointer: the bundle's thread-local
    // block must stay small); the lanes of rows past the last are summed from whatever they
    // hold and never stored.
    struct Buffers {
        std::vector<float4> row;
        std::vector<float> taps;
        std::vector<float> sums;
    };
    static thread_local std::unique_ptr<Buffers> buffers;
    if (!buffers)
        buffers = std::make_unique<Buffers>();
    auto& [row, taps, sums] = *buffers;
    row.resize(fetched);
    taps.resize(fetched * kFourRowsFloats);
    sums.resize(columns * kFourRowsFloats);
    for (int r = 0; r < rows; ++r) {
        m_source.fetch(sourceRowOfPass(firstRow + r), row.data());
        for (size_t i = 0; i < fetched; ++i)
            std::memcpy(&taps[i * kFourRowsFloats + 4 * static_cast<size_t>(r)], &row[i], sizeof(float4));
    }
    horizontalSums(taps.data(), m_start.data(), m_weights.data(), m_taps, static_cast<int>(columns), sums.data());
    for (int r = 0; r < rows; ++r) {
        float4* out = ondrelle_standin::surfaceRow(m_pass, firstRow + r) + m_windows.xBegin();
        for (size_t c = 0; c < columns; ++c)
            std::memcpy(&out[c], &sums[c * kFourRowsFloats + 4 * static_cast<size_t>(r)], sizeof(float4));
    }
}

// resampleAxis's sums, term for term: every pixel of a row shares the taps' weights, so the
// row's sums are run a tap at a time across the row, each pixel's in the kernel's order.
void lanczosVerticalRow(cudaSurfaceObject_t pass, int sourceHeight, float scale, int y, int xBegin, int xEnd,
                        float* sums, float* out)
{
    const int taps = tapCount(scale);
    const int start = windowStart(y, scale);
    const int floats = 4 * (xEnd - xBegin);
    std::fill(sums, sums + floats, 0.0f);
    float weightSum = 0.0f;
    for (int k = 0; k < taps; ++k) {
        const float w = tapWeight(y, scale, k);
        if (w == 0.0f)
            continue;
        const float4* row = ondrelle_standin::surfaceRow(pass, passRow(start + k, sourceHeight)) + xBegin;
        addWeightedRow(w, &row->x, floats, sums);
        weightSum += w;
    }
    divideRow(sums, floats, weightSum, out);
}

void LanczosVerticalRows::run(unsigned task) const
{
    const int y = static_cast<int>(task);
    if (y < m_windows.yBegin() || y >= m_windows.yEnd())
        return;
    const int xBegin = m_windows.xBegin();
    std::vector<float> sums(static_cast<size_t>(4 * (m_windows.xEnd() - xBegin)));
    float4* out = ondrelle_standin::surfaceRow(m_destination, y + m_windows.shiftY()) + m_windows.shiftX() + xBegin;
    lanczosVerticalRow(m_pass, m_sourceHeight, m_windows.scale().y, y, xBegin, m_windows.xEnd(), sums.data(),
                       &out->x);
}

} // namespace Vexa::standin
