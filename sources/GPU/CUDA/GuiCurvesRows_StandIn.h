#pragma once
// The CUDA stand-in's host path of k_GUICurvesRenderAndDraw. Every pixel of a canvas column
// evaluates the look's curves at the same three inputs; a card does that in parallel at no
// cost, a CPU thousands of times over. Here each column's samples are worked out once per
// launch, and so are the rows where a line can reach the column: the diagonal, the mid-grey
// mark and the curves cover a pixel only within their half-width of it, and everywhere else
// every blend has coverage exactly 0 and leaves the canvas grey. Those pixels are filled with
// the grey, the others drawn from the samples: the kernel's values bit for bit. The samples and
// the drawn pixels depend on the launch's inputs only, so a launch with the same inputs as the
// last one reuses them. Stand-in builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/texture_rows.h>

#include "LaunchMemo_StandIn.h"
#include "Modules/Gui/GuiCurves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Vexa::standin {

// The curves' samples per column of an n × n canvas and, per row, the pixels a line may cover.
class CurvesCanvasLines {
public:
    CurvesCanvasLines(int n, const OndrelleModulesSettings& settings, SplineTable table)
        : m_n(n), m_plot(gui::curvePlot(n, settings.gui.curveExtended)), m_settings(settings)
    {
        if (!settings.gui.showCurves)
            return;
        m_samples.reserve(static_cast<size_t>(n));
        for (int x = 0; x < n; ++x)
            m_samples.push_back(gui::curveSamples(m_plot, x, settings, table));
        listDrawnPixels();
    }

    // Row y of the canvas into out (n pixels).
    void drawRow(int y, float4* out) const
    {
        const auto draw = [&](int x) {
            const float3 c = gui::curvesCanvasPixelFrom(x, y, m_plot, m_settings,
                                                        [&] { return m_samples[static_cast<size_t>(x)]; });
            out[x] = make_float4(c.x, c.y, c.z, 1.0f);
        };
        if (m_samples.empty() || m_wholeRow[static_cast<size_t>(y)]) {
            for (int x = 0; x < m_n; ++x)
                draw(x);
            return;
        }
        std::fill(out, out + m_n, make_float4(gui::kCanvasGrey, gui::kCanvasGrey, gui::kCanvasGrey, 1.0f));
        for (int i = m_rowStart[static_cast<size_t>(y)]; i < m_rowStart[static_cast<size_t>(y) + 1]; ++i)
            draw(m_columns[static_cast<size_t>(i)]);
    }

private:
    // Rows lo <= y <= hi.
    struct RowSpan {
        int lo, hi;
    };

    // The rows within `reach` (in output units) of the output `centre`, widened by two rows for
    // the rounding of the kernel's own distance; nothing when the centre is not finite.
    RowSpan rowsNear(double centre, double reach) const
    {
        const double rows = static_cast<double>(m_n - 2 * m_plot.my);
        const double lo = std::floor(m_plot.my + (centre - reach) * rows) - 2.0;
        const double hi = std::ceil(m_plot.my + (centre + reach) * rows) + 2.0;
        const double last = static_cast<double>(m_n - 1);
        return RowSpan{static_cast<int>(std::clamp(lo, 0.0, last + 1.0)), static_cast<int>(std::clamp(hi, -1.0, last))};
    }

    // The rows of column x where some line's coverage may not be 0; false when any may reach
    // every row (the vertical axis, a curve sample that is not finite).
    bool columnSpans(int x, std::vector<RowSpan>& spans) const
    {
        using namespace gui;
        spans.clear();
        if (!insidePlot(m_plot, x, m_plot.my)) // the lowest row of the plot: no row of the column is in it
            return true;
        const float h = m_plot.h;
        const float u = plotInput(m_plot, x);
        if (lineCoverage(u, kGuideInset, h) != 0.0f)
            return false;
        // A guide line of half-width w covers |v − centre| < (inset + w)·√2 at most, a curve of
        // slope k |v − at| < (inset + h)·√(k² + 1): the spans reach half as far again.
        const double guideReach =
            1.5 * std::sqrt(2.0) * (static_cast<double>(kGuideInset) + kGuideWidth * static_cast<double>(h));
        spans.push_back(rowsNear(u, guideReach));
        if (fabsf(u - kGuideGrey) <= kMidGreyMarkReach)
            spans.push_back(rowsNear(kGuideGrey, guideReach));
        const CurveSamples& c = m_samples[static_cast<size_t>(x)];
        const float below[3] = {c.below.x, c.below.y, c.below.z};
        const float at[3] = {c.at.x, c.at.y, c.at.z};
        const float above[3] = {c.above.x, c.above.y, c.above.z};
        const int curves = drawsChannelCurves(m_settings) ? 3 : 1;
        for (int k = 0; k < curves; ++k) {
            const float slope = (above[k] - below[k]) / (2.0f * h);
            const double reach = 1.5 * (static_cast<double>(kCurveInset) + h) *
                                 std::sqrt(static_cast<double>(slope) * slope + 1.0);
            if (!std::isfinite(at[k]) || !std::isfinite(reach))
                return false;
            spans.push_back(rowsNear(at[k], reach));
        }
        return true;
    }

