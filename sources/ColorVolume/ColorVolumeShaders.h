#pragma once
// GLSL 3.30 core sources of the colour volume view's four programs. The cube and line
// fragments end with the display conversion, so the view holds ACEScct working values like the
// rest of the working image; the axes and the hull are drawn in plain values.

namespace Vexa::ColorVolumeShaders {

struct ProgramSource {
    const char* name; // as the compile and link error lines call it: "Cube", "Line", "Axis", "Cube Hull"
    const char* vertex;
    const char* fragment;
};

extern const ProgramSource cube;
extern const ProgramSource line;
extern const ProgramSource axis;
extern const ProgramSource hull;

} // namespace Vexa::ColorVolumeShaders
