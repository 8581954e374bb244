#pragma once
// The OpenFX C declarations the support layer is written against, in one place.
#include <ofxCore.h>
#include <ofxProperty.h>
#include <ofxParam.h>
#include <ofxImageEffect.h>
#include <ofxMemory.h>
#include <ofxMultiThread.h>
#include <ofxMessage.h>
#include <ofxGPURender.h>
#include <ofxColour.h>
#include <ofxFilmLight.h>
