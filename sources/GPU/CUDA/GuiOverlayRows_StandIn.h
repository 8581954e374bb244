#pragma once
// The CUDA stand-in's host path of k_GUIoverlayDrawingTransform. A kernel thread pushes its
// pixel's pattern colour through the look; a card does that in parallel at no cost, a CPU a
// million times over for a few hundred distinct colours. Here each pattern element's colour
// (chart or Munsell patch, tone target, contrast step, the ramp's column) is worked out once per
// launch, the contrast strip's steps once per column, and every pixel is then painted from
// them: the kernel's values bit for bit. Along a row the element only changes at the patterns'
// column edges (listed once per launch), so each row is asked for its element once per stretch
// between two edges and the stretch is filled. The colours and edges depend on the launch's
// inputs only, so a launch with the same inputs as the last one reuses them. Stand-in builds
// only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>

#include "LaunchMemo_StandIn.h"
#include "Modules/Gui/GuiPatterns.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace Vexa::standin {

// The patterns' layout, their elements' colours and the columns where a row's element changes,
// for one image size and look.
class PatternElements {
public:
    PatternElements(int width, int height, const OndrelleModulesSettings& settings, SplineTable table)
        : m_width(width), m_layout(gui::patternLayout(width, height, settings))
    {
        using gui::PatternElement;
        const auto colourOf = [&](PatternElement element, int index) {
            return gui::elementColour(gui::patternHit(element, index), m_layout, settings, table);
        };
        m_marker = colourOf(PatternElement::Marker, 0);
        m_panel = colourOf(PatternElement::Panel, 0);
        if (m_layout.scale) {
            for (int i = 0; i < gui::kContrastSteps; ++i)
                m_steps[i] = colourOf(PatternElement::ContrastStep, i);
            columnsOf(m_layout.scaleArea.left, m_layout.scaleArea.right - 1, m_stripFirst, [&](int x) {
                m_strip.push_back(gui::contrastStripHit(x, m_layout.scaleArea, settings.contrast));
            });
        }
        if (m_layout.targets) {
            for (int i = 0; i < 3; ++i)
                m_targets[i] = colourOf(PatternElement::Target, i);
            if (m_layout.targetsArea.globalBand)
                m_global = colourOf(PatternElement::GlobalTarget, 0);
        }
        if (m_layout.grid)
            for (int i = 0; i < m_layout.gridArea.rows * m_layout.gridArea.cols; ++i)
                m_patches.push_back(colourOf(PatternElement::Patch, i));
        if (m_layout.ramp)
            columnsOf(m_layout.rampArea.left, m_layout.rampArea.right, m_rampFirst,
                      [&](int x) { m_ramp.push_back(colourOf(PatternElement::RampColumn, x)); });
        listColumnEdges();
    }

    const gui::PatternLayout& layout() const { return m_layout; }
    const std::vector<int>& edges() const { return m_edges; }
    gui::PatternHit stripColumn(int x) const { return m_strip[static_cast<size_t>(x - m_stripFirst)]; }
    float3 rampColour(int x) const { return m_ramp[static_cast<size_t>(x - m_rampFirst)]; }

