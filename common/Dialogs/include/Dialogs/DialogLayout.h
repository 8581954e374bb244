#pragma once

#include "Dialogs/DialogRequest.h"

namespace Vexa::Dialogs {

struct DialogWindowSize {
    int width = 0;
    int height = 0;
};

// The dialog window's size in pixels: the content width plus 40; a height of 210 (150 without
// an icon) plus 20 for every 30 characters of the message, at most 700; then an input box adds
// 30 and uses at least 270, a link or help-mail dialog uses at least 310.
DialogWindowSize dialogWindowSize(const DialogRequest& request, bool hasIcon);

// The icon's size and its type badge: a disc of the type's colour in the icon's lower-right
// corner, outlined in white, carrying the type's glyph.
inline constexpr float iconSize = 48.0f;
inline constexpr float badgeRadius = 14.0f;
inline constexpr float badgeInset = 12.0f; // from the icon's lower-right corner to the disc's centre
inline constexpr float badgeOutlineWidth = 2.0f;
inline constexpr int badgeOutlineAlpha = 100;
inline constexpr float badgeGlyphScale = 1.5f; // of the font size

struct BadgeStyle {
    float red, green, blue, alpha;
    const char* glyph;
};

// Warning (1, 0.8, 0) "!", error (1, 0.3, 0.3) "X", anything else information (0.3, 0.6, 1) "i".
BadgeStyle badgeStyle(std::int32_t type);

} // namespace Vexa::Dialogs
