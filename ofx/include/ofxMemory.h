#ifndef ONDRELLE_OFX_MEMORY_H
#define ONDRELLE_OFX_MEMORY_H

/* Like the upstream header this one relies on ofxCore.h for OfxStatus; we
   include it so the header stands alone. */
#include "ofxCore.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kOfxMemorySuite "OfxMemorySuite"

typedef struct OfxMemorySuiteV1 {
  OfxStatus (*memoryAlloc)(void *handle, size_t nBytes, void **allocatedData);
  OfxStatus (*memoryFree)(void *allocatedData);
} OfxMemorySuiteV1;

#ifdef __cplusplus
}
#endif

#endif
