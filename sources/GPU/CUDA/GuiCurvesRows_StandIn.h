#pragma once
// The CUDA stand-in's host path of k_GUICurvesRenderAndDraw. Every pixel of a canvas column
// evaluates the look's curves at the same three inputs; a card does that in parallel at no
// cost, a CPU thousands of times over. Here each column's samples are worked out once per
// launch and every pixel is then drawn from them: the kernel's values bit for bit. Stand-in
// builds only.

#if !defined(ONDRELLE_GPU_STANDIN)
#error "Host paths exist only in the CUDA stand-in build"
#endif

#include <cuda_runtime.h>
#include <cuda_standin/texture_rows.h>

#include "Modules/Gui/GuiCurves.h"

#include <vector>

namespace Vexa::standin {

// One task per canvas row of an n × n canvas.
class CurvesCanvasRows {
public:
    CurvesCanvasRows(int n, const OndrelleModulesSettings& settings, SplineTable table,
                     cudaSurfaceObject_t destination)
        : m_n(n), m_plot(gui::curvePlot(n, settings.gui.curveExtended)), m_settings(settings),
          m_destination(destination)
    {
        if (!settings.gui.showCurves)
            return;
        m_samples.reserve(static_cast<size_t>(n));
        for (int x = 0; x < n; ++x)
            m_samples.push_back(gui::curveSamples(m_plot, x, settings, table));
    }

    unsigned count() const { return static_cast<unsigned>(m_n); }

    void run(unsigned task) const
    {
        const int y = static_cast<int>(task);
        float4* out = ondrelle_standin::surfaceRow(m_destination, y);
        for (int x = 0; x < m_n; ++x) {
            const float3 c = gui::curvesCanvasPixelFrom(x, y, m_plot, m_settings,
                                                        [&] { return m_samples[static_cast<size_t>(x)]; });
            out[x] = make_float4(c.x, c.y, c.z, 1.0f);
        }
    }

private:
    int m_n;
    gui::CurvePlot m_plot;
    OndrelleModulesSettings m_settings;
    cudaSurfaceObject_t m_destination;
    std::vector<gui::CurveSamples> m_samples; // per column, when the curves are shown
};

} // namespace Vexa::standin
