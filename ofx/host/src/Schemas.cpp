/*
 * Builds the property sets, or schemas, that the host hands to a plug-in for the host itself,
 * effect, context, clip and parameter descriptors, their instances and images. Each maker defines
 * the complete list of names with their type, defaults, dimension and writer, so anything not
 * defined here is refused when the plug-in tries to set it. Instance sets are made either by
 * cloning a descriptor, which carries over what the plug-in described, or by reading selected
 * values from it. HostOptions::minimal leaves out the newer properties, and filmLight adds the
 * FilmLight extension ones.
 */
#include "Schemas.h"

#include <cfloat>
#include <climits>

#include "ofxColour.h"
#include "ofxFilmLight.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

namespace ofxhost::detail {

namespace {

// Short aliases that keep the long definition chains readable; kN is passed as the 'variable'
// flag, giving dimension N.
constexpr Access kHost = Access::HostOnly;
constexpr Access kPlugin = Access::PluginWrites;
constexpr bool kN = true;

const char* boolString(bool v) { return v ? "true" : "false"; }

// Yields "true" only for the API selected in the options, so at most one of the CUDA, Metal and
// OpenCL flags reads "true".
std::string supportFlag(const HostOptions& o, GpuApi api) { return boolString(o.gpu == api); }

}  // namespace

std::unique_ptr<PropertySet> makeHostProperties(const HostOptions& o) {
  auto p = std::make_unique<PropertySet>("host");
  // The plug-in only reads this set. A default list's length fixes the dimension, so the page row
  // and column count {10, 4} has dimension 2.
  p->defString(kOfxPropType, {kOfxTypeImageEffectHost})
      .defString(kOfxPropName, {o.name})
      .defString(kOfxPropLabel, {o.label})
      .defInt(kOfxImageEffectPropSupportsOverlays, {0})
      .defInt(kOfxImageEffectPropSupportsMultiResolution, {1})
      .defInt(kOfxImageEffectPropSupportsTiles, {1})
      .defInt(kOfxImageEffectPropTemporalClipAccess, {0})
      .defString(kOfxImageEffectPropSupportedComponents,
                 {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha}, kPlugin, kN)
      .defString(kOfxImageEffectPropSupportedContexts, {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral},
                 kPlugin, kN)
      .defInt(kOfxImageEffectPropSupportsMultipleClipDepths, {0})
      .defInt(kOfxImageEffectPropSupportsMultipleClipPARs, {0})
      .defInt(kOfxImageEffectPropSetableFrameRate, {0})
      .defInt(kOfxImageEffectPropSetableFielding, {0})
      .defInt(kOfxImageEffectInstancePropSequentialRender, {0})
      .defInt(kOfxParamHostPropSupportsCustomInteract, {0})
      .defInt(kOfxParamHostPropSupportsCustomAnimation, {0})
      .defInt(kOfxParamHostPropSupportsStringAnimation, {0})
      .defInt(kOfxParamHostPropSupportsBooleanAnimation, {1})
      .defInt(kOfxParamHostPropSupportsChoiceAnimation, {1})
      .defInt(kOfxParamHostPropMaxParameters, {-1})
      .defInt(kOfxParamHostPropMaxPages, {-1})
      .defInt(kOfxParamHostPropPageRowColumnCount, {10, 4});
  // A minimal host omits API version, version, background, colour management and GPU support
  // properties entirely, so a plug-in's fetch of them fails rather than getting a default.
  if (!o.minimal) {
    std::vector<int> api{1, 5};
    // The CUDA stream flag follows the CUDA render flag, so both report the same value. The access
    // arguments here are superseded by makeHostOnly below.
    p->defInt(kOfxPropAPIVersion, api, kPlugin, kN)
        .defInt(kOfxPropVersion, o.version, kPlugin, kN)
        .defString(kOfxPropVersionLabel, {"1.0"})
        .defInt(kOfxImageEffectHostPropIsBackground, {o.background ? 1 : 0})
        .defString(kOfxImageEffectHostPropNativeOrigin, {kOfxHostNativeOriginBottomLeft})
        .defInt(kOfxImageEffectPropRenderQualityDraft, {1})
        .defInt(kOfxParamHostPropSupportsStrChoice, {o.supportsStrChoice ? 1 : 0})
        .defInt(kOfxParamHostPropSupportsStrChoiceAnimation, {0})
        .defString(kOfxImageEffectPropOpenGLRenderSupported, {"false"})
        .defString(kOfxImageEffectPropCPURenderSupported, {"true"})
        .defString(kOfxImageEffectPropCudaRenderSupported, {supportFlag(o, GpuApi::Cuda)})
        .defString(kOfxImageEffectPropCudaStreamSupported, {supportFlag(o, GpuApi::Cuda)})
        .defString(kOfxImageEffectPropMetalRenderSupported, {supportFlag(o, GpuApi::Metal)})
        .defString(kOfxImageEffectPropOpenCLRenderSupported, {supportFlag(o, GpuApi::OpenCL)})
        .defString(kOfxImageEffectPropOpenCLSupported, {"false"})
        .defString(kOfxImageEffectPropColourManagementStyle, {kOfxImageEffectColourManagementCore})
        .defString(kOfxImageEffectPropColourManagementAvailableConfigs, {kOfxConfigIdentifier}, kPlugin, kN);
  }
  // Called after both branches so it also covers the properties defined only in the non-minimal
  // branch.
  p->makeHostOnly();
  return p;
}

std::unique_ptr<PropertySet> makeFilmLightProcessProperties(const HostOptions& o) {
  auto p = std::make_unique<PropertySet>("filmLightProcess");
  // Only the process role is defined, and it is host-only per property; the set is not made
  // host-only as a whole.
  p->defString(kFilmLightPropThisProcessRole, {o.filmLightProcessRole}, kHost);
  return p;
}

std::unique_ptr<PropertySet> makeEffectDescriptorProperties(const HostOptions& o, const std::string& bundlePath) {
  auto p = std::make_unique<PropertySet>("effectDescriptor");
  // The plug-in fills this set during description. Only the type and bundle path are host-only.
  // Variable properties with empty defaults start with no elements until the plug-in sets them.
  p->defString(kOfxPropType, {kOfxTypeImageEffect}, kHost)
      .defString(kOfxPropLabel, {""})
      .defString(kOfxPropShortLabel, {""})
      .defString(kOfxPropLongLabel, {""})
      .defInt(kOfxPropVersion, {0}, kPlugin, kN)
      .defString(kOfxPropVersionLabel, {""})
      .defString(kOfxPropPluginDescription, {""})
      .defString(kOfxPluginPropFilePath, {bundlePath}, kHost)
      .defString(kOfxImageEffectPluginPropGrouping, {""})
      .defString(kOfxImageEffectPropSupportedContexts, {}, kPlugin, kN)
      .defString(kOfxImageEffectPropSupportedPixelDepths, {}, kPlugin, kN)
      .defInt(kOfxImageEffectPluginPropSingleInstance, {0})
      .defString(kOfxImageEffectPluginRenderThreadSafety, {kOfxImageEffectRenderInstanceSafe})
      .defInt(kOfxImageEffectPluginPropHostFrameThreading, {1})
      .defInt(kOfxImageEffectPropSupportsMultiResolution, {1})
      .defInt(kOfxImageEffectPropSupportsTiles, {1})
      .defInt(kOfxImageEffectPropTemporalClipAccess, {0})
      .defInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, {1})
      .defInt(kOfxImageEffectPropSupportsMultipleClipDepths, {0})
      .defInt(kOfxImageEffectPropSupportsMultipleClipPARs, {0})
      .defString(kOfxImageEffectPropClipPreferencesSlaveParam, {}, kPlugin, kN)
      .defPointer(kOfxImageEffectPluginPropOverlayInteractV1, {nullptr})
      .defInt(kOfxImageEffectInstancePropSequentialRender, {0})
      .defString(kOfxImageEffectPropOpenGLRenderSupported, {"false"})
      .defString(kOfxOpenGLPropPixelDepth, {}, kPlugin, kN);
  // These newer GPU, spatial-awareness and colour-management flags exist only on a non-minimal
  // host; all the render-support strings default to "false" except CPU.
  if (!o.minimal) {
    p->defPointer(kOfxImageEffectPluginPropOverlayInteractV2, {nullptr})
        .defString(kOfxImageEffectPropCPURenderSupported, {"true"})
        .defString(kOfxImageEffectPropCudaRenderSupported, {"false"})
        .defString(kOfxImageEffectPropCudaStreamSupported, {"false"})
        .defString(kOfxImageEffectPropMetalRenderSupported, {"false"})
        .defString(kOfxImageEffectPropOpenCLRenderSupported, {"false"})
        .defString(kOfxImageEffectPropOpenCLSupported, {"false"})
        .defString(kOfxImageEffectPropNoSpatialAwareness, {"false"})
        .defString(kOfxImageEffectPropColourManagementStyle, {kOfxImageEffectColourManagementNone})
        .defString(kOfxImageEffectPropColourManagementAvailableConfigs, {}, kPlugin, kN);
  }
  // Defined only when the FilmLight extension is enabled, so other hosts treat the name as
  // unknown.
  if (o.filmLight) p->defInt(kFilmLightPropGetVRAMRequirementsSupported, {0});
  return p;
}

