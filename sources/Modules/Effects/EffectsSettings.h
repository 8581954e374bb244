#pragma once
// The effects block of the settings record.

namespace Vexa {

struct EffectsSettings {
    bool effects_enabled; // combined with the 3D group switch on the render path
    float effects_globalBlend;
    float effects_freqBlend; // read by the dispatcher only
    float effects_bleachBypass;
    float effects_bleachHighlights;
    float effects_bleachShadows;
    float effects_bleachChroma;
};

// What the block holds before its builder reads any parameter.
inline EffectsSettings effectsStartSettings()
{
    EffectsSettings block{};
    block.effects_globalBlend = 1.0f;
    block.effects_freqBlend = 0.0f;
    return block;
}

} // namespace Vexa
