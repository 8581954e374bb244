#pragma once
// The last block of the settings record: how this run was asked for.

namespace Vexa {

struct RenderContextSettings {
    bool noSpatialAwareness; // no spatial operations: the host asked, or a reduced-scale render
    bool lutExportRender;    // the look is evaluated on a colour lattice, not an image
    bool thumbnailRender;
};

} // namespace Vexa