std::unique_ptr<PropertySet> makeContextDescriptorProperties(const PropertySet& descriptor,
                                                             const std::string& context) {
  // The clone takes the descriptor's values as they are at this call, so later changes to the
  // descriptor do not reach it. The context is then added host-only.
  auto p = descriptor.clone("contextDescriptor");
  p->defString(kOfxImageEffectPropContext, {context}, kHost);
  return p;
}

std::unique_ptr<PropertySet> makeInstanceProperties(const PropertySet& d, const HostOptions& o,
                                                    const std::string& context) {
  auto p = std::make_unique<PropertySet>("instance");
  const double w = o.projectSize.x, h = o.projectSize.y;
  // Project size and extent are both the option's size with zero offset. Duration counts frames
  // inclusively: a range of 1 to 100 gives 100.0. Values read from the descriptor use value_or to
  // fall back when the descriptor yields nothing.
  p->defString(kOfxPropType, {kOfxTypeImageEffectInstance}, kHost)
      .defString(kOfxImageEffectPropContext, {context}, kHost)
      .defString(kOfxPropLabel, {d.getString(kOfxPropLabel).value_or("")}, kHost)
      .defDouble(kOfxImageEffectPropProjectSize, {w, h}, kHost)
      .defDouble(kOfxImageEffectPropProjectOffset, {0.0, 0.0}, kHost)
      .defDouble(kOfxImageEffectPropProjectExtent, {w, h}, kHost)
      .defDouble(kOfxImageEffectPropProjectPixelAspectRatio, {1.0}, kHost)
      .defDouble(kOfxImageEffectInstancePropEffectDuration, {o.frameRange.max - o.frameRange.min + 1.0}, kHost)
      .defDouble(kOfxImageEffectPropFrameRate, {o.frameRate}, kHost)
      .defInt(kOfxImageEffectInstancePropSequentialRender,
              {d.getInt(kOfxImageEffectInstancePropSequentialRender).value_or(0)})
      .defPointer(kOfxPropInstanceData, {nullptr})
      .defInt(kOfxPropIsInteractive, {o.interactive ? 1 : 0}, kHost)
      .defInt(kOfxImageEffectPropSupportsTiles, {d.getInt(kOfxImageEffectPropSupportsTiles).value_or(1)}, kHost)
      .defInt(kOfxImageEffectPropSupportsMultiResolution,
              {d.getInt(kOfxImageEffectPropSupportsMultiResolution).value_or(1)}, kHost)
      .defString(kOfxImageEffectPropOpenGLRenderSupported,
                 {d.getString(kOfxImageEffectPropOpenGLRenderSupported).value_or("false")});
  // Colour management and CPU render support are defined only when the descriptor schema could
  // also have them.
  if (!o.minimal) {
    // The host offers Core; the instance gets the plug-in's style if it asked for Core or less.
    const std::string asked = d.getString(kOfxImageEffectPropColourManagementStyle).value_or("");
    // Any recognised style other than None counts as asking for colour management; an empty or
    // unknown string does not.
    const bool wantsColour = asked == kOfxImageEffectColourManagementBasic || asked == kOfxImageEffectColourManagementCore ||
                             asked == kOfxImageEffectColourManagementFull || asked == kOfxImageEffectColourManagementOCIO;
    // Basic stays Basic, while Core, Full and OCIO are all lowered to Core, the most the host
    // offers. For example asking for Full yields Core, and asking for None yields None with an
    // empty config.
    const std::string style = !wantsColour                                    ? kOfxImageEffectColourManagementNone
                              : asked == kOfxImageEffectColourManagementBasic ? kOfxImageEffectColourManagementBasic
                                                                              : kOfxImageEffectColourManagementCore;
    // The config identifier is set only when colour management was asked for; otherwise the config
    // is the empty string.
    p->defString(kOfxImageEffectPropCPURenderSupported,
                 {d.getString(kOfxImageEffectPropCPURenderSupported).value_or("true")})
        .defString(kOfxImageEffectPropColourManagementStyle, {style}, kHost)
        .defString(kOfxImageEffectPropColourManagementConfig, {wantsColour ? kOfxConfigIdentifier : ""}, kHost);
  }
  return p;
}

