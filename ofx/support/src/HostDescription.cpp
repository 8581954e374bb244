/*
 * Reads the host's property set into a plain description struct and fills in a default for each
 * property the host does not answer. The result is kept in one global copy that the rest of the
 * library reads. readHostDescription builds the value, setHostDescription stores it, and
 * getImageEffectHostDescription hands out a pointer to the stored copy. Any read made before the
 * store therefore sees default-constructed values. The supports queries search the lists read from
 * the host linearly.
 */
#include "ofxs/HostDescription.h"

#include <algorithm>

namespace OFX {
namespace {

// This is the single stored description; it is replaced only by setHostDescription.
ImageEffectHostDescription gDescription;

// Optional multi-valued properties: an empty list when the host does not answer.
template <class Enum>
std::vector<Enum> readList(const PropertySet& props, const char* name, Enum (*convert)(const std::string&)) {
    // Every element goes through convert, so unrecognised host strings become None or Custom
    // entries rather than being dropped.
    std::vector<Enum> out;
    try {
        for (const std::string& s : props.propGetStringN(name)) out.push_back(convert(s));
    } catch (const std::exception&) {
        // A failure part-way through discards the elements already converted, so the caller gets
        // either the whole list or an empty one.
        out.clear();
    }
    return out;
}

}  // namespace

// Performs a linear search of the list read from the host; if the host gave no list, the result is
// false.
bool ImageEffectHostDescription::supportsContext(ContextEnum c) const {
    return std::find(supportedContexts.begin(), supportedContexts.end(), c) != supportedContexts.end();
}

bool ImageEffectHostDescription::supportsPixelDepth(BitDepthEnum d) const {
    return std::find(supportedPixelDepths.begin(), supportedPixelDepths.end(), d) != supportedPixelDepths.end();
}

// Returns the address of the global itself. Reads made after setHostDescription see the new values
// through the same pointer.
const ImageEffectHostDescription* getImageEffectHostDescription() { return &gDescription; }

namespace Private {

ImageEffectHostDescription readHostDescription(const PropertySet& p) {
    ImageEffectHostDescription d;
    d.hostName = p.propGetStringOr(kOfxPropName, "");
    // The label defaults to the name read just above, so these two reads must stay in this order.
    d.hostLabel = p.propGetStringOr(kOfxPropLabel, d.hostName);
    d.versionLabel = p.propGetStringOr(kOfxPropVersionLabel, "");
    // The version is multi-valued. If the host does not answer, d.version keeps its default and
    // the exception is dropped.
    try {
        d.version = p.propGetIntN(kOfxPropVersion);
    } catch (const std::exception&) {
    }
    // Major and minor come from indices 0 and 1 of the same property. When it is unanswered they
    // default to 1 and 0, giving version 1.0.
    d.apiVersionMajor = p.propGetIntOr(kOfxPropAPIVersion, 1, 0);
    d.apiVersionMinor = p.propGetIntOr(kOfxPropAPIVersion, 0, 1);
    // Each integer flag becomes a bool: any non-zero value means true, and a missing property
    // means false.
    d.hostIsBackground = p.propGetIntOr(kOfxImageEffectHostPropIsBackground, 0) != 0;
    d.supportsOverlays = p.propGetIntOr(kOfxImageEffectPropSupportsOverlays, 0) != 0;
    d.supportsMultiResolution = p.propGetIntOr(kOfxImageEffectPropSupportsMultiResolution, 0) != 0;
    d.supportsTiles = p.propGetIntOr(kOfxImageEffectPropSupportsTiles, 0) != 0;
    d.temporalClipAccess = p.propGetIntOr(kOfxImageEffectPropTemporalClipAccess, 0) != 0;
    d.supportsMultipleClipDepths = p.propGetIntOr(kOfxImageEffectPropSupportsMultipleClipDepths, 0) != 0;
    d.supportsMultipleClipPARs = p.propGetIntOr(kOfxImageEffectPropSupportsMultipleClipPARs, 0) != 0;
    d.supportsSetableFrameRate = p.propGetIntOr(kOfxImageEffectPropSetableFrameRate, 0) != 0;
    d.supportsSetableFielding = p.propGetIntOr(kOfxImageEffectPropSetableFielding, 0) != 0;
    d.supportsStringAnimation = p.propGetIntOr(kOfxParamHostPropSupportsStringAnimation, 0) != 0;
    d.supportsChoiceAnimation = p.propGetIntOr(kOfxParamHostPropSupportsChoiceAnimation, 0) != 0;
    d.supportsBooleanAnimation = p.propGetIntOr(kOfxParamHostPropSupportsBooleanAnimation, 0) != 0;
    d.supportsCustomAnimation = p.propGetIntOr(kOfxParamHostPropSupportsCustomAnimation, 0) != 0;
    d.supportsStrChoice = p.propGetIntOr(kOfxParamHostPropSupportsStrChoice, 0) != 0;
    d.supportsStrChoiceAnimation = p.propGetIntOr(kOfxParamHostPropSupportsStrChoiceAnimation, 0) != 0;
    d.supportsRenderQualityDraft = p.propGetIntOr(kOfxImageEffectPropRenderQualityDraft, 0) != 0;
    // Defaults to -1, unlike the page count, which defaults to 0.
    d.maxParameters = p.propGetIntOr(kOfxParamHostPropMaxParameters, -1);
    d.maxPages = p.propGetIntOr(kOfxParamHostPropMaxPages, 0);
    // Rows come from index 0 and columns from index 1 of one two-valued property.
    d.pageRowCount = p.propGetIntOr(kOfxParamHostPropPageRowColumnCount, 0, 0);
    d.pageColumnCount = p.propGetIntOr(kOfxParamHostPropPageRowColumnCount, 0, 1);
    d.supportedContexts = readList(p, kOfxImageEffectPropSupportedContexts, &contextFromString);
    d.supportedComponents = readList(p, kOfxImageEffectPropSupportedComponents, &pixelComponentsFromString);
    d.supportedPixelDepths = readList(p, kOfxImageEffectPropSupportedPixelDepths, &bitDepthFromString);
    // GPU support is kept as the host's string, defaulting to "false", and is not converted to a
    // bool.
    d.cudaRenderSupported = p.propGetStringOr(kOfxImageEffectPropCudaRenderSupported, "false");
    d.cudaStreamSupported = p.propGetStringOr(kOfxImageEffectPropCudaStreamSupported, "false");
    d.openCLRenderSupported = p.propGetStringOr(kOfxImageEffectPropOpenCLRenderSupported, "false");
    d.metalRenderSupported = p.propGetStringOr(kOfxImageEffectPropMetalRenderSupported, "false");
    d.colourManagementStyle = p.propGetStringOr(kOfxImageEffectPropColourManagementStyle, "");
    return d;
}

// Copies the whole struct into the global.
void setHostDescription(const ImageEffectHostDescription& d) { gDescription = d; }

}  // namespace Private
}  // namespace OFX
