#pragma once
// The contrast block of the per-render settings record, fields in record order. Plain data:
// copied by value into every kernel launch.

namespace Vexa {

struct ContrastSettings {
    bool contrast_enabled;          // the module enable, already combined with the 1D group switch
    float contrast_contrast;        // C, slope around mid grey
    float contrast_shoulderRolloff; // S, mapped from the parameter by contrastRolloffFromParam
    float contrast_whiteOffset;     // W
    float contrast_toeRolloff;      // T, mapped like S
    float contrast_blackOffset;     // B
    float contrast_midPush;         // M
    float contrast_midPushComp;     // 1.0 when the mid push is compensated, else 0.0
    float contrast_flare;           // F, in hundredths of linear light
    float contrast_exposure;        // E, in stops
    float contrast_lumaBlend;       // L
    float contrast_blend;           // up to 2: a second pass on the first one's result
};

} // namespace Vexa