// The options are not used. Every label defaults to the clip name, and only type and name are
// host-only.
std::unique_ptr<PropertySet> makeClipDescriptorProperties(const HostOptions&, const std::string& name) {
  auto p = std::make_unique<PropertySet>("clipDescriptor");
  p->defString(kOfxPropType, {kOfxTypeClip}, kHost)
      .defString(kOfxPropName, {name}, kHost)
      .defString(kOfxPropLabel, {name})
      .defString(kOfxPropShortLabel, {name})
      .defString(kOfxPropLongLabel, {name})
      .defString(kOfxImageEffectPropSupportedComponents, {}, kPlugin, kN)
      .defInt(kOfxImageEffectPropTemporalClipAccess, {0})
      .defInt(kOfxImageClipPropOptional, {0})
      .defString(kOfxImageClipPropFieldExtraction, {kOfxImageFieldDoubled})
      .defInt(kOfxImageClipPropIsMask, {0})
      .defInt(kOfxImageEffectPropSupportsTiles, {1});
  return p;
}

std::unique_ptr<PropertySet> makeClipInstanceProperties(const PropertySet& d, const HostOptions& o) {
  // The clip instance keeps the plug-in's descriptor values but makes them read-only. Every
  // property defined after that passes kHost itself.
  auto p = d.clone("clipInstance");
  p->makeHostOnly();
  // The clip reports fixed float RGBA, premultiplied, unit aspect, connected, with its mapped and
  // unmapped frame range and rate both taken from the options.
  p->defString(kOfxImageEffectPropPixelDepth, {kOfxBitDepthFloat}, kHost)
      .defString(kOfxImageEffectPropComponents, {kOfxImageComponentRGBA}, kHost)
      .defString(kOfxImageClipPropUnmappedPixelDepth, {kOfxBitDepthFloat}, kHost)
      .defString(kOfxImageClipPropUnmappedComponents, {kOfxImageComponentRGBA}, kHost)
      .defString(kOfxImageEffectPropPreMultiplication, {kOfxImagePreMultiplied}, kHost)
      .defDouble(kOfxImagePropPixelAspectRatio, {1.0}, kHost)
      .defDouble(kOfxImageEffectPropFrameRate, {o.frameRate}, kHost)
      .defDouble(kOfxImageEffectPropFrameRange, {o.frameRange.min, o.frameRange.max}, kHost)
      .defString(kOfxImageClipPropFieldOrder, {kOfxImageFieldNone}, kHost)
      .defInt(kOfxImageClipPropConnected, {1}, kHost)
      .defDouble(kOfxImageEffectPropUnmappedFrameRange, {o.frameRange.min, o.frameRange.max}, kHost)
      .defDouble(kOfxImageEffectPropUnmappedFrameRate, {o.frameRate}, kHost)
      .defInt(kOfxImageClipPropContinuousSamples, {0}, kHost);
  // Colourspace and preferred colourspaces exist only on a non-minimal host; the preferred list
  // starts empty.
  if (!o.minimal) {
    p->defString(kOfxImageClipPropColourspace, {kOfxColourspaceOfxSceneLinear}, kHost)
        .defString(kOfxImageClipPropPreferredColourspaces, {}, kHost, kN);
  }
  return p;
}

