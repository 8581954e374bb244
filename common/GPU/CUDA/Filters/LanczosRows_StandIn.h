#pragma once
// The CUDA stand-in's host paths of the two Lanczos resampling passes. A thread of the kernels
// evaluates the windowed sinc for each of its taps, and the texture form's taps are bilinear
// fetches; here a source row's taps are fetched once per row, the horizontal weights are worked
// out once per output column and the vertical ones once per row, and each value keeps the
// kernels' order of multiplications and additions. Results are the kernels' bit for bit.
// Stand-in builds only.

#include "Kernels/TextureRows_StandIn.h"

#include <optional>
#include <vector>

namespace Vexa::standin {

// The outputs of a width × height launch that are stored: output (x, y) goes to
// (x, y) + trunc(offset) where that lies inside.
class LanczosWindows {
public:
    LanczosWindows(int width, int height, float2 scale, float2 offset);

    // Whether the windows are narrow enough for a host path (the kernels run otherwise).
    bool fitsHostPath() const;
    // The source columns the stored outputs' horizontal windows reach (storesAny() only).
    int firstTapColumn() const;
    int lastTapColumn() const;
    bool storesAny() const { return m_xEnd > m_xBegin && m_yEnd > m_yBegin; }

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

// The values the horizontal pass reads along a source row, over the columns iFirst .. iLast:
// a surface's elements (clamped, or zero outside, as its boundary mode reads them), a packed
// frame's pixels (clamped) or a texture's fetches at the integer positions themselves.
class LanczosSourceRows {
public:
    // Nothing when the surface is not of float4 elements or the mode traps (the kernel then
    // runs, and faults as on a card).
    static std::optional<LanczosSourceRows> fromSurface(cudaSurfaceObject_t source, cudaSurfaceBoundaryMode mode,
                                                        int iFirst, int iLast);
    static LanczosSourceRows fromBuffer(const float4* source, int sourceWidth, int sourceHeight, int iFirst,
                                        int iLast);
    // For the rows of the intermediate of a source `sourceHeight` high.
    static LanczosSourceRows fromTexture(cudaTextureObject_t source, int sourceHeight, int iFirst, int iLast);

    int first() const { return m_iFirst; }
    int count() const { return m_count; }
    // out[i − first()] = the value at (i, j) for the columns i.
    void fetch(int j, float4* out) const;
    // The same values into lane `lane` (0 … 3) of the four-row layout, 16 floats a column:
    // taps[16·(i − first()) + 4·lane …]. `row` is scratch of count() values.
    void fetchIntoLane(int j, int lane, float4* row, float* taps) const;

private:
    const float4* sourceRow(int j) const;

    int m_iFirst = 0;
    int m_count = 0;
    // A surface or a frame: its element per column (−1: zero), its height and boundary mode.
    cudaSurfaceObject_t m_surface = 0;
    const float4* m_buffer = nullptr;
    std::vector<int> m_columns;
    int m_surfaceWidth = 0;
    int m_surfaceHeight = 0;
    cudaSurfaceBoundaryMode m_mode = cudaBoundaryModeZero;
    // A texture: its footprints.
    cudaTextureObject_t m_texture = 0;
    AxisFootprints m_xs;
    AxisFootprints m_ys;
};

// The horizontal pass, one task per four intermediate rows (passRows(sourceHeight) rows).
class LanczosHorizontalRows {
public:
    LanczosHorizontalRows(const LanczosWindows& windows, LanczosSourceRows source, int sourceHeight,
                          cudaSurfaceObject_t pass);

    unsigned count() const;
    void run(unsigned task) const;

private:
    static constexpr int kRowsPerTask = 4;

    LanczosWindows m_windows;
    LanczosSourceRows m_source;
    int m_rows;
    cudaSurfaceObject_t m_pass;
    int m_taps;                    // taps a stored output column adds (its window's of weight not 0, padded)
    std::vector<int> m_columns;    // per stored output column, m_taps indices into a fetched row
    std::vector<float> m_weights;  // per stored output column, m_taps each
    std::vector<float> m_divisors; // per stored output column
};

// Output row y of the vertical pass at `scale` over the intermediate's columns xBegin ..
// xEnd − 1 of a source `sourceHeight` high, into out (4·(xEnd − xBegin) floats); `sums` is
// scratch of the same size.
void lanczosVerticalRow(cudaSurfaceObject_t pass, int sourceHeight, float scale, int y, int xBegin, int xEnd,
                        float* sums, float* out);

// The vertical pass, one task per output row.
class LanczosVerticalRows {
public:
    LanczosVerticalRows(const LanczosWindows& windows, int sourceHeight, cudaSurfaceObject_t pass,
                        cudaSurfaceObject_t destination)
        : m_windows(windows), m_sourceHeight(sourceHeight), m_pass(pass), m_destination(destination)
    {
    }

    unsigned count() const { return static_cast<unsigned>(m_windows.height()); }
    void run(unsigned task) const;

private:
    LanczosWindows m_windows;
    int m_sourceHeight;
    cudaSurfaceObject_t m_pass;
    cudaSurfaceObject_t m_destination;
};

} // namespace Vexa::standin
