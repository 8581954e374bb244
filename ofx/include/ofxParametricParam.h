/*
 * Declares parametric parameters, each holding one or more curves that map a position to a value
 * and are edited through control points. A plug-in defines one with kOfxParamTypeParametric, sets
 * the curve count, colours and position range through the properties below, then reads or edits
 * curves at a given time through the suite named kOfxParametricParameterSuite. stdbool.h is pulled
 * in for C because the suite takes bool.
 */
#ifndef ONDRELLE_OFX_PARAMETRIC_PARAM_H
#define ONDRELLE_OFX_PARAMETRIC_PARAM_H

#include "ofxParam.h"

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxParametricParameterSuite "OfxParametricParameterSuite"
#define kOfxParamTypeParametric "OfxParamTypeParametric"

#define kOfxParamPropParametricDimension "OfxParamPropParametricDimension"
#define kOfxParamPropParametricUIColour "OfxParamPropParametricUIColour"
#define kOfxParamPropParametricInteractBackground "OfxParamPropParametricInteractBackground"
/* Two doubles giving the lowest and highest position on the curve axis. */
#define kOfxParamPropParametricRange "OfxParamPropParametricRange"
#define kOfxParamHostPropSupportsParametricAnimation "OfxParamHostPropSupportsParametricAnimation"

typedef struct OfxParametricParameterSuiteV1 {
  /* curveIndex counts from 0 up to the dimension minus one; time picks the curve as animated at
     that moment. */
  OfxStatus (*parametricParamGetValue)(OfxParamHandle param, int curveIndex, OfxTime time, double parametricPosition, double *returnValue);
  OfxStatus (*parametricParamGetNControlPoints)(OfxParamHandle param, int curveIndex, double time, int *returnValue);
  OfxStatus (*parametricParamGetNthControlPoint)(OfxParamHandle param, int curveIndex, double time, int nthCtl, double *key, double *value);
  /* addAnimationKey decides whether the change also sets an animation key at time; nthCtl counts
     control points from 0. */
  OfxStatus (*parametricParamSetNthControlPoint)(OfxParamHandle param, int curveIndex, double time, int nthCtl, double key, double value, bool addAnimationKey);
  OfxStatus (*parametricParamAddControlPoint)(OfxParamHandle param, int curveIndex, double time, double key, double value, bool addAnimationKey);
  OfxStatus (*parametricParamDeleteControlPoint)(OfxParamHandle param, int curveIndex, int nthCtl);
  OfxStatus (*parametricParamDeleteAllControlPoints)(OfxParamHandle param, int curveIndex);
} OfxParametricParameterSuiteV1;

#ifdef __cplusplus
}
#endif

#endif
