/*
 * Declares the factories that build the property set for each kind of OFX object a plug-in can
 * reach: the host, the FilmLight process set, effect, clip and parameter descriptors, their
 * instances, and fetched images. Each instance-level set, and the per-context descriptor, is built
 * from a descriptor set passed in, so that descriptor must exist first.
 */
#pragma once

// The properties this host knows on each kind of object. A plug-in may touch
// only these; a host built with HostOptions::minimal knows only the core ones.

#include <memory>
#include <string>

#include "OfxHost/Host.h"
#include "ParamKinds.h"
#include "PropertySet.h"

namespace ofxhost::detail {

std::unique_ptr<PropertySet> makeHostProperties(const HostOptions& options);
std::unique_ptr<PropertySet> makeFilmLightProcessProperties(const HostOptions& options);
std::unique_ptr<PropertySet> makeEffectDescriptorProperties(const HostOptions& options, const std::string& bundlePath);
// Takes the effect-wide descriptor plus one context name and yields that context's descriptor set.
std::unique_ptr<PropertySet> makeContextDescriptorProperties(const PropertySet& descriptor, const std::string& context);
std::unique_ptr<PropertySet> makeInstanceProperties(const PropertySet& descriptor, const HostOptions& options,
                                                    const std::string& context);
std::unique_ptr<PropertySet> makeClipDescriptorProperties(const HostOptions& options, const std::string& name);
std::unique_ptr<PropertySet> makeClipInstanceProperties(const PropertySet& descriptor, const HostOptions& options);
std::unique_ptr<PropertySet> makeParamDescriptorProperties(const ParamKind& kind, const std::string& name,
                                                           const HostOptions& options);
std::unique_ptr<PropertySet> makeParamInstanceProperties(const PropertySet& descriptor);
// Called per fetched image; uniqueId and renderScale come from the caller, not from the image.
std::unique_ptr<PropertySet> makeImageProperties(const Image& image, OfxPointD renderScale,
                                                 const std::string& uniqueId);

}  // namespace ofxhost::detail
