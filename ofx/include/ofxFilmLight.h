#ifndef ONDRELLE_OFX_FILMLIGHT_H
#define ONDRELLE_OFX_FILMLIGHT_H

/* Extensions offered by FilmLight hosts. A plug-in fetches the suite as an
   optional suite: other hosts return NULL. */

#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxFilmLightSuite "OfxFilmLightSuite"

/* Only the first and the fourth functions are documented to us: the first
   hands out the process property set, the fourth releases it. The two in
   between keep the table layout and must not be called. */
typedef struct OfxFilmLightSuiteV1 {
  OfxStatus (*getProcessPropertySet)(OfxPropertySetHandle *processProps);
  OfxStatus (*reserved1)(void);
  OfxStatus (*reserved2)(void);
  OfxStatus (*releaseProcessPropertySet)(OfxPropertySetHandle *processProps);
} OfxFilmLightSuiteV1;

/* String on the process property set; "ws" on a workstation. */
#define kFilmLightPropThisProcessRole "FilmLightThisProcessRole"
#define kFilmLightProcessRoleWorkstation "ws"

/* Plug-in level action. inArgs: AllocatedVRAM, CUDADevice, MetalDevice. */
#define kFilmLightActionSetAllocatedVRAM "uk.ltd.filmlight.ActionSetAllocatedVRAM"
/* Instance action. inArgs: time, render scale, render window, GPU enable flags,
   draft and thumbnail flags. outArgs: VRAMRequired. */
#define kFilmLightActionGetVRAMRequirements "uk.ltd.filmlight.GetVRAMRequirements"

/* double: the memory the host allows for the device, in bytes */
#define kFilmLightPropAllocatedVRAM "uk.ltd.filmlight.AllocatedVRAM"
/* int: CUDA device ordinal */
#define kFilmLightPropCUDADevice "uk.ltd.filmlight.CUDADevice"
/* pointer: Metal device */
#define kFilmLightPropMetalDevice "uk.ltd.filmlight.MetalDevice"
/* double x2: required and wished-for amounts, in bytes */
#define kFilmLightPropVRAMRequired "uk.ltd.filmlight.VRAMRequired"
/* int on the effect descriptor: the plug-in answers GetVRAMRequirements */
#define kFilmLightPropGetVRAMRequirementsSupported "uk.ltd.filmlight.GetVRAMRequirementsSupported"
/* int on push-button descriptors: 1 = run the press on the host's main thread */
#define kFilmLightParamPropMainThreadAction "uk.ltd.filmlight:OfxParamPropMainThreadAction"

#ifdef __cplusplus
}
#endif

#endif
