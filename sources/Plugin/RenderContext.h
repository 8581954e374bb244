#pragma once
// The render-context bytes of one render, from what the host said about it.

#include "Settings/RenderContextSettings.h"

#include <ofxCore.h>

namespace Vexa {

// Any host may say outright that spatial operations must be left out (a host baking its own LUT
// does); elsewhere than on FilmLight hosts a reduced-scale render (a proxy or a viewer at low
// zoom) is taken to mean the same.
constexpr RenderContextSettings renderContextFor(bool filmLightHost, bool hostAsksNoSpatialAwareness,
                                                 OfxPointD renderScale, bool thumbnailClip,
                                                 bool thumbnailRender)
{
    RenderContextSettings context{};
    context.noSpatialAwareness =
        hostAsksNoSpatialAwareness || (!filmLightHost && (renderScale.x < 1.0 || renderScale.y < 1.0));
    context.lutExportRender = false;
    context.thumbnailRender = thumbnailClip || thumbnailRender;
    return context;
}

} // namespace Vexa
