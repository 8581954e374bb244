/* A small image effect written against the raw C API, so that the host's
   load, describe, instance, parameter and render paths can be exercised
   without the C++ support layer. It reports what it sees through the
   message suite ("Log" messages) so the tests can read it back. */

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "ofxFilmLight.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProperty.h"

/* Exports the three entry points so the host can find them even when symbols are hidden by
   default. */
#define EXPORT __attribute__((visibility("default")))

/* Set once, gHost by setHost and the suites by onLoad; every later action uses them without
   checks. */
static OfxHost *gHost;
static const OfxPropertySuiteV1 *gProp;
static const OfxParameterSuiteV1 *gParam;
static const OfxImageEffectSuiteV1 *gEffect;
static const OfxMessageSuiteV1 *gMessage;
/* Nonzero when the host offered the optional suite; gRole holds the process role it reported, cut
   to 31 characters. */
static int gFilmLight;
static char gRole[32];

static void setHost(OfxHost *host) { gHost = host; }

/* Logs with an empty id, and the format must take exactly two string arguments. */
static void logf2(const void *handle, const char *format, const char *a, const char *b) {
  gMessage->message((void *)handle, kOfxMessageLog, "", format, a, b);
}

static OfxStatus onLoad(void) {
  gProp = gHost->fetchSuite(gHost->host, kOfxPropertySuite, 1);
  gParam = gHost->fetchSuite(gHost->host, kOfxParameterSuite, 1);
  gEffect = gHost->fetchSuite(gHost->host, kOfxImageEffectSuite, 1);
  gMessage = gHost->fetchSuite(gHost->host, kOfxMessageSuite, 1);
  /* Missing any of the four required suites fails the load with kOfxStatErrMissingHostFeature. */
  if (!gProp || !gParam || !gEffect || !gMessage) return kOfxStatErrMissingHostFeature;
  const OfxFilmLightSuiteV1 *fl = gHost->fetchSuite(gHost->host, kOfxFilmLightSuite, 1);
  gFilmLight = fl != NULL;
  /* Cleared on each load so that a host without the optional suite logs an empty role. */
  gRole[0] = '\0';
  if (fl) {
    OfxPropertySetHandle process = NULL;
    if (fl->getProcessPropertySet(&process) == kOfxStatOK) {
      char *role = NULL;
      if (gProp->propGetString(process, kFilmLightPropThisProcessRole, 0, &role) == kOfxStatOK)
        snprintf(gRole, sizeof gRole, "%s", role);
      fl->releaseProcessPropertySet(&process);
    }
  }
  /* The load log tells tests whether the optional suite and a role were seen. */
  gMessage->message(NULL, kOfxMessageLog, "load", "filmlight=%d role=%s", gFilmLight, gRole);
  return kOfxStatOK;
}

static OfxStatus describe(OfxImageEffectHandle effect) {
  OfxPropertySetHandle props;
  gEffect->getPropertySet(effect, &props);
  gProp->propSetString(props, kOfxPropLabel, 0, "Raw Test Effect");
  gProp->propSetString(props, kOfxImageEffectPropSupportedContexts, 0, kOfxImageEffectContextFilter);
  gProp->propSetString(props, kOfxImageEffectPropSupportedContexts, 1, kOfxImageEffectContextGeneral);
  gProp->propSetString(props, kOfxImageEffectPropSupportedPixelDepths, 0, kOfxBitDepthFloat);
  /* Optional on other hosts: a refusal is fine. */
  gProp->propSetString(props, kOfxImageEffectPropCudaRenderSupported, 0, "true");
  gProp->propSetInt(props, kFilmLightPropGetVRAMRequirementsSupported, 0, 1);
  return kOfxStatOK;
}

static OfxPropertySetHandle define(OfxParamSetHandle set, const char *type, const char *name) {
  OfxPropertySetHandle props = NULL;
  if (gParam->paramDefine(set, type, name, &props) != kOfxStatOK) return NULL;
  return props;
}

/* Defines the source and output clips and parameters of many types, with values tests can read
   back: gain 1 in [0, 4], count 3, mode index 1 ("Hard"), look "cold", tint (1, 0.5, 0.25, 1) and
   note "hello". */
