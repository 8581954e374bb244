#pragma once
// The CUDA stand-in's host paths of the Lanczos resampling launches. A thread of the kernels
// evaluates the windowed sinc for every tap and fetches up to (2n)² taps, each a bilinear
// texture fetch for the texture form; here every tap value is fetched once per launch, the
// horizontal weights are worked out once per output column and the vertical ones once per row,
// and each pixel keeps the kernel's order of multiplications and additions. Results are the
// kernels' bit for bit. Stand-in builds only.

#include "Kernels/TextureRows_StandIn.h"

#include <optional>
#include <vector>

namespace Vexa::standin {

// The tap values a launch reads, over the tap positions i in [iFirst, iLast] and j in
// [jFirst, jLast] its outputs reach.
class LanczosTaps {
public:
    LanczosTaps() = default; // no taps: for a launch that stores nothing
    // Surface reads with the clamp or zero boundary mode. Nothing when the surface is not of
    // float4 elements or the mode traps (the kernel then runs, and faults as on a card).
    static std::optional<LanczosTaps> fromSurface(cudaSurfaceObject_t source, cudaSurfaceBoundaryMode mode,
                                                  int iFirst, int iLast, int jFirst, int jLast);
    // Fetches at the integer positions themselves, as tex2D(source, i, j) gives them.
    static LanczosTaps fromTexture(cudaTextureObject_t source, int iFirst, int iLast, int jFirst, int jLast);

    // Row j's values, indexed by column(i); nullptr for a row that reads zeros.
    const float4* row(int j) const { return m_rows[static_cast<size_t>(j - m_jFirst)]; }
    // The element tap column i reads; −1 where it reads zeros.
    int column(int i) const { return m_columns[static_cast<size_t>(i - m_iFirst)]; }

private:
    int m_iFirst = 0;
    int m_jFirst = 0;
    std::vector<float4> m_fetched;
    std::vector<const float4*> m_rows;
    std::vector<int> m_columns;
};

// The tap windows of one launch of k_lanczosFilter or k_lanczosFilter_Tex over a width ×
// height output; output pixel (x, y) is stored at (x, y) + trunc(offset) where that lies inside.
class LanczosWindows {
public:
    LanczosWindows(int width, int height, float2 scale, float2 offset);

    // Whether the windows are narrow enough for a host path (the kernel runs otherwise).
    bool fitsHostPath() const;
    // Whether any output is stored.
    bool storesAny() const { return m_xEnd > m_xBegin && m_yEnd > m_yBegin; }
    int firstTapColumn() const;
    int lastTapColumn() const;
    int firstTapRow() const;
    int lastTapRow() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    float2 scale() const { return m_scale; }
    int shiftX() const { return m_shiftX; }
    int shiftY() const { return m_shiftY; }
    int xBegin() const { return m_xBegin; }
    int xEnd() const { return m_xEnd; }
    int yBegin() const { return m_yBegin; }
    int yEnd() const { return m_yEnd; }

private:
    int m_width;
    int m_height;
    float2 m_scale;
    int m_shiftX;
    int m_shiftY;
    int m_xBegin, m_xEnd; // the outputs that are stored
    int m_yBegin, m_yEnd;
};

// One task per output row: the resampled pixels of the row, stored into `destination`.
class LanczosRows {
public:
    LanczosRows(const LanczosWindows& windows, LanczosTaps taps, cudaSurfaceObject_t destination);

    unsigned count() const { return static_cast<unsigned>(m_windows.height()); }
    void run(unsigned task) const;

private:
    LanczosWindows m_windows;
    LanczosTaps m_taps;
    cudaSurfaceObject_t m_destination;
    int m_tapsX;                 // taps across a window
    std::vector<int> m_baseX;    // per stored output column
    std::vector<float> m_weightX; // per stored output column, m_tapsX each
};

} // namespace Vexa::standin
