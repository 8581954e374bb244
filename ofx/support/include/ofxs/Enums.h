#pragma once
#include <string>

// Typed forms of the OpenFX string constants the plug-in works with.
namespace OFX {

enum class ContextEnum { eContextNone, eContextGenerator, eContextFilter, eContextTransition,
                         eContextPaint, eContextGeneral, eContextRetimer };
enum class BitDepthEnum { eBitDepthNone, eBitDepthUByte, eBitDepthUShort, eBitDepthHalf,
                          eBitDepthFloat, eBitDepthCustom };
enum class PixelComponentEnum { ePixelComponentNone, ePixelComponentRGBA, ePixelComponentRGB,
                                ePixelComponentAlpha, ePixelComponentCustom };
enum class FieldEnum { eFieldNone, eFieldBoth, eFieldLower, eFieldUpper };
enum class RenderSafetyEnum { eRenderUnsafe, eRenderInstanceSafe, eRenderFullySafe };
enum class ChangeReason { eChangeUserEdit, eChangePluginEdit, eChangeTime };
enum class ColourManagementStyleEnum { eNone, eBasic, eCore, eFull, eOCIO };
enum class MessageType { eMessageFatal, eMessageError, eMessageWarning, eMessageMessage,
                         eMessageLog, eMessageQuestion };
enum class StringTypeEnum { eStringTypeSingleLine, eStringTypeMultiLine, eStringTypeFilePath,
                            eStringTypeDirectoryPath, eStringTypeLabel, eStringTypeRichTextFormat };
enum class DoubleTypeEnum { eDoubleTypePlain, eDoubleTypeAngle, eDoubleTypeScale, eDoubleTypeTime,
                            eDoubleTypeAbsoluteTime };
enum class ParamTypeEnum { eDoubleParam, eIntParam, eBooleanParam, eStringParam, eChoiceParam,
                           eStrChoiceParam, ePushButtonParam, eGroupParam, ePageParam };

// To the host's strings. Every result is a static string, as OpenFX asks of property values
// that name constants.
const char* toString(ContextEnum);
const char* toString(BitDepthEnum);
const char* toString(PixelComponentEnum);
const char* toString(RenderSafetyEnum);
const char* toString(ColourManagementStyleEnum);
const char* toString(MessageType);
const char* toString(StringTypeEnum);
const char* toString(DoubleTypeEnum);
const char* toString(ParamTypeEnum);

// From the host's strings. Unknown strings give the "none"/"custom" member; a parameter type
// the layer does not handle throws Exception::TypeRequest.
ContextEnum contextFromString(const std::string&);
BitDepthEnum bitDepthFromString(const std::string&);
PixelComponentEnum pixelComponentsFromString(const std::string&);
FieldEnum fieldFromString(const std::string&);
ChangeReason changeReasonFromString(const std::string&);
ParamTypeEnum paramTypeFromString(const std::string&);

int componentCount(PixelComponentEnum);
int bytesPerComponent(BitDepthEnum);

}  // namespace OFX