static OfxStatus describeInContext(OfxImageEffectHandle effect) {
  OfxPropertySetHandle clip;
  gEffect->clipDefine(effect, kOfxImageEffectSimpleSourceClipName, &clip);
  gProp->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);
  gEffect->clipDefine(effect, kOfxImageEffectOutputClipName, &clip);
  gProp->propSetString(clip, kOfxImageEffectPropSupportedComponents, 0, kOfxImageComponentRGBA);

  OfxParamSetHandle set;
  gEffect->getParamSet(effect, &set);
  OfxPropertySetHandle p = define(set, kOfxParamTypeDouble, "gain");
  gProp->propSetDouble(p, kOfxParamPropDefault, 0, 1.0);
  gProp->propSetDouble(p, kOfxParamPropMin, 0, 0.0);
  gProp->propSetDouble(p, kOfxParamPropMax, 0, 4.0);
  gProp->propSetString(p, kOfxPropLabel, 0, "Gain");
  p = define(set, kOfxParamTypeInteger, "count");
  gProp->propSetInt(p, kOfxParamPropDefault, 0, 3);
  p = define(set, kOfxParamTypeBoolean, "bypass");
  gProp->propSetInt(p, kOfxParamPropDefault, 0, 0);
  p = define(set, kOfxParamTypeChoice, "mode");
  gProp->propSetString(p, kOfxParamPropChoiceOption, 0, "Soft");
  gProp->propSetString(p, kOfxParamPropChoiceOption, 1, "Hard");
  gProp->propSetInt(p, kOfxParamPropDefault, 0, 1);
  p = define(set, kOfxParamTypeStrChoice, "look");
  /* Only this definition is checked, so the option and enum lists are not set on a null handle
     when the host refuses the type. */
  if (p) {
    const char *options[] = {"Warm look", "Cold look"};
    const char *enums[] = {"warm", "cold"};
    gProp->propSetStringN(p, kOfxParamPropChoiceOption, 2, options);
    gProp->propSetStringN(p, kOfxParamPropChoiceEnum, 2, enums);
    gProp->propSetString(p, kOfxParamPropDefault, 0, "cold");
  }
  p = define(set, kOfxParamTypeRGBA, "tint");
  const double tint[] = {1.0, 0.5, 0.25, 1.0};
  gProp->propSetDoubleN(p, kOfxParamPropDefault, 4, tint);
  define(set, kOfxParamTypeDouble2D, "offset");
  define(set, kOfxParamTypeInteger3D, "cells");
  p = define(set, kOfxParamTypeString, "note");
  gProp->propSetString(p, kOfxParamPropDefault, 0, "hello");
  p = define(set, kOfxParamTypePushButton, "apply");
  /* Asks for main-thread handling of the button only when the optional suite is present. */
  if (gFilmLight) gProp->propSetInt(p, kFilmLightParamPropMainThreadAction, 0, 1);
  define(set, kOfxParamTypeGroup, "group");
  p = define(set, kOfxParamTypePage, "page");
  /* The page lists gain and then a skip-row marker. */
  gProp->propSetString(p, kOfxParamPropPageChild, 0, "gain");
  gProp->propSetString(p, kOfxParamPropPageChild, 1, kOfxParamPageSkipRow);
  define(set, kOfxParamTypeInteger, "echo");
  /* While set, a render holds its images until the host clears it (from another thread). */
  p = define(set, kOfxParamTypeBoolean, "hold");
  gProp->propSetInt(p, kOfxParamPropDefault, 0, 0);
  return kOfxStatOK;
}

/* Looks the parameter up by name on every call and ignores the lookup status. */
static OfxParamHandle param(OfxImageEffectHandle effect, const char *name) {
  OfxParamSetHandle set;
  OfxParamHandle p = NULL;
  gEffect->getParamSet(effect, &set);
  gParam->paramGetHandle(set, name, &p, NULL);
  return p;
}

/* "apply" writes the gain inside an edit block; "echo" answers every change of
   itself with another one, as a badly behaved plug-in might. Every change is logged. */
static OfxStatus instanceChanged(OfxImageEffectHandle effect, OfxPropertySetHandle in) {
  char *name = NULL, *reason = NULL;
  gProp->propGetString(in, kOfxPropName, 0, &name);
  gProp->propGetString(in, kOfxPropChangeReason, 0, &reason);
  logf2(effect, "changed %s %s", name, reason);
  if (strcmp(name, "apply") == 0) {
    OfxParamSetHandle set;
    gEffect->getParamSet(effect, &set);
    gParam->paramEditBegin(set, "apply");
    gParam->paramSetValue(param(effect, "gain"), 0.25);
    gParam->paramEditEnd(set);
  }
  if (strcmp(name, "echo") == 0) {
    int echo = 0;
    gParam->paramGetValue(param(effect, "echo"), &echo);
    /* The write raises echo by one; if the host reports it as another change, this action runs
       again for echo. */
    gParam->paramSetValue(param(effect, "echo"), echo + 1);
  }
  return kOfxStatOK;
}

