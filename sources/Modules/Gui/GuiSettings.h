#pragma once
// The monitoring-tools block of the settings record (its first block). Plain data copied by
// value into every kernel launch.

#include <cstdint>

namespace Vexa {

struct GuiSettings {
    bool enabled;
    bool displayGrayscale;
    bool showContrastSteps;
    bool showColorPatches;
    bool showCurves;
    std::int32_t curveDisplayOptions;
    bool showPatches3d;
    std::int32_t patches3dDisplayOptions;
    std::int32_t patches3dSaturation;
    std::int32_t offsetWidth;
    std::int32_t offsetHeight;
    float curveBGopacity;
    bool curveExtended;
    bool showCube;
    std::int32_t cubeDisplayOptions;
    float scaleFactor;
    float cubeRotationX; // the parameter minus 115 degrees
    float cubeRotationY; // the parameter minus 178 degrees
    float cubeRotationZ;
    float cubeZoom;
    bool cubeVertices;
    float cubeBlendAll;
    float cubeBgOpacity;
};

// What the block holds before its builder reads any parameter.
inline GuiSettings guiStartSettings()
{
    GuiSettings block{};
    block.scaleFactor = 0.33f;
    block.cubeBgOpacity = 0.5f;
    return block;
}

} // namespace Vexa
