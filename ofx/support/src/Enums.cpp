/*
 * Converts the library's enumerations to and from the host's property strings using fixed tables
 * of value and string pairs, which are searched from the start. Each toString looks a value up in
 * its table. Each fromString compares the text with every entry and returns a chosen fallback when
 * nothing matches, except the parameter type, which throws instead. The field and change-reason
 * tables are only read in the string-to-enum direction. componentCount and bytesPerComponent give
 * the per-pixel sizes that image code uses to step through pixel memory.
 */
#include "ofxs/Enums.h"

#include <array>
#include <utility>

#include "ofxs/CApi.h"
#include "ofxs/Exceptions.h"

namespace OFX {
namespace {

// A table pairs each enum value with the exact string the host uses for it; N is the entry count,
// so every table is a fixed-size constexpr array.
template <class Enum, size_t N>
using Table = std::array<std::pair<Enum, const char*>, N>;

// Returns the string of the first entry whose value matches. A value missing from the table, such
// as eBitDepthCustom or eContextNone, yields an empty C string rather than a null pointer.
template <class Enum, size_t N>
const char* lookup(const Table<Enum, N>& table, Enum value) {
    for (const auto& [e, s] : table)
        if (e == value) return s;
    return "";
}

// Comparison is exact and case-sensitive, done by std::string against each C string. The first
// matching entry wins, and text that matches nothing returns the caller's fallback.
template <class Enum, size_t N>
Enum lookup(const Table<Enum, N>& table, const std::string& text, Enum fallback) {
    for (const auto& [e, s] : table)
        if (text == s) return e;
    return fallback;
}

constexpr Table<ContextEnum, 6> kContexts{{
    {ContextEnum::eContextGenerator, kOfxImageEffectContextGenerator},
    {ContextEnum::eContextFilter, kOfxImageEffectContextFilter},
    {ContextEnum::eContextTransition, kOfxImageEffectContextTransition},
    {ContextEnum::eContextPaint, kOfxImageEffectContextPaint},
    {ContextEnum::eContextGeneral, kOfxImageEffectContextGeneral},
    {ContextEnum::eContextRetimer, kOfxImageEffectContextRetimer},
}};

constexpr Table<BitDepthEnum, 5> kDepths{{
    {BitDepthEnum::eBitDepthNone, kOfxBitDepthNone},
    {BitDepthEnum::eBitDepthUByte, kOfxBitDepthByte},
    {BitDepthEnum::eBitDepthUShort, kOfxBitDepthShort},
    {BitDepthEnum::eBitDepthHalf, kOfxBitDepthHalf},
    {BitDepthEnum::eBitDepthFloat, kOfxBitDepthFloat},
}};

constexpr Table<PixelComponentEnum, 4> kComponents{{
    {PixelComponentEnum::ePixelComponentNone, kOfxImageComponentNone},
    {PixelComponentEnum::ePixelComponentRGBA, kOfxImageComponentRGBA},
    {PixelComponentEnum::ePixelComponentRGB, kOfxImageComponentRGB},
    {PixelComponentEnum::ePixelComponentAlpha, kOfxImageComponentAlpha},
}};

constexpr Table<FieldEnum, 4> kFields{{
    {FieldEnum::eFieldNone, kOfxImageFieldNone},
    {FieldEnum::eFieldBoth, kOfxImageFieldBoth},
    {FieldEnum::eFieldLower, kOfxImageFieldLower},
    {FieldEnum::eFieldUpper, kOfxImageFieldUpper},
}};

// Only three safety levels exist, so any other value passed to toString gives an empty string.
constexpr Table<RenderSafetyEnum, 3> kSafety{{
    {RenderSafetyEnum::eRenderUnsafe, kOfxImageEffectRenderUnsafe},
    {RenderSafetyEnum::eRenderInstanceSafe, kOfxImageEffectRenderInstanceSafe},
    {RenderSafetyEnum::eRenderFullySafe, kOfxImageEffectRenderFullySafe},
}};

constexpr Table<ChangeReason, 3> kReasons{{
    {ChangeReason::eChangeUserEdit, kOfxChangeUserEdited},
    {ChangeReason::eChangePluginEdit, kOfxChangePluginEdited},
    {ChangeReason::eChangeTime, kOfxChangeTime},
}};

constexpr Table<ColourManagementStyleEnum, 5> kStyles{{
    {ColourManagementStyleEnum::eNone, kOfxImageEffectColourManagementNone},
    {ColourManagementStyleEnum::eBasic, kOfxImageEffectColourManagementBasic},
    {ColourManagementStyleEnum::eCore, kOfxImageEffectColourManagementCore},
    {ColourManagementStyleEnum::eFull, kOfxImageEffectColourManagementFull},
    {ColourManagementStyleEnum::eOCIO, kOfxImageEffectColourManagementOCIO},
}};

constexpr Table<MessageType, 6> kMessages{{
    {MessageType::eMessageFatal, kOfxMessageFatal},
    {MessageType::eMessageError, kOfxMessageError},
    {MessageType::eMessageWarning, kOfxMessageWarning},
    {MessageType::eMessageMessage, kOfxMessageMessage},
    {MessageType::eMessageLog, kOfxMessageLog},
    {MessageType::eMessageQuestion, kOfxMessageQuestion},
}};

constexpr Table<StringTypeEnum, 6> kStringTypes{{
    {StringTypeEnum::eStringTypeSingleLine, kOfxParamStringIsSingleLine},
    {StringTypeEnum::eStringTypeMultiLine, kOfxParamStringIsMultiLine},
    {StringTypeEnum::eStringTypeFilePath, kOfxParamStringIsFilePath},
    {StringTypeEnum::eStringTypeDirectoryPath, kOfxParamStringIsDirectoryPath},
    {StringTypeEnum::eStringTypeLabel, kOfxParamStringIsLabel},
    {StringTypeEnum::eStringTypeRichTextFormat, kOfxParamStringIsRichTextFormat},
}};

constexpr Table<DoubleTypeEnum, 5> kDoubleTypes{{
    {DoubleTypeEnum::eDoubleTypePlain, kOfxParamDoubleTypePlain},
    {DoubleTypeEnum::eDoubleTypeAngle, kOfxParamDoubleTypeAngle},
    {DoubleTypeEnum::eDoubleTypeScale, kOfxParamDoubleTypeScale},
    {DoubleTypeEnum::eDoubleTypeTime, kOfxParamDoubleTypeTime},
    {DoubleTypeEnum::eDoubleTypeAbsoluteTime, kOfxParamDoubleTypeAbsoluteTime},
}};

// StrChoice has its own host type string here. The descriptor code may still register such a
// parameter with the host under the plain choice type.
constexpr Table<ParamTypeEnum, 9> kParamTypes{{
    {ParamTypeEnum::eDoubleParam, kOfxParamTypeDouble},
    {ParamTypeEnum::eIntParam, kOfxParamTypeInteger},
    {ParamTypeEnum::eBooleanParam, kOfxParamTypeBoolean},
    {ParamTypeEnum::eStringParam, kOfxParamTypeString},
    {ParamTypeEnum::eChoiceParam, kOfxParamTypeChoice},
    {ParamTypeEnum::eStrChoiceParam, kOfxParamTypeStrChoice},
    {ParamTypeEnum::ePushButtonParam, kOfxParamTypePushButton},
    {ParamTypeEnum::eGroupParam, kOfxParamTypeGroup},
    {ParamTypeEnum::ePageParam, kOfxParamTypePage},
}};

}  // namespace

// Each overload is a single table lookup, so the cost grows with the table's size. No toString
// exists for FieldEnum or ChangeReason.
const char* toString(ContextEnum v) { return lookup(kContexts, v); }
const char* toString(BitDepthEnum v) { return lookup(kDepths, v); }
const char* toString(PixelComponentEnum v) { return lookup(kComponents, v); }
const char* toString(RenderSafetyEnum v) { return lookup(kSafety, v); }
const char* toString(ColourManagementStyleEnum v) { return lookup(kStyles, v); }
const char* toString(MessageType v) { return lookup(kMessages, v); }
const char* toString(StringTypeEnum v) { return lookup(kStringTypes, v); }
const char* toString(DoubleTypeEnum v) { return lookup(kDoubleTypes, v); }
const char* toString(ParamTypeEnum v) { return lookup(kParamTypes, v); }

// Both unknown text and empty text give eContextNone, because no table entry maps to it.
ContextEnum contextFromString(const std::string& s) { return lookup(kContexts, s, ContextEnum::eContextNone); }
// Empty text maps to eBitDepthNone. Any other unrecognised text becomes eBitDepthCustom, so an
// unknown depth stays separate from having no depth. For example, "" gives None, while a string
// not in kDepths gives Custom.
BitDepthEnum bitDepthFromString(const std::string& s) {
    return s.empty() ? BitDepthEnum::eBitDepthNone : lookup(kDepths, s, BitDepthEnum::eBitDepthCustom);
}
// Follows the same rule as the depth conversion: empty text gives None and unrecognised text gives
// ePixelComponentCustom.
PixelComponentEnum pixelComponentsFromString(const std::string& s) {
    return s.empty() ? PixelComponentEnum::ePixelComponentNone
                     : lookup(kComponents, s, PixelComponentEnum::ePixelComponentCustom);
}
// Unrecognised field text is read as eFieldNone.
FieldEnum fieldFromString(const std::string& s) { return lookup(kFields, s, FieldEnum::eFieldNone); }
// Any unrecognised change reason is treated as a user edit.
ChangeReason changeReasonFromString(const std::string& s) { return lookup(kReasons, s, ChangeReason::eChangeUserEdit); }

// This conversion has no fallback type, so an unsupported type string throws TypeRequest and the
// exception message includes the offending text.
ParamTypeEnum paramTypeFromString(const std::string& s) {
    for (const auto& [e, text] : kParamTypes)
        if (s == text) return e;
    throw Exception::TypeRequest("parameter type " + s + " is not supported");
}

// Gives the number of channels per pixel. None, Custom and any other value give 0, which makes a
// pixel size built from it 0 as well.
int componentCount(PixelComponentEnum c) {
    switch (c) {
    case PixelComponentEnum::ePixelComponentRGBA: return 4;
    case PixelComponentEnum::ePixelComponentRGB: return 3;
    case PixelComponentEnum::ePixelComponentAlpha: return 1;
    default: return 0;
    }
}

// Gives the number of bytes per channel. Half shares the 2-byte case with UShort. For example,
// RGBA float is 4 channels × 4 bytes = 16 bytes per pixel, and RGB byte is 3 bytes per pixel. None
// and Custom give 0.
int bytesPerComponent(BitDepthEnum d) {
    switch (d) {
    case BitDepthEnum::eBitDepthUByte: return 1;
    case BitDepthEnum::eBitDepthUShort:
    case BitDepthEnum::eBitDepthHalf: return 2;
    case BitDepthEnum::eBitDepthFloat: return 4;
    default: return 0;
    }
}

}  // namespace OFX
