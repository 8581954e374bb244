/* Compiled as C: the declarations must stay valid C, and the layouts below are
   what binaries built against other hosts' headers expect. */
#include <stddef.h>

#include "ofxColour.h"
#include "ofxCore.h"
#include "ofxFilmLight.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxOpenGLRender.h"
#include "ofxParam.h"
#include "ofxParametricParam.h"
#include "ofxPixels.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

/* The macro treats a suite as a struct of 8-byte function pointers, as on 64-bit targets.
   SUITE_SIZE(OfxMemorySuiteV1, 2), for example, demands 16 bytes, and an added or dropped member
   fails the build with the type's name as the message. */
#define SUITE_SIZE(type, functions) _Static_assert(sizeof(type) == 8 * (functions), #type)

/* OfxHost is a property-set handle followed by fetchSuite: two 8-byte members, with fetchSuite
   second. */
_Static_assert(sizeof(OfxHost) == 16, "OfxHost");
_Static_assert(offsetof(OfxHost, fetchSuite) == 8, "OfxHost.fetchSuite");
/* OfxPlugin packs the two version numbers as 4-byte integers at 24 and 28, so setHost follows at
   32 with no padding between them. */
_Static_assert(sizeof(OfxPlugin) == 48, "OfxPlugin");
_Static_assert(offsetof(OfxPlugin, apiVersion) == 8, "OfxPlugin.apiVersion");
_Static_assert(offsetof(OfxPlugin, pluginIdentifier) == 16, "OfxPlugin.pluginIdentifier");
_Static_assert(offsetof(OfxPlugin, pluginVersionMajor) == 24, "OfxPlugin.pluginVersionMajor");
_Static_assert(offsetof(OfxPlugin, pluginVersionMinor) == 28, "OfxPlugin.pluginVersionMinor");
_Static_assert(offsetof(OfxPlugin, setHost) == 32, "OfxPlugin.setHost");
_Static_assert(offsetof(OfxPlugin, mainEntry) == 40, "OfxPlugin.mainEntry");
_Static_assert(sizeof(OfxPointI) == 8 && sizeof(OfxPointD) == 16, "points");
_Static_assert(sizeof(OfxRangeI) == 8 && sizeof(OfxRangeD) == 16, "ranges");
_Static_assert(sizeof(OfxRectI) == 16 && sizeof(OfxRectD) == 32, "rectangles");
/* y2 at 12 and at 24 is the last of four equal-sized coordinates, so the members run x1, y1, x2,
   y2. */
_Static_assert(offsetof(OfxRectI, y2) == 12 && offsetof(OfxRectD, y2) == 24, "rectangle order");
_Static_assert(sizeof(OfxBytes) == 16 && offsetof(OfxBytes, length) == 8, "OfxBytes");
/* A size of 3 for the byte colour rules out any padding after its three channels. */
_Static_assert(sizeof(OfxRGBAColourF) == 16 && sizeof(OfxRGBColourB) == 3, "pixels");

/* Each count is the number of function pointers the suite must hold; OfxMessageSuiteV2, for
   example, needs 3 where V1 needs 1. */
SUITE_SIZE(OfxPropertySuiteV1, 18);
SUITE_SIZE(OfxParameterSuiteV1, 18);
SUITE_SIZE(OfxImageEffectSuiteV1, 13);
SUITE_SIZE(OfxMemorySuiteV1, 2);
SUITE_SIZE(OfxMultiThreadSuiteV1, 9);
SUITE_SIZE(OfxMessageSuiteV1, 1);
SUITE_SIZE(OfxMessageSuiteV2, 3);
SUITE_SIZE(OfxProgressSuiteV1, 3);
SUITE_SIZE(OfxProgressSuiteV2, 3);
SUITE_SIZE(OfxParametricParameterSuiteV1, 7);
SUITE_SIZE(OfxImageEffectOpenGLRenderSuiteV1, 3);
SUITE_SIZE(OfxOpenCLProgramSuiteV1, 1);
SUITE_SIZE(OfxTimeLineSuiteV1, 3);
SUITE_SIZE(OfxFilmLightSuiteV1, 4);

/* Spot checks of member positions where a swap would still compile. */
_Static_assert(offsetof(OfxPropertySuiteV1, propSetPointerN) == 8 * 4, "property N-setters");
/* Offsets are in 8-byte slots, so propGetPointer at 8 * 8 is the ninth member. Two members with
   the same signature can trade places without changing the size or breaking a call site, and only
   these offsets catch that. */
_Static_assert(offsetof(OfxPropertySuiteV1, propGetPointer) == 8 * 8, "property getters");
_Static_assert(offsetof(OfxPropertySuiteV1, propGetInt) == 8 * 11, "propGetInt");
_Static_assert(offsetof(OfxPropertySuiteV1, propGetDimension) == 8 * 17, "propGetDimension");
_Static_assert(offsetof(OfxParameterSuiteV1, paramGetValue) == 8 * 4, "paramGetValue");
_Static_assert(offsetof(OfxParameterSuiteV1, paramSetValue) == 8 * 8, "paramSetValue");
_Static_assert(offsetof(OfxParameterSuiteV1, paramCopy) == 8 * 15, "paramCopy");
_Static_assert(offsetof(OfxParameterSuiteV1, paramEditEnd) == 8 * 17, "paramEditEnd");
_Static_assert(offsetof(OfxImageEffectSuiteV1, clipGetImage) == 8 * 5, "clipGetImage");
_Static_assert(offsetof(OfxImageEffectSuiteV1, abort) == 8 * 8, "abort");
_Static_assert(offsetof(OfxImageEffectSuiteV1, imageMemoryUnlock) == 8 * 12, "imageMemoryUnlock");
_Static_assert(offsetof(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread) == 8 * 3, "isSpawned");
_Static_assert(offsetof(OfxMultiThreadSuiteV1, mutexUnLock) == 8 * 7, "mutexUnLock");
_Static_assert(offsetof(OfxMessageSuiteV2, clearPersistentMessage) == 8 * 2, "clearPersistent");
_Static_assert(offsetof(OfxFilmLightSuiteV1, releaseProcessPropertySet) == 8 * 3, "FilmLight release");

/* Status codes and the spellings that differ from their identifiers. */
_Static_assert(kOfxStatOK == 0 && kOfxStatErrValue == 11 && kOfxStatReplyDefault == 14, "status");
/* The image-effect status codes form their own block from 1000 up, apart from the core codes
   checked above. */
_Static_assert(kOfxStatErrImageFormat == 1000 && kOfxStatGPUOutOfMemory == 1001 &&
                   kOfxStatGPURenderFailed == 1002, "image status");

/* Gives the C++ test a symbol to call; it returns a fixed 1 because every check in this file
   already ran when it compiled. */
int ondrelleAbiLayoutCheckedInC(void) { return 1; }