std::unique_ptr<PropertySet> makeParamDescriptorProperties(const ParamKind& k, const std::string& name,
                                                           const HostOptions& o) {
  auto p = std::make_unique<PropertySet>("paramDescriptor");
  // Properties every parameter kind has: type, name and kind are host-only, labels and script name
  // default to the parameter name, and the icon holds two strings.
  p->defString(kOfxPropType, {kOfxTypeParameter}, kHost)
      .defString(kOfxPropName, {name}, kHost)
      .defString(kOfxParamPropType, {k.type}, kHost)
      .defString(kOfxPropLabel, {name})
      .defString(kOfxPropShortLabel, {name})
      .defString(kOfxPropLongLabel, {name})
      .defString(kOfxParamPropScriptName, {name})
      .defString(kOfxParamPropHint, {""})
      .defInt(kOfxParamPropSecret, {0})
      .defInt(kOfxParamPropEnabled, {1})
      .defString(kOfxParamPropParent, {""})
      .defPointer(kOfxParamPropDataPtr, {nullptr})
      .defString(kOfxPropIcon, {"", ""});

  // Kinds without a value (group, page, push button and similar) get no animation, persistence or
  // undo properties. Numeric kinds animate by default.
  if (k.value != ValueKind::None) {
    const bool animatesByDefault = isNumeric(k);
    p->defInt(kOfxParamPropAnimates, {animatesByDefault ? 1 : 0})
        .defInt(kOfxParamPropIsAnimating, {0}, kHost)
        .defInt(kOfxParamPropIsAutoKeying, {0}, kHost)
        .defInt(kOfxParamPropPersistant, {1})
        .defInt(kOfxParamPropEvaluateOnChange, {1})
        .defInt(kOfxParamPropPluginMayWrite, {0})
        .defInt(kOfxParamPropCanUndo, {1})
        .defString(kOfxParamPropCacheInvalidation, {kOfxParamInvalidateValueChange});
  }
  // The parameter's dimension sizes the default and range vectors; a 3-dimensional double gets
  // 3-element default, min, max and display range vectors.
  const auto n = static_cast<std::size_t>(k.dimension);
  switch (k.value) {
    case ValueKind::Int:
      // Ranges default to the full int range so no clamp applies until the plug-in narrows them.
      p->defInt(kOfxParamPropDefault, std::vector<int>(n, 0))
          .defInt(kOfxParamPropMin, std::vector<int>(n, INT_MIN))
          .defInt(kOfxParamPropMax, std::vector<int>(n, INT_MAX))
          .defInt(kOfxParamPropDisplayMin, std::vector<int>(n, INT_MIN))
          .defInt(kOfxParamPropDisplayMax, std::vector<int>(n, INT_MAX));
      // Dimension labels are defined only for multi-dimensional kinds and start empty.
      if (n > 1) p->defString(kOfxParamPropDimensionLabel, {}, kPlugin, kN);
      break;
    // Ranges span plus or minus DBL_MAX, while increment, digits and type stay single-valued
    // whatever the dimension.
    case ValueKind::Double:
      p->defDouble(kOfxParamPropDefault, std::vector<double>(n, 0.0))
          .defDouble(kOfxParamPropMin, std::vector<double>(n, -DBL_MAX))
          .defDouble(kOfxParamPropMax, std::vector<double>(n, DBL_MAX))
          .defDouble(kOfxParamPropDisplayMin, std::vector<double>(n, -DBL_MAX))
          .defDouble(kOfxParamPropDisplayMax, std::vector<double>(n, DBL_MAX))
          .defDouble(kOfxParamPropIncrement, {1.0})
          .defInt(kOfxParamPropDigits, {2})
          .defString(kOfxParamPropDoubleType, {kOfxParamDoubleTypePlain})
          .defString(kOfxParamPropDefaultCoordinateSystem, {kOfxParamCoordinatesCanonical});
      // The time marker flag exists only on one-dimensional doubles.
      if (n == 1) p->defInt(kOfxParamPropShowTimeMarker, {0});
      if (n > 1) p->defString(kOfxParamPropDimensionLabel, {}, kPlugin, kN);
      break;
    // Booleans store their default as an int, 0 for false.
    case ValueKind::Bool: p->defInt(kOfxParamPropDefault, {0}); break;
    // Choice options are strings, but the default is the index of an option. The order list is
    // added only for a non-minimal host.
    case ValueKind::Choice:
      p->defInt(kOfxParamPropDefault, {0}).defString(kOfxParamPropChoiceOption, {}, kPlugin, kN);
      if (!o.minimal) p->defInt(kOfxParamPropChoiceOrder, {}, kPlugin, kN);
      break;
    // String choices keep their default as an option string and always carry the enum and order
    // lists.
    case ValueKind::StrChoice:
      p->defString(kOfxParamPropDefault, {""})
          .defString(kOfxParamPropChoiceOption, {}, kPlugin, kN)
          .defString(kOfxParamPropChoiceEnum, {}, kPlugin, kN)
          .defInt(kOfxParamPropChoiceOrder, {}, kPlugin, kN);
      break;
    // A custom parameter shares the string value kind but gets an interpolation callback in place
    // of string mode and file path settings.
    case ValueKind::String:
      p->defString(kOfxParamPropDefault, {""});
      if (k.type == std::string_view(kOfxParamTypeCustom)) {
        p->defPointer(kOfxParamPropCustomInterpCallbackV1, {nullptr});
      } else {
        p->defString(kOfxParamPropStringMode, {kOfxParamStringIsSingleLine})
            .defInt(kOfxParamPropStringFilePathExists, {1});
      }
      break;
    // Byte parameters carry their default as a pointer.
    case ValueKind::Bytes: p->defPointer(kOfxParamPropDefault, {nullptr}); break;
    // Group, page and push button are told apart by type string since they share ValueKind::None.
    // The push-button property exists only with the FilmLight extension.
    case ValueKind::None:
      if (k.type == std::string_view(kOfxParamTypeGroup)) p->defInt(kOfxParamPropGroupOpen, {1});
      if (k.type == std::string_view(kOfxParamTypePage)) p->defString(kOfxParamPropPageChild, {}, kPlugin, kN);
      if (k.type == std::string_view(kOfxParamTypePushButton) && o.filmLight)
        p->defInt(kFilmLightParamPropMainThreadAction, {0});
      break;
  }
  return p;
}

