#pragma once

#include "Options.h"

namespace Vexa::Render {

// Refuses, with a usage error, a frame whose output, preview and exported LUT name the same
// file, or one of which names the frame's input: the second write would replace the first, or
// the input would be gone. Names are compared after resolving folders and links, so "./a.exr",
// "a.exr" and a link to it are one file.
void refuseCollidingNames(const RenderOptions& options, int frame, bool isRange);

}  // namespace Vexa::Render
