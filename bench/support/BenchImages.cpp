/*
 * Builds benchmark input frames by tiling the renderer's test chart, optionally re-encoding each
 * pixel, and reports throughput both as pixels and as a frames-per-second counter.
 */
#include "BenchImages.h"

#include "TestChart.h"

namespace Vexa::Bench {

std::vector<float4> chartImage(int width, int height, const std::function<float3(float3)>& encode)
{
    const Render::RgbaImage chart = Render::makeTestChart();
    std::vector<float4> image(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The modulo repeats the chart across the frame, so for a chart 100 pixels wide, x =
            // 250 reads column 50.
            const float* p = chart.pixel(x % chart.width, y % chart.height);
            float3 v = make_float3(p[0], p[1], p[2]);
            if (encode)
                v = encode(v);
            image[static_cast<size_t>(y) * width + x] = make_float4(v.x, v.y, v.z, 1.0f);
        }
    }
    return image;
}

void reportPixels(benchmark::State& state, int width, int height)
{
    // One item is one pixel, so each 1920 x 1080 iteration adds 2,073,600 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(width) * height);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace Vexa::Bench