    float3 colourOf(gui::PatternHit hit) const
    {
        switch (hit.element) {
        case gui::PatternElement::Marker:
            return m_marker;
        case gui::PatternElement::ContrastStep:
            return m_steps[hit.index];
        case gui::PatternElement::Target:
            return m_targets[hit.index];
        case gui::PatternElement::GlobalTarget:
            return m_global;
        case gui::PatternElement::Patch:
            return m_patches[static_cast<size_t>(hit.index)];
        case gui::PatternElement::RampColumn:
            return rampColour(hit.index);
        default:
            return m_panel;
        }
    }

private:
    // The columns where a pattern's test of x changes its answer (an area's sides, the targets'
    // gaps and cuts, the grid's patch columns and gaps, where the strip's element changes),
    // with 0 and the width, ascending: between two of them every row shows one element (or
    // the ramp's columns, or nothing).
    void listColumnEdges()
    {
        std::vector<int> edges{0, m_width};
        const auto add = [&](std::initializer_list<int> xs) { edges.insert(edges.end(), xs); };
        if (m_layout.scale) {
            const gui::ContrastScaleArea& a = m_layout.scaleArea;
            add({a.left, a.right});
            for (size_t i = 1; i < m_strip.size(); ++i)
                if (m_strip[i].element != m_strip[i - 1].element || m_strip[i].index != m_strip[i - 1].index)
                    add({m_stripFirst + static_cast<int>(i)});
        }
        if (m_layout.targets) {
            const gui::ToneTargetsArea& a = m_layout.targetsArea;
            const int firstCut = a.x0 + 2 * a.h / 3;
            const int secondCut = a.x0 + 4 * a.h / 3;
            add({a.x0 - a.s, a.x0, a.x1, a.x1 + a.s, firstCut - a.g, firstCut, firstCut + a.g, secondCut - a.g,
                 secondCut, secondCut + a.g});
        }
        if (m_layout.grid) {
            const gui::PatchGridArea& a = m_layout.gridArea;
            add({a.ox, a.right});
            for (int c = 0; c <= a.cols; ++c) {
                const int patchLeft = a.ox + a.s + c * (a.u + a.s);
                add({patchLeft, patchLeft + a.u});
            }
        }
        if (m_layout.ramp)
            add({m_layout.rampArea.left, m_layout.rampArea.right + 1});
        for (int& x : edges)
            x = std::clamp(x, 0, m_width);
        std::sort(edges.begin(), edges.end());
        edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        m_edges = std::move(edges);
    }

    // f(x) for the image's columns from `first` to `last`; `begin` is the first one.
    template <class F>
    void columnsOf(int first, int last, int& begin, F f) const
    {
        begin = std::max(first, 0);
        for (int x = begin; x <= std::min(last, m_width - 1); ++x)
            f(x);
    }

    int m_width;
    gui::PatternLayout m_layout;
    float3 m_marker{};
    float3 m_panel{};
    float3 m_steps[gui::kContrastSteps]{};
    float3 m_targets[3]{};
    float3 m_global{};
    std::vector<float3> m_patches;        // row · columns + column
    std::vector<float3> m_ramp;           // from column m_rampFirst
    int m_rampFirst = 0;
    std::vector<gui::PatternHit> m_strip; // the contrast strip's element per column, from m_stripFirst
    int m_stripFirst = 0;
    std::vector<int> m_edges; // listColumnEdges()
};

// One task per row of the packed width × height working image.
class PatternOverlayRows {
public:
    // `patternPixelsOnly`: the pixels outside every pattern are left as they are.
    PatternOverlayRows(int width, int height, float4* working, const OndrelleModulesSettings& settings,
                       SplineTable table, bool patternPixelsOnly)
        : m_width(width), m_height(height), m_working(working), m_patternPixelsOnly(patternPixelsOnly),
          m_elements(lastElements().get(
              LaunchInputs().add(width).add(height).add(settings).addArray(table.entries, 3 * table.count),
              [&] { return PatternElements(width, height, settings, table); }))
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_height); }

    void run(unsigned task) const
    {
        const PatternElements& e = *m_elements;
        const int y = static_cast<int>(task);
        float4* row = m_working + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        const auto stripColumn = [&](int x) { return e.stripColumn(x); };
        const std::vector<int>& edges = e.edges();
        for (size_t k = 0; k + 1 < edges.size(); ++k) {
            const int begin = edges[k], end = edges[k + 1];
            const gui::PatternHit hit = gui::visiblePattern(begin, y, e.layout(), stripColumn);
            if (hit.element == gui::PatternElement::None) {
                if (m_patternPixelsOnly)
                    continue;
                for (int x = begin; x < end; ++x)
                    row[x].w = 1.0f;
            } else if (hit.element == gui::PatternElement::RampColumn) {
                for (int x = begin; x < end; ++x)
                    row[x] = withAlpha(e.rampColour(x), 1.0f);
            } else {
                std::fill(row + begin, row + end, withAlpha(e.colourOf(hit), 1.0f));
            }
        }
    }

private:
    static LastLaunchMemo<PatternElements>& lastElements()
    {
        static LastLaunchMemo<PatternElements> memo;
        return memo;
    }

    int m_width;
    int m_height;
    float4* m_working;
    bool m_patternPixelsOnly;
    std::shared_ptr<const PatternElements> m_elements;
};

} // namespace Vexa::standin
