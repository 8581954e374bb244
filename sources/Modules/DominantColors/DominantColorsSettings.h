#pragma once
// The colour tone curves block of the settings record. Field names are the parameter names
// without the module prefix; booleans are single bytes, doubles arrive as floats.

namespace Vexa {

struct DominantColorsSettings {
    bool enabled; // combined with the 1D group switch on the render path
    float global_blend;
    float sat_blend;
    bool invertSatBlend;
    bool visualizeSatBlend; // forced off in renders without spatial awareness
    bool lowEnabled;
    float lowSat;
    float lowHue;
    float lowNeutralExtent;
    float lowOffset;
    float lowSubtractive;
    bool medEnabled;
    float medSat;
    float medHue;
    float medNeutralExtent;
    float medSubtractive;
    bool highEnabled;
    float highSat;
    float highHue;
    float highNeutralExtent;
    float highRolloffOffset;
    float highSubtractive;
    bool globalTintEnabled;
    float globalTintSat;
    float globalTintHue;
    float globalHighOffset;
    float globalLowOffset;
    bool useCustomNeutralPoint;
    float customNeutralPoint;
};

} // namespace Vexa
