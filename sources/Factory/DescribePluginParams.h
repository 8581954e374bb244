#pragma once
// The clips and plug-in-level parameters, described in the order the host lists them.

#include <ofxs/Support.h>

namespace Vexa {

void describeClips(OFX::ImageEffectDescriptor& descriptor);
// The page the plug-in-level parameters and the module groups go to; the look presets fill it
// first once they are part of the plug-in.
OFX::PageParamDescriptor& describeMainPage(OFX::ImageEffectDescriptor& descriptor);
// Secret values hosts keep with each instance; renders do not read them.
void describeRenderContextGroup(OFX::ImageEffectDescriptor& descriptor);
// "group_transfos", after a column skip on the page.
OFX::GroupParamDescriptor& describeTransformsGroup(OFX::ImageEffectDescriptor& descriptor,
                                                   OFX::PageParamDescriptor& page);
// The three global switches, each followed by a row skip.
void describeGlobalSwitches(OFX::ImageEffectDescriptor& descriptor, OFX::GroupParamDescriptor& group,
                            OFX::PageParamDescriptor& page);
void describeUserLogButton(OFX::ImageEffectDescriptor& descriptor, OFX::PageParamDescriptor& page);

} // namespace Vexa
