/*
 * Declares the names for GPU rendering: per-API supported and enabled properties for OpenGL, CUDA,
 * Metal and OpenCL, the GPU status codes, the OpenGL context actions, and two optional suites, one
 * loading clip images as textures and one compiling OpenCL programs.
 */
#ifndef ONDRELLE_OFX_GPU_RENDER_H
#define ONDRELLE_OFX_GPU_RENDER_H

#include "ofxImageEffect.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef kOfxBitDepthHalf
#define kOfxBitDepthHalf "OfxBitDepthHalf"
#endif

/* Each GL code shares its number with the GPU code beside it, so 1001 and 1002 can each appear
   only once as a case label in a switch on status. */
#define kOfxStatGPUOutOfMemory ((int)1001)
#define kOfxStatGLOutOfMemory ((int)1001)
#define kOfxStatGPURenderFailed ((int)1002)
#define kOfxStatGLRenderFailed ((int)1002)

#define kOfxActionOpenGLContextAttached "OfxActionOpenGLContextAttached"
/* The value really begins with "k". */
#define kOfxActionOpenGLContextDetached "kOfxActionOpenGLContextDetached"

/* OpenGL */
#define kOfxImageEffectPropOpenGLRenderSupported "OfxImageEffectPropOpenGLRenderSupported"
#define kOfxOpenGLPropPixelDepth "OfxOpenGLPropPixelDepth"
#define kOfxImageEffectPropOpenGLEnabled "OfxImageEffectPropOpenGLEnabled"
#define kOfxImageEffectPropOpenGLTextureIndex "OfxImageEffectPropOpenGLTextureIndex"
#define kOfxImageEffectPropOpenGLTextureTarget "OfxImageEffectPropOpenGLTextureTarget"

/* CPU, CUDA, Metal and OpenCL; "Supported" values are "false", "true" and,
   from a plug-in, "needed". */
#define kOfxImageEffectPropCPURenderSupported "OfxImageEffectPropCPURenderSupported"
#define kOfxImageEffectPropCudaRenderSupported "OfxImageEffectPropCudaRenderSupported"
#define kOfxImageEffectPropCudaEnabled "OfxImageEffectPropCudaEnabled"
#define kOfxImageEffectPropCudaStreamSupported "OfxImageEffectPropCudaStreamSupported"
#define kOfxImageEffectPropCudaStream "OfxImageEffectPropCudaStream"
#define kOfxImageEffectPropMetalRenderSupported "OfxImageEffectPropMetalRenderSupported"
#define kOfxImageEffectPropMetalEnabled "OfxImageEffectPropMetalEnabled"
#define kOfxImageEffectPropMetalCommandQueue "OfxImageEffectPropMetalCommandQueue"
/* RenderSupported is the Buffers mode, Supported the Images mode. */
#define kOfxImageEffectPropOpenCLRenderSupported "OfxImageEffectPropOpenCLRenderSupported"
#define kOfxImageEffectPropOpenCLSupported "OfxImageEffectPropOpenCLSupported"
#define kOfxImageEffectPropOpenCLEnabled "OfxImageEffectPropOpenCLEnabled"
#define kOfxImageEffectPropOpenCLCommandQueue "OfxImageEffectPropOpenCLCommandQueue"
#define kOfxImageEffectPropOpenCLImage "OfxImageEffectPropOpenCLImage"

/* Suite name for fetchSuite; like any suite it may be absent, leaving a null table. */
#define kOfxOpenGLRenderSuite "OfxImageEffectOpenGLRenderSuite"

typedef struct OfxImageEffectOpenGLRenderSuiteV1 {
  /* textureHandle receives a property set describing the loaded texture, to be handed back to
     clipFreeTexture. */
  OfxStatus (*clipLoadTexture)(OfxImageClipHandle clip, OfxTime time, const char *format, const OfxRectD *region, OfxPropertySetHandle *textureHandle);
  OfxStatus (*clipFreeTexture)(OfxPropertySetHandle textureHandle);
  OfxStatus (*flushResources)(void);
} OfxImageEffectOpenGLRenderSuiteV1;

#define kOfxOpenCLProgramSuite "OfxOpenCLProgramSuite"

/* pResult is an untyped pointer, so this header needs no OpenCL include. */
typedef struct OfxOpenCLProgramSuiteV1 {
  /* pResult receives a cl_program. */
  OfxStatus (*compileProgram)(const char *pszProgramSource, int fOptional, void *pResult);
} OfxOpenCLProgramSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