/* Only a set bypass at the asked time makes the effect an identity of the source clip;
   kOfxStatReplyDefault tells the host to render normally. */
static OfxStatus isIdentity(OfxImageEffectHandle effect, OfxPropertySetHandle in, OfxPropertySetHandle out) {
  double time = 0;
  int bypass = 0;
  gProp->propGetDouble(in, kOfxPropTime, 0, &time);
  gParam->paramGetValueAtTime(param(effect, "bypass"), time, &bypass);
  if (!bypass) return kOfxStatReplyDefault;
  gProp->propSetString(out, kOfxPropName, 0, kOfxImageEffectSimpleSourceClipName);
  return kOfxStatOK;
}

/* Bounds are x1, y1, x2, y2 with x2 and y2 excluded, and each pixel is four floats, 16 bytes; with
   bounds from (0, 0) and rowBytes 160, pixel (5, 2) lies 2*160 + 5*16 = 400 bytes in. Outside the
   bounds it returns null. */
static void *imagePixel(OfxPropertySetHandle img, int x, int y) {
  void *data = NULL;
  int b[4], rowBytes = 0;
  gProp->propGetPointer(img, kOfxImagePropData, 0, &data);
  gProp->propGetIntN(img, kOfxImagePropBounds, 4, b);
  gProp->propGetInt(img, kOfxImagePropRowBytes, 0, &rowBytes);
  if (x < b[0] || x >= b[2] || y < b[1] || y >= b[3]) return NULL;
  return (char *)data + (ptrdiff_t)(y - b[1]) * rowBytes + (ptrdiff_t)(x - b[0]) * 16;
}

/* Output = Source * gain inside the render window. Logs the GPU arguments. */
static OfxStatus render(OfxImageEffectHandle effect, OfxPropertySetHandle in) {
  double time = 0, scale[2] = {0, 0}, gain = 1;
  int window[4], cuda = -1;
  void *stream = NULL;
  /* The starting values "absent" and cuda -1 are logged as they are when the host's get does not
     write them. */
  char *noSpatial = "absent";
  gProp->propGetDouble(in, kOfxPropTime, 0, &time);
  gProp->propGetDoubleN(in, kOfxImageEffectPropRenderScale, 2, scale);
  gProp->propGetIntN(in, kOfxImageEffectPropRenderWindow, 4, window);
  gProp->propGetInt(in, kOfxImageEffectPropCudaEnabled, 0, &cuda);
  gProp->propGetPointer(in, kOfxImageEffectPropCudaStream, 0, &stream);
  gProp->propGetString(in, kOfxImageEffectPropNoSpatialAwareness, 0, &noSpatial);
  gMessage->message(effect, kOfxMessageLog, "render", "time=%g scale=%g,%g cuda=%d stream=%p nsa=%s", time,
                    scale[0], scale[1], cuda, stream, noSpatial);
  /* The gain is read at the render time, so an animated gain is followed. */
  gParam->paramGetValueAtTime(param(effect, "gain"), time, &gain);

  OfxImageClipHandle srcClip, dstClip;
  OfxPropertySetHandle src = NULL, dst = NULL;
  gEffect->clipGetHandle(effect, kOfxImageEffectSimpleSourceClipName, &srcClip, NULL);
  gEffect->clipGetHandle(effect, kOfxImageEffectOutputClipName, &dstClip, NULL);
  /* The output image is taken first, and if the source fails the output is released before
     returning, so no image stays held. */
  if (gEffect->clipGetImage(dstClip, time, NULL, &dst) != kOfxStatOK) return kOfxStatFailed;
  if (gEffect->clipGetImage(srcClip, time, NULL, &src) != kOfxStatOK) {
    gEffect->clipReleaseImage(dst);
    return kOfxStatFailed;
  }
  int hold = 0;
  gParam->paramGetValue(param(effect, "hold"), &hold);
  if (hold) {
    gMessage->message(effect, kOfxMessageLog, "hold", "holding images");
    /* Polls hold once a millisecond, at most 10000 times (about ten seconds), and stops as soon as
       it reads 0, so a test can clear it from another thread while the images are held. */
    for (int waited = 0; hold && waited < 10000; ++waited) {
      const struct timespec millisecond = {0, 1000000};
      nanosleep(&millisecond, NULL);
      gParam->paramGetValue(param(effect, "hold"), &hold);
    }
  }
  int rowBytes = 0, b[4];
  gProp->propGetInt(dst, kOfxImagePropRowBytes, 0, &rowBytes);
  gProp->propGetIntN(dst, kOfxImagePropBounds, 4, b);
  OfxStatus status = kOfxStatOK;
  /* Only rows without padding are handled, so a 10-pixel-wide output needs rowBytes 160; both
     images are still released on this path. */
  if (rowBytes != 16 * (b[2] - b[0])) {
    status = kOfxStatErrImageFormat; /* only packed rows are handled */
  } else {
    for (int y = window[1]; y < window[3]; ++y)
      for (int x = window[0]; x < window[2]; ++x) {
        const float *s = imagePixel(src, x, y);
        float *d = imagePixel(dst, x, y);
        /* Window pixels outside the output are skipped, and where the source has no pixel the
           output gets zeros. */
        if (!d) continue;
        for (int c = 0; c < 4; ++c) d[c] = s ? (float)(s[c] * gain) : 0.0f;
      }
  }
  gEffect->clipReleaseImage(src);
  gEffect->clipReleaseImage(dst);
  return status;
}

