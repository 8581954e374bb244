#include "Filters/LanczosRows_StandIn.h"

#include "Filters/LanczosMath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Vexa::standin {

namespace {

using ondrelle_standin::SurfaceRecord;
using namespace Vexa::lanczos;

// Windows wider than this stay with the kernel: their weights would outgrow the caches.
constexpr int kWidestHostWindow = 64;

int baseOf(int position, float scale) { return static_cast<int>(floorf(sourcePosition(position, scale))); }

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

std::optional<LanczosTaps> LanczosTaps::fromSurface(cudaSurfaceObject_t source, cudaSurfaceBoundaryMode mode,
                                                    int iFirst, int iLast, int jFirst, int jLast)
{
    const SurfaceRecord& s = *reinterpret_cast<const SurfaceRecord*>(source);
    if (s.elementBytes != sizeof(float4) || mode == cudaBoundaryModeTrap)
        return std::nullopt;
    const int width = static_cast<int>(s.size[0]);
    const int height = static_cast<int>(s.size[1]);
    LanczosTaps taps;
    taps.m_iFirst = iFirst;
    taps.m_jFirst = jFirst;
    for (int i = iFirst; i <= iLast; ++i)
        taps.m_columns.push_back(surfaceIndex(i, width, mode));
    for (int j = jFirst; j <= jLast; ++j) {
        const int at = surfaceIndex(j, height, mode);
        taps.m_rows.push_back(at < 0 ? nullptr : ondrelle_standin::surfaceRow(source, at));
    }
    return taps;
}

LanczosTaps LanczosTaps::fromTexture(cudaTextureObject_t source, int iFirst, int iLast, int jFirst, int jLast)
{
    const int columns = iLast - iFirst + 1;
    const int rows = jLast - jFirst + 1;
    const auto& record = ondrelle_standin::textureRecord(source);
    const auto integer = [](int p) { return static_cast<float>(p); };
    const AxisFootprints xs(record, 0, iFirst, columns, integer);
    const AxisFootprints ys(record, 1, jFirst, rows, integer);
    LanczosTaps taps;
    taps.m_iFirst = iFirst;
    taps.m_jFirst = jFirst;
    taps.m_fetched.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int j = jFirst; j <= jLast; ++j) {
        float4* row = taps.m_fetched.data() + static_cast<size_t>(j - jFirst) * static_cast<size_t>(columns);
        ondrelle_standin::fetchTextureRow(source, xs, iFirst, columns, ys, j, nullptr, 0, row);
        taps.m_rows.push_back(row);
    }
    for (int i = 0; i < columns; ++i)
        taps.m_columns.push_back(i);
    return taps;
}

LanczosWindows::LanczosWindows(int width, int height, float2 scale, float2 offset)
    : m_width(width), m_height(height), m_scale(scale), m_shiftX(static_cast<int>(offset.x)),
      m_shiftY(static_cast<int>(offset.y))
{
    storedRange(width, m_shiftX, m_xBegin, m_xEnd);
    storedRange(height, m_shiftY, m_yBegin, m_yEnd);
}

bool LanczosWindows::fitsHostPath() const
{
    return 2 * halfWidth(m_scale.x) <= kWidestHostWindow && 2 * halfWidth(m_scale.y) <= kWidestHostWindow;
}

int LanczosWindows::firstTapColumn() const { return baseOf(m_xBegin, m_scale.x) + firstTap(halfWidth(m_scale.x)); }
int LanczosWindows::lastTapColumn() const { return baseOf(m_xEnd - 1, m_scale.x) + lastTap(halfWidth(m_scale.x)); }
int LanczosWindows::firstTapRow() const { return baseOf(m_yBegin, m_scale.y) + firstTap(halfWidth(m_scale.y)); }
int LanczosWindows::lastTapRow() const { return baseOf(m_yEnd - 1, m_scale.y) + lastTap(halfWidth(m_scale.y)); }

LanczosRows::LanczosRows(const LanczosWindows& windows, LanczosTaps taps, cudaSurfaceObject_t destination)
    : m_windows(windows), m_taps(std::move(taps)), m_destination(destination)
{
    const float scale = windows.scale().x;
    const int n = halfWidth(scale);
    const float a = filterScale(scale);
    m_tapsX = lastTap(n) - firstTap(n) + 1;
    for (int x = windows.xBegin(); x < windows.xEnd(); ++x) {
        const float u = sourcePosition(x, scale);
        const int base = static_cast<int>(floorf(u));
        m_baseX.push_back(base);
        for (int m = firstTap(n); m <= lastTap(n); ++m)
            m_weightX.push_back(kernel(a * (static_cast<float>(base + m) - u)));
    }
}

// resamplePixel's sums, term for term.
void LanczosRows::run(unsigned task) const
{
    const int y = static_cast<int>(task);
    if (y < m_windows.yBegin() || y >= m_windows.yEnd())
        return;
    const float scaleY = m_windows.scale().y;
    const float v = sourcePosition(y, scaleY);
    const float a = filterScale(scaleY);
    const int n = halfWidth(scaleY);
    const int baseY = static_cast<int>(floorf(v));
    float weightY[kWidestHostWindow];
    const float4* rows[kWidestHostWindow];
    for (int k = firstTap(n); k <= lastTap(n); ++k) {
        weightY[k - firstTap(n)] = kernel(a * (static_cast<float>(baseY + k) - v));
        rows[k - firstTap(n)] = m_taps.row(baseY + k);
    }
    const int tapsY = lastTap(n) - firstTap(n) + 1;
    const int firstX = firstTap(halfWidth(m_windows.scale().x));
    float4* out = ondrelle_standin::surfaceRow(m_destination, y + m_windows.shiftY());
    for (int x = m_windows.xBegin(); x < m_windows.xEnd(); ++x) {
        const size_t column = static_cast<size_t>(x - m_windows.xBegin());
        const int baseX = m_baseX[column];
        const float* weightX = m_weightX.data() + column * static_cast<size_t>(m_tapsX);
        float4 sum = make_float4(0.0f, 0.0f, 0.0f, 0.0f);
        float weightSum = 0.0f;
        for (int k = 0; k < tapsY; ++k) {
            const float wy = weightY[k];
            if (wy == 0.0f)
                continue;
            for (int m = 0; m < m_tapsX; ++m) {
                const float w = wy * weightX[m];
                if (w == 0.0f)
                    continue;
                const int at = m_taps.column(baseX + firstX + m);
                const float4 c = rows[k] && at >= 0 ? rows[k][at] : make_float4(0.0f, 0.0f, 0.0f, 0.0f);
                sum.x += w * c.x;
                sum.y += w * c.y;
                sum.z += w * c.z;
                sum.w += w * c.w;
                weightSum += w;
            }
        }
        out[x + m_windows.shiftX()] =
            weightSum == 0.0f
                ? sum
                : make_float4(sum.x / weightSum, sum.y / weightSum, sum.z / weightSum, sum.w / weightSum);
    }
}

} // namespace Vexa::standin
