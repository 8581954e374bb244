#include <gtest/gtest.h>

#include <string_view>

#include "ofxColour.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

extern "C" int ondrelleAbiLayoutCheckedInC(void);

// The layout checks themselves are compile-time; linking proves the C file built.
TEST(OfxAbi, LayoutCheckedInC) { EXPECT_EQ(ondrelleAbiLayoutCheckedInC(), 1); }

// Values whose spelling differs from the identifier: a "tidy" edit would break
// every real host silently.
TEST(OfxAbi, IrregularStringValues) {
  struct Case { std::string_view actual, expected; };
  const Case cases[] = {
      {kOfxImageEffectPluginApi, "OfxImageEffectPluginAPI"},
      {kOfxImageEffectPropSupportsMultipleClipDepths, "OfxImageEffectPropMultipleClipDepths"},
      {kOfxImageEffectPropProjectPixelAspectRatio, "OfxImageEffectPropPixelAspectRatio"},
      {kOfxParamPropCustomInterpCallbackV1, "OfxParamPropCustomCallbackV1"},
      {kOfxParamPropUseHostOverlayHandle, "kOfxParamPropUseHostOverlayHandle"},
      {kOfxActionOpenGLContextDetached, "kOfxActionOpenGLContextDetached"},
      {kOfxHostNativeOriginBottomLeft, "kOfxImageEffectHostPropNativeOriginBottomLeft"},
      {kOfxImageFieldNone, "OfxFieldNone"},
      {kOfxImagePreMultiplied, "OfxImageAlphaPremultiplied"},
      {kOfxImageUnPreMultiplied, "OfxImageAlphaUnPremultiplied"},
      {kOfxParamPropPersistant, "OfxParamPropPersistant"},
      {kOfxParamPropInteractPreferedSize, "OfxParamPropInteractPreferedSize"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}