static OfxStatus vramRequirements(OfxPropertySetHandle in, OfxPropertySetHandle out) {
  int w[4];
  gProp->propGetIntN(in, kOfxImageEffectPropRenderWindow, 4, w);
  /* Four floats per pixel over the window: a 100 by 50 window gives 80000 bytes, and index 1 asks
     for twice that. */
  const double bytes = 16.0 * (w[2] - w[0]) * (w[3] - w[1]);
  gProp->propSetDouble(out, kFilmLightPropVRAMRequired, 0, bytes);
  gProp->propSetDouble(out, kFilmLightPropVRAMRequired, 1, 2 * bytes);
  return kOfxStatOK;
}

static OfxStatus setAllocatedVRAM(OfxPropertySetHandle in) {
  double amount = 0;
  int device = -1;
  gProp->propGetDouble(in, kFilmLightPropAllocatedVRAM, 0, &amount);
  gProp->propGetInt(in, kFilmLightPropCUDADevice, 0, &device);
  /* Logged with a null handle since this action gets no effect. */
  gMessage->message(NULL, kOfxMessageLog, "vram", "allocated=%g device=%d", amount, device);
  return kOfxStatOK;
}

/* Actions are matched by name, and any other action gets kOfxStatReplyDefault so the host applies
   its default. */
static OfxStatus mainEntry(const char *action, const void *handle, OfxPropertySetHandle in, OfxPropertySetHandle out) {
  OfxImageEffectHandle effect = (OfxImageEffectHandle)handle;
  if (strcmp(action, kOfxActionLoad) == 0) return onLoad();
  if (strcmp(action, kOfxActionDescribe) == 0) return describe(effect);
  if (strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) return describeInContext(effect);
  if (strcmp(action, kOfxActionInstanceChanged) == 0) return instanceChanged(effect, in);
  if (strcmp(action, kOfxImageEffectActionIsIdentity) == 0) return isIdentity(effect, in, out);
  if (strcmp(action, kOfxImageEffectActionRender) == 0) return render(effect, in);
  if (strcmp(action, kFilmLightActionGetVRAMRequirements) == 0) return vramRequirements(in, out);
  if (strcmp(action, kFilmLightActionSetAllocatedVRAM) == 0) return setAllocatedVRAM(in);
  if (strcmp(action, kOfxActionUnload) == 0) return kOfxStatOK;
  return kOfxStatReplyDefault;
}

/* API name and version, plug-in id, version 1.0, then the host setter and main entry; the foreign
   record reuses both functions. */
static OfxPlugin gPlugin = {kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion, "org.ondrelle.test.raw", 1, 0,
                            setHost, mainEntry};
/* A record of another API that the host must skip. */
static OfxPlugin gForeign = {"SomeOtherPluginAPI", 1, "org.ondrelle.test.foreign", 1, 0, setHost, mainEntry};

/* Refuses a host that hands over nothing usable, which makes the host skip the binary. */
EXPORT OfxStatus OfxSetHost(const OfxHost *host) {
  /* The host pointer is only checked here, not stored; each plug-in gets it through setHost. */
  return host != NULL && host->host != NULL && host->fetchSuite != NULL ? kOfxStatOK : kOfxStatFailed;
}
EXPORT int OfxGetNumberOfPlugins(void) { return 2; }
/* Indices other than 0 and 1 give null. */
EXPORT OfxPlugin *OfxGetPlugin(int nth) { return nth == 0 ? &gPlugin : nth == 1 ? &gForeign : NULL; }