    // For every row, the columns whose pixel is drawn (or the whole row), in rising order.
    void listDrawnPixels()
    {
        const size_t n = static_cast<size_t>(m_n);
        m_wholeRow.assign(n, 0);
        for (int y = 0; y < m_n; ++y)
            m_wholeRow[static_cast<size_t>(y)] =
                gui::lineCoverage(gui::plotOutput(m_plot, y), gui::kGuideInset, m_plot.h) != 0.0f;
        // Per column, its spans merged; then counted per row and laid out row by row.
        std::vector<std::vector<RowSpan>> merged(n);
        std::vector<RowSpan> spans;
        std::vector<int> perRow(n + 1, 0);
        for (int x = 0; x < m_n; ++x) {
            std::vector<RowSpan>& column = merged[static_cast<size_t>(x)];
            if (!columnSpans(x, spans))
                spans.assign(1, RowSpan{0, m_n - 1});
            std::sort(spans.begin(), spans.end(), [](RowSpan a, RowSpan b) { return a.lo < b.lo; });
            for (const RowSpan& s : spans) {
                if (s.hi < s.lo)
                    continue;
                if (!column.empty() && s.lo <= column.back().hi + 1)
                    column.back().hi = std::max(column.back().hi, s.hi);
                else
                    column.push_back(s);
            }
            for (const RowSpan& s : column)
                for (int y = s.lo; y <= s.hi; ++y)
                    ++perRow[static_cast<size_t>(y) + 1];
        }
        for (size_t y = 0; y < n; ++y)
            perRow[y + 1] += perRow[y];
        m_rowStart = perRow;
        m_columns.resize(static_cast<size_t>(perRow[n]));
        for (int x = 0; x < m_n; ++x)
            for (const RowSpan& s : merged[static_cast<size_t>(x)])
                for (int y = s.lo; y <= s.hi; ++y)
                    m_columns[static_cast<size_t>(perRow[static_cast<size_t>(y)]++)] = x;
    }

    int m_n;
    gui::CurvePlot m_plot;
    OndrelleModulesSettings m_settings;
    std::vector<gui::CurveSamples> m_samples; // per column, when the curves are shown
    std::vector<char> m_wholeRow;             // per row: the horizontal axis may reach every column
    std::vector<int> m_rowStart;              // row y's drawn columns are m_columns[m_rowStart[y] ...]
    std::vector<int> m_columns;
};

// One task per canvas row of an n × n canvas.
class CurvesCanvasRows {
public:
    CurvesCanvasRows(int n, const OndrelleModulesSettings& settings, SplineTable table,
                     cudaSurfaceObject_t destination)
        : m_n(n), m_destination(destination),
          m_lines(lastLines().get(LaunchInputs().add(n).add(settings).addArray(table.entries, 3 * table.count),
                                  [&] { return CurvesCanvasLines(n, settings, table); }))
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_n); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task);
        m_lines->drawRow(y, ondrelle_standin::surfaceRow(m_destination, y));
    }

private:
    static LastLaunchMemo<CurvesCanvasLines>& lastLines()
    {
        static LastLaunchMemo<CurvesCanvasLines> memo;
        return memo;
    }

    int m_n;
    cudaSurfaceObject_t m_destination;
    std::shared_ptr<const CurvesCanvasLines> m_lines;
};

} // namespace Vexa::standin
