/*
 * Holds the source pairs of the four programs as string constants and pairs each with a display
 * name in a ProgramSource. The cube and line fragment sources splice in one shared GLSL helper by
 * string-literal concatenation, and its macro is undefined once both are built. The cube and line
 * vertex stages take instance position, colour and scale attributes; the axis and hull stages take
 * plain positions.
 */
#include "ColorVolumeShaders.h"

namespace Vexa::ColorVolumeShaders {

namespace {

// sRGB decode, a 0.8 gamma and a gain of 1.8 (so the lattice reads as lit colours), then the
// ACEScct encode.
#define DISPLAY_CONVERSION                                                                      \
    "float displayChannel(float x) {\n"                                                         \
    "    float linear = x <= 0.04045 ? x / 12.92 : pow((x + 0.055) / 1.055, 2.4);\n"             \
    "    float lifted = pow(max(linear, 0.0), 0.8) * 1.8;\n"                                    \
    "    return lifted <= 0.0078125 ? lifted * 10.5402377416545 + 0.0729055341958355\n"          \
    "                               : (log2(lifted) + 9.72) / 17.52;\n"                          \
    "}\n"                                                                                       \
    "vec3 displayConversion(vec3 c) {\n"                                                        \
    "    return vec3(displayChannel(c.r), displayChannel(c.g), displayChannel(c.b));\n"         \
    "}\n"

// Each cube is the unit mesh scaled by its instance scale times baseVoxelSize, with its corner at
// the instance position rather than centred on it: with scale 1 and a base size of 0.01, a cube
// spans aInstancePos to aInstancePos + 0.01 on each axis.
const char* const kCubeVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aInstancePos;
layout(location = 3) in vec3 aInstanceColor;
layout(location = 4) in float aInstanceScale;
uniform mat4 uViewProj;
uniform float baseVoxelSize;
out vec3 vColor;
out vec3 vNormal;
void main() {
    vec3 worldPos = aPos * aInstanceScale * baseVoxelSize + aInstancePos;
    vColor = aInstanceColor;
    vNormal = aNormal;
    gl_Position = uViewProj * vec4(worldPos, 1.0);
}
)";

// Half the colour is kept as ambient, and up to a quarter more is added by the clamped facing
// toward one fixed light, so faces run from 0.5 to 0.75 of the instance colour; a +x face has d =
// 1 / 1.625 and gets about 0.65 of it.
const char* const kCubeFragment = "#version 330 core\n"
                                  "in vec3 vColor;\n"
                                  "in vec3 vNormal;\n"
                                  "out vec4 fragColor;\n" DISPLAY_CONVERSION
                                  R"(void main() {
    vec3 l = normalize(vec3(1.0, 1.0, 0.8));
    vec3 n = normalize(vNormal);
    float d = clamp(dot(n, l), 0.0, 1.0);
    vec3 rgb = vColor * 0.5 + vColor * d * 0.25;
    fragColor = vec4(displayConversion(rgb), 1.0);
}
)";

// The two vertices' own positions are ignored: vertex 0 sits at the lattice colour, vertex 1
// where the look sends it.
const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aInstancePos;
layout(location = 2) in vec3 aInstanceColor;
layout(location = 3) in float aInstanceScale;
layout(location = 4) in int aGridIndex;
uniform mat4 uViewProj;
uniform float baseVoxelSize;
uniform int drawEachX;
out vec3 vColor;
out float vAlpha;
void main() {
    vec3 offset = vec3(aInstanceScale * baseVoxelSize);
    vec3 worldPos = (gl_VertexID == 0 ? aInstanceColor : aInstancePos) + offset;
    float shown = (aGridIndex % drawEachX) == 0 ? 1.0 : 0.0;
    vAlpha = pow((gl_VertexID == 0 ? 0.1 : 0.2) * shown, 0.8);
    vColor = aInstanceColor;
    gl_Position = uViewProj * vec4(worldPos, 1.0);
}
)";

// The alpha arriving here is interpolated between the line's ends: pow(0.1, 0.8) ≈ 0.16 at the
// lattice end and pow(0.2, 0.8) ≈ 0.28 at the displaced end, or 0 along the whole line when
// aGridIndex is not a multiple of drawEachX; the whole line carries the lattice colour, clamped to
// 0..1.
const char* const kLineFragment = "#version 330 core\n"
                                  "in vec3 vColor;\n"
                                  "in float vAlpha;\n"
                                  "out vec4 fragColor;\n" DISPLAY_CONVERSION
                                  R"(void main() {
    fragColor = vec4(displayConversion(clamp(vColor, 0.0, 1.0)), vAlpha);
}
)";

// The vertex colour attribute is not used: each axis takes its colour from its position.
const char* const kAxisVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aColor;
uniform mat4 uViewProj;
out vec3 vColor;
void main() {
    vColor = (aPos + 1.0) / 5.0;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Axes are drawn at 0.6 opacity, coloured by (aPos + 1) / 5, so the origin is 0.2 grey and an
// axis's own channel reaches 1.0 at four units and 2.2 at its far end of ten.
const char* const kAxisFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 0.6);
}
)";

// The unit corners are stretched to the box between uMinCorner and uMaxCorner, while the colour
// stays the unit corner itself: the corner from (0,0,0) is black, the one from (1,1,1) white.
const char* const kHullVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform vec3 uMinCorner;
uniform vec3 uMaxCorner;
out vec3 vColor;
void main() {
    vColor = aPos;
    gl_Position = uViewProj * vec4(mix(uMinCorner, uMaxCorner, aPos), 1.0);
}
)";

const char* const kHullFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 0.25);
}
)";

#undef DISPLAY_CONVERSION

} // namespace

const ProgramSource cube{"Cube", kCubeVertex, kCubeFragment};
const ProgramSource line{"Line", kLineVertex, kLineFragment};
const ProgramSource axis{"Axis", kAxisVertex, kAxisFragment};
const ProgramSource hull{"Cube Hull", kHullVertex, kHullFragment};

} // namespace Vexa::ColorVolumeShaders