std::unique_ptr<PropertySet> makeParamInstanceProperties(const PropertySet& descriptor) {
  // Carries over what the plug-in described and defines the type again, host-only, with the
  // parameter instance type.
  auto p = descriptor.clone("paramInstance");
  p->defString(kOfxPropType, {kOfxTypeParameterInstance}, kHost);
  return p;
}

// Image properties mirror the Image object at this call. Bounds and region of definition both come
// from image.bounds(). Row bytes is narrowed to int. The const data pointer is cast because
// pointer properties hold void*. The makeHostOnly at the end leaves the plug-in read-only access.
std::unique_ptr<PropertySet> makeImageProperties(const Image& image, OfxPointD scale, const std::string& uniqueId) {
  auto p = std::make_unique<PropertySet>("image");
  const OfxRectI& b = image.bounds();
  p->defString(kOfxPropType, {kOfxTypeImage})
      .defString(kOfxImageEffectPropPixelDepth, {image.pixelDepth()})
      .defString(kOfxImageEffectPropComponents, {image.components()})
      .defString(kOfxImageEffectPropPreMultiplication, {image.preMultiplication})
      .defDouble(kOfxImageEffectPropRenderScale, {scale.x, scale.y})
      .defDouble(kOfxImagePropPixelAspectRatio, {image.pixelAspectRatio})
      .defPointer(kOfxImagePropData, {const_cast<void*>(image.data())})
      .defInt(kOfxImagePropBounds, {b.x1, b.y1, b.x2, b.y2})
      .defInt(kOfxImagePropRegionOfDefinition, {b.x1, b.y1, b.x2, b.y2})
      .defInt(kOfxImagePropRowBytes, {static_cast<int>(image.rowBytes())})
      .defString(kOfxImagePropField, {kOfxImageFieldNone})
      .defString(kOfxImagePropUniqueIdentifier, {uniqueId});
  p->makeHostOnly();
  return p;
}

}  // namespace ofxhost::detail
