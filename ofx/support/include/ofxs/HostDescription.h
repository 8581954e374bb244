#pragma once
#include <string>
#include <vector>

#include "ofxs/Enums.h"
#include "ofxs/PropertySet.h"

namespace OFX {

// What the host said about itself, read once at load. Properties a host does not know keep
// the defaults below (those of an OpenFX 1.0 host).
struct ImageEffectHostDescription {
    std::string hostName;
    std::string hostLabel;
    std::string versionLabel;
    std::vector<int> version;
    int apiVersionMajor = 1;
    int apiVersionMinor = 0;
    bool hostIsBackground = false;
    bool supportsOverlays = false;
    bool supportsMultiResolution = false;
    bool supportsTiles = false;
    bool temporalClipAccess = false;
    bool supportsMultipleClipDepths = false;
    bool supportsMultipleClipPARs = false;
    bool supportsSetableFrameRate = false;
    bool supportsSetableFielding = false;
    bool supportsStringAnimation = false;
    bool supportsChoiceAnimation = false;
    bool supportsBooleanAnimation = false;
    bool supportsCustomAnimation = false;
    bool supportsStrChoice = false;
    bool supportsStrChoiceAnimation = false;
    bool supportsRenderQualityDraft = false;
    int maxParameters = -1;
    int maxPages = 0;
    int pageRowCount = 0;
    int pageColumnCount = 0;
    std::vector<ContextEnum> supportedContexts;
    std::vector<PixelComponentEnum> supportedComponents;
    std::vector<BitDepthEnum> supportedPixelDepths;
    // "false", "true" or "needed", as the host states them.
    std::string cudaRenderSupported = "false";
    std::string cudaStreamSupported = "false";
    std::string openCLRenderSupported = "false";
    std::string metalRenderSupported = "false";
    std::string colourManagementStyle;

    bool supportsContext(ContextEnum) const;
    bool supportsPixelDepth(BitDepthEnum) const;
};

// The description of the host that loaded the plug-in (defaults before the load action).
const ImageEffectHostDescription* getImageEffectHostDescription();

namespace Private {
ImageEffectHostDescription readHostDescription(const PropertySet& hostProperties);
void setHostDescription(const ImageEffectHostDescription&);
}  // namespace Private

}  // namespace OFX
