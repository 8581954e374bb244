#ifndef ONDRELLE_OFX_NATIVE_CONFIG_H
#define ONDRELLE_OFX_NATIVE_CONFIG_H

/* Names from the colour-management configuration. Only the identifier, the
   basic colourspaces and the names this project uses are declared here. */

#define kOfxConfigIdentifier "ofx-native-v1.5_aces-v1.3_ocio-v2.3"

#define kOfxColourspaceOfxDisplayHdr "ofx_display_hdr"
#define kOfxColourspaceOfxDisplaySdr "ofx_display_sdr"
#define kOfxColourspaceOfxRaw "ofx_raw"
#define kOfxColourspaceOfxSceneLinear "ofx_scene_linear"
#define kOfxColourspaceOfxSceneLog "ofx_scene_log"

#define kOfxColourspaceRaw "Raw"
#define kOfxColourspaceACEScct "ACEScct"
#define kOfxColourspaceArriLogc3Ei800 "arri_logc3_ei800"
#define kOfxColourspaceArriLogc4 "arri_logc4"
#define kOfxColourspaceBmdfilmWidegamutGen5 "bmdfilm_widegamut_gen5"
#define kOfxColourspaceDavinciIntermediateWidegamut "davinci_intermediate_widegamut"
#define kOfxColourspaceLog3g10Redwidegamutrgb "log3g10_redwidegamutrgb"
#define kOfxColourspaceSlog3Sgamut3cine "slog3_sgamut3cine"
#define kOfxColourspaceVlogVgamut "vlog_vgamut"
#define kOfxColourspaceRoleSceneLinear "scene_linear"

#endif
