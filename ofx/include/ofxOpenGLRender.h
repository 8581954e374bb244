#ifndef ONDRELLE_OFX_OPENGL_RENDER_H
#define ONDRELLE_OFX_OPENGL_RENDER_H
/* The OpenGL declarations live in ofxGPURender.h; this name stays for old includes. */
#include "ofxGPURender.h"
#endif
