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

namespace {

// Four-row layout: a tap's products for four rows of the intermediate at once, every lane on its
// own channel and row, 16 floats a column.
constexpr int kFourRowsFloats = 16;

// values[k] into lane `lane` of columns first … first + count − 1 of the layout.
void storeIntoLane(const float4* __restrict__ values, int first, int count, int lane, float* __restrict__ taps)
{
    float* to = taps + static_cast<std::ptrdiff_t>(first) * kFourRowsFloats + 4 * lane;
    for (int k = 0; k < count; ++k)
        std::memcpy(to + static_cast<std::ptrdiff_t>(k) * kFourRowsFloats, &values[k], sizeof(float4));
}

} // namespace

// The source row the columns inside the surface or frame read, or nothing for a row that reads
// zeros.
const float4* LanczosSourceRows::sourceRow(int j) const
{
    const int at = surfaceIndex(j, m_surfaceHeight, m_mode);
    if (at < 0)
        return nullptr;
    return m_buffer ? m_buffer + static_cast<std::ptrdiff_t>(at) * m_surfaceWidth
                    : ondrelle_standin::surfaceRow(m_surface, at);
}

void LanczosSourceRows::fetch(int j, float4* out) const
{
    if (m_texture) {
        ondrelle_standin::fetchTextureRow(m_texture, m_xs, m_iFirst, m_count, m_ys, j, nullptr, 0, out);
        return;
    }
    const float4* row = sourceRow(j);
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

void LanczosSourceRows::fetchIntoLane(int j, int lane, float4* row, float* taps) const
{
    const float4* source = m_texture ? nullptr : sourceRow(j);
    if (!source) {
        fetch(j, row);
        storeIntoLane(row, 0, m_count, lane, taps);
        return;
    }
    // The run inside the surface or frame straight from its row, the columns outside it
    // through their edge or zero.
    const int insideBegin = std::clamp(-m_iFirst, 0, m_count);
    const int insideEnd = std::clamp(m_surfaceWidth - m_iFirst, insideBegin, m_count);
    const float4 zero = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
    for (int k = 0; k < insideBegin; ++k)
        row[k] = m_columns[static_cast<size_t>(k)] >= 0 ? source[m_columns[static_cast<size_t>(k)]] : zero;
    for (int k = insideEnd; k < m_count; ++k)
        row[k] = m_columns[static_cast<size_t>(k)] >= 0 ? source[m_columns[static_cast<size_t>(k)]] : zero;
    storeIntoLane(row, 0, insideBegin, lane, taps);
    storeIntoLane(source + m_iFirst + insideBegin, insideBegin, insideEnd - insideBegin, lane, taps);
    storeIntoLane(row + insideEnd, insideEnd, m_count - insideEnd, lane, taps);
}

// Each output column's taps of non-zero weight, in the window's order, padded to the most any
// column has with taps of weight 0 on a column of zeros past the fetched ones (the layout's
// last): w·0 adds +0, which leaves every sum as it is (a sum that starts at +0 never becomes
// −0). The divisor is the weights' sum, or 1 where that is 0 (the sum is then kept as it is).
LanczosHorizontalRows::LanczosHorizontalRows(const LanczosWindows& windows, LanczosSourceRows source,
                                             int sourceHeight, cudaSurfaceObject_t pass)
    : m_windows(windows), m_source(std::move(source)), m_rows(passRows(sourceHeight)), m_pass(pass), m_taps(0)
{
    const float scale = windows.scale().x;
    const int window = tapCount(scale);
    for (int x = windows.xBegin(); x < windows.xEnd(); ++x) {
        int used = 0;
        for (int k = 0; k < window; ++k)
            used += tapWeight(x, scale, k) != 0.0f;
        m_taps = std::max(m_taps, used);
    }
    const int zeroColumn = m_source.count();
    for (int x = windows.xBegin(); x < windows.xEnd(); ++x) {
        const int start = windowStart(x, scale) - m_source.first();
        float weightSum = 0.0f;
        int used = 0;
        for (int k = 0; k < window; ++k) {
            const float w = tapWeight(x, scale, k);
            if (w == 0.0f)
                continue;
            m_columns.push_back(start + k);
            m_weights.push_back(w);
            weightSum += w;
            ++used;
        }
        for (; used < m_taps; ++used) {
            m_columns.push_back(zeroColumn);
            m_weights.push_back(0.0f);
        }
        m_divisors.push_back(weightSum != 0.0f ? weightSum : 1.0f);
    }
}

namespace {

// Four rows' values at one column, each a float4 (the four-row layout), kept in float arrays and
// loaded and stored without alignment.
typedef float FourRows __attribute__((vector_size(4 * sizeof(float4))));

// The horizontal sums of `columns` output columns for four rows: taps holds the four rows'
// values at each fetched column; output c adds `perColumn` taps, tap t reading fetched column
// tapColumns[c·perColumn + t] with weight weights[c·perColumn + t], and is divided by
// divisors[c]. resampleAxis's sums, term for term, in each lane; no branch, so the columns'
// chains of additions overlap.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
horizontalSums(const float* __restrict__ taps, const int* __restrict__ tapColumns, const float* __restrict__ weights,
               const float* __restrict__ divisors, int perColumn, int columns, float* __restrict__ sums)
{
    for (int c = 0; c < columns; ++c) {
        const int* at = tapColumns + static_cast<std::ptrdiff_t>(c) * perColumn;
        const float* w = weights + static_cast<std::ptrdiff_t>(c) * perColumn;
        FourRows sum = {};
        for (int t = 0; t < perColumn; ++t) {
            FourRows value;
            std::memcpy(&value, taps + static_cast<std::ptrdiff_t>(at[t]) * kFourRowsFloats, sizeof(value));
            sum += w[t] * value;
        }
        sum /= divisors[c];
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

namespace {

// Lane `lane` of `columns` columns of the four-row layout into out.
void storeLane(const float* __restrict__ sums, int lane, int columns, float4* __restrict__ out)
{
    for (int c = 0; c < columns; ++c)
        std::memcpy(&out[c], sums + static_cast<std::ptrdiff_t>(c) * kFourRowsFloats + 4 * lane, sizeof(float4));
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
    taps.resize((fetched + 1) * kFourRowsFloats);
    std::fill(taps.end() - kFourRowsFloats, taps.end(), 0.0f); // the padding taps' column
    sums.resize(columns * kFourRowsFloats);
    for (int r = 0; r < rows; ++r)
        m_source.fetchIntoLane(sourceRowOfPass(firstRow + r), r, row.data(), taps.data());
    horizontalSums(taps.data(), m_columns.data(), m_weights.data(), m_divisors.data(), m_taps,
                   static_cast<int>(columns), sums.data());
    for (int r = 0; r < rows; ++r)
        storeLane(sums.data(), r, static_cast<int>(columns),
                  ondrelle_standin::surfaceRow(m_pass, firstRow + r) + m_windows.xBegin());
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
