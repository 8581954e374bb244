/*
 * Runs the Gaussian blur's passes and its pyramid enlargement on the host, one task at a time.
 * GaussianPassRows' constructor works out the tap weights and their inverse sum once and records
 * which texels each output row and column reads. run() turns a task number into a block of rows,
 * or into a band-and-strip tile for the column pass. Each tile is fetched, split into red, green
 * and blue planes, convolved and stored. Workers reuse thread-local scratch vectors between tasks,
 * shared by both passes and EnlargementRows, which resizes them on every call.
 */
#include "Filters/GaussianRows_StandIn.h"

#include "Filters/GaussianMath.h"
#include "Kernels/ImageGrid.h"

#include <algorithm>
#include <cstddef>

namespace Vexa::standin {

namespace {

using ondrelle_standin::fetchTextureRow;
using ondrelle_standin::surfaceRow;
using ondrelle_standin::textureRecord;

// Rows of one task of a pass along rows; rows and columns of one task of a pass along columns
// (a band of rows is fetched with `radius` more rows on each side, so bands are tall).
constexpr int kRowsPerTask = 4;
constexpr int kBandRows = 64;
constexpr int kStripColumns = 256;
// Pixels summed at once: three channels of them stay in the first-level cache.
constexpr int kChunk = 512;
constexpr int kChannels = 3;

// Division rounded up so a partial last task still runs, e.g. n = 10, per = 4 gives 3 tasks.
int tasksFor(int n, int per) { return (n + per - 1) / per; }

// A worker's scratch rows, kept between tasks.
std::vector<float4>& fetchedScratch()
{
    // One vector per worker thread, so concurrent tasks never share it; every caller resizes it
    // before use and overwrites what it reads.
    static thread_local std::vector<float4> rows;
    return rows;
}

std::vector<float>& planeScratch()
{
    static thread_local std::vector<float> planes;
    return planes;
}

// For x < n: the kernel's sum for one channel, sample at offset d of pixel x being
// centre[x + d·stride]. The order is the kernel's: from zero, the centre tap, then per tap
// distance the tap before and the tap after.
__attribute__((target_clones("avx512f", "avx2", "default"))) void
convolve(const float* __restrict__ centre, std::ptrdiff_t stride, int n, const float* __restrict__ weights,
         int radius, float* __restrict__ sum)
{
    const float w0 = weights[0];
#pragma omp simd
    for (int x = 0; x < n; ++x)
        sum[x] = 0.0f + w0 * centre[x];
    for (int i = 1; i <= radius; ++i) {
        const float w = weights[i];
        const float* __restrict__ before = centre - i * stride;
        const float* __restrict__ after = centre + i * stride;
#pragma omp simd
        for (int x = 0; x < n; ++x) {
            // The two products are added one at a time rather than as w·(before + after), which
            // would round differently from the kernel.
            sum[x] += w * before[x];
            sum[x] += w * after[x];
        }
    }
}

// Splits fetched pixels into channel planes (red, green, blue), plane c at planes + c·planeSize.
void splitChannels(const float4* pixels, int n, float* planes, std::size_t planeSize)
{
    float* r = planes;
    float* g = planes + planeSize;
    float* b = planes + 2 * planeSize;
#pragma omp simd
    for (int i = 0; i < n; ++i) {
        r[i] = pixels[i].x;
        g[i] = pixels[i].y;
        b[i] = pixels[i].z;
    }
}

// The blurred pixels x < n from the channel sums; alpha carries the inverse weight sum, as the
// kernel writes it.
void storeBlurred(const float* sums, std::size_t sumPlane, int n, float inverse, float4* out)
{
#pragma omp simd
    for (int x = 0; x < n; ++x)
        out[x] = make_float4(sums[x] * inverse, sums[sumPlane + x] * inverse, sums[2 * sumPlane + x] * inverse, inverse);
}

} // namespace

GaussianPassRows::GaussianPassRows(bool alongColumns, int width, int height, cudaTextureObject_t source,
                                   cudaSurfaceObject_t destination, int radius, float sigma)
    : m_alongColumns(alongColumns),
      m_width(width),
      m_height(height),
      m_source(source),
      m_destination(destination),
      m_radius(radius),
      m_weights(static_cast<std::size_t>(radius) + 1)
{
    gaussian::GaussianTapWeights taps(sigma);
    float weightSum = 0.0f;
    m_weights[0] = taps.centre();
    weightSum += m_weights[0];
    // Each side tap is counted twice, once for each side of the centre: for radius 1 the sum is w0
    // + 2·w1, added in that order.
    for (int i = 1; i <= radius; ++i) {
        m_weights[static_cast<std::size_t>(i)] = taps.next(i);
        weightSum += m_weights[static_cast<std::size_t>(i)];
        weightSum += m_weights[static_cast<std::size_t>(i)];
    }
    m_inverseWeightSum = 1.0f / weightSum;

    const auto& texture = textureRecord(source);
    // Only the axis being blurred gets a margin, e.g. width 100 and radius 3 along rows fetch x
    // from −3 over 106 columns.
    const int rowMargin = alongColumns ? 0 : radius;
    const int columnMargin = alongColumns ? radius : 0;
    m_xs = AxisFootprints(texture, 0, -rowMargin, width + 2 * rowMargin, [&](int x) { return texelCentre(x, width); });
    m_ys = AxisFootprints(texture, 1, -columnMargin, height + 2 * columnMargin,
                          [&](int y) { return texelCentre(y, height); });
}

unsigned GaussianPassRows::count() const
{
    if (!m_alongColumns)
        return static_cast<unsigned>(tasksFor(m_height, kRowsPerTask));
    // Column tasks tile the image, e.g. height 130 and width 600 give 3 bands × 3 strips = 9
    // tasks.
    return static_cast<unsigned>(tasksFor(m_height, kBandRows)) * static_cast<unsigned>(tasksFor(m_width, kStripColumns));
}

void GaussianPassRows::run(unsigned task) const
{
    if (!m_alongColumns) {
        const int first = static_cast<int>(task) * kRowsPerTask;
        runRows(first, std::min(first + kRowsPerTask, m_height));
        return;
    }
    const int strips = tasksFor(m_width, kStripColumns);
    // Tasks are band-major: with 3 strips, task 4 is band 1, strip 1, so rows 64 … 127 and columns
    // 256 … 511.
    const int band = static_cast<int>(task) / strips;
    const int strip = static_cast<int>(task) % strips;
    const int firstRow = band * kBandRows;
    const int firstColumn = strip * kStripColumns;
    runColumns(firstRow, std::min(firstRow + kBandRows, m_height), firstColumn,
               std::min(firstColumn + kStripColumns, m_width));
}

void GaussianPassRows::runRows(int firstRow, int endRow) const
{
    // The fetched row starts at x = −radius, so output x's centre tap sits at plane index x +
    // radius, hence the + m_radius passed to convolve.
    const int extended = m_width + 2 * m_radius;
    std::vector<float4>& fetched = fetchedScratch();
    std::vector<float>& planes = planeScratch();
    const std::size_t planeSize = static_cast<std::size_t>(extended);
    fetched.resize(static_cast<std::size_t>(std::max(extended, m_width)));
    // Three channel planes of the extended row, followed by three kChunk-long planes for the sums.
    planes.resize(kChannels * planeSize + kChannels * kChunk);
    float* const sums = planes.data() + kChannels * planeSize;
    for (int y = firstRow; y < endRow; ++y) {
        fetchTextureRow(m_source, m_xs, -m_radius, extended, m_ys, y, nullptr, 0, fetched.data());
        splitChannels(fetched.data(), extended, planes.data(), planeSize);
        float4* const out = surfaceRow(m_destination, y);
        // The row is summed kChunk pixels at a time; the tail chunk is shorter, n = width − x0.
        for (int x0 = 0; x0 < m_width; x0 += kChunk) {
            const int n = std::min(kChunk, m_width - x0);
            for (int c = 0; c < kChannels; ++c)
                convolve(planes.data() + c * planeSize + m_radius + x0, 1, n, m_weights.data(), m_radius,
                         sums + c * kChunk);
            storeBlurred(sums, kChunk, n, m_inverseWeightSum, out + x0);
        }
    }
}

void GaussianPassRows::runColumns(int firstRow, int endRow, int firstColumn, int endColumn) const
{
    const int n = endColumn - firstColumn;
    // A band reads radius extra rows above and below, so the taps of its first and last rows stay
    // inside the fetched block.
    const int rows = endRow - firstRow + 2 * m_radius;
    std::vector<float4>& fetched = fetchedScratch();
    std::vector<float>& planes = planeScratch();
    // Each plane is rows × n floats, row-major, so a stride of n steps one row down in convolve.
    const std::size_t planeSize = static_cast<std::size_t>(rows) * static_cast<std::size_t>(n);
    fetched.resize(static_cast<std::size_t>(n));
    // The three sum planes, n floats each, follow the channel planes.
    planes.resize(kChannels * planeSize + kChannels * static_cast<std::size_t>(n));
    for (int row = 0; row < rows; ++row) {
        fetchTextureRow(m_source, m_xs, firstColumn, n, m_ys, firstRow - m_radius + row, nullptr, 0, fetched.data());
        splitChannels(fetched.data(), n, planes.data() + static_cast<std::size_t>(row) * n, planeSize);
    }
    float* const sums = planes.data() + kChannels * planeSize;
    for (int y = firstRow; y < endRow; ++y) {
        // Output row y's centre sits radius rows below the band's first fetched row.
        const std::size_t centreRow = static_cast<std::size_t>(y - firstRow + m_radius) * n;
        for (int c = 0; c < kChannels; ++c)
            convolve(planes.data() + c * planeSize + centreRow, n, n, m_weights.data(), m_radius, sums + c * n);
        // The strip is written straight into the destination row, from column firstColumn.
        storeBlurred(sums, static_cast<std::size_t>(n), n, m_inverseWeightSum, surfaceRow(m_destination, y) + firstColumn);
    }
}

EnlargementRows::EnlargementRows(int sourceWidth, int sourceHeight, cudaTextureObject_t source,
                                 cudaSurfaceObject_t destination)
    : m_width(sourceWidth), m_height(sourceHeight), m_source(source), m_destination(destination)
{
    const auto& texture = textureRecord(source);
    // One texel past each edge is recorded because every texel also reads its right and lower
    // neighbour; the last task, y = height − 1, fetches row height.
    m_xs = AxisFootprints(texture, 0, 0, sourceWidth + 1, [&](int x) { return texelCentre(x, sourceWidth); });
    m_ys = AxisFootprints(texture, 1, 0, sourceHeight + 1, [&](int y) { return texelCentre(y, sourceHeight); });
}

void EnlargementRows::run(unsigned task) const
{
    using gaussian::midpoint;
    using gaussian::opaque;
    const int y = static_cast<int>(task);
    const std::size_t fetchedRow = static_cast<std::size_t>(m_width) + 1;
    std::vector<float4>& fetched = fetchedScratch();
    fetched.resize(2 * fetchedRow);
    float4* const upper = fetched.data();
    float4* const lower = fetched.data() + fetchedRow;
    fetchTextureRow(m_source, m_xs, 0, m_width + 1, m_ys, y, nullptr, 0, upper);
    fetchTextureRow(m_source, m_xs, 0, m_width + 1, m_ys, y + 1, nullptr, 0, lower);
    // Source row y becomes output rows 2y and 2y + 1.
    float4* const top = surfaceRow(m_destination, 2 * y);
    float4* const bottom = surfaceRow(m_destination, 2 * y + 1);
    for (int x = 0; x < m_width; ++x) {
        const float4 c00 = upper[x], c10 = upper[x + 1], c01 = lower[x], c11 = lower[x + 1];
        // The top-left output keeps the source texel, with alpha set to 1.
        top[2 * x] = opaque(c00);
        top[2 * x + 1] = midpoint(c00, c10);
        bottom[2 * x] = midpoint(c00, c01);
        // The bottom-right output averages the two horizontal midpoints, so it weighs all four
        // texels equally.
        bottom[2 * x + 1] = midpoint(midpoint(c00, c10), midpoint(c01, c11));
    }
}

} // namespace Vexa::standin
