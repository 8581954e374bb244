#pragma once

// Argument sets of the actions the host sends.

#include <memory>
#include <string>

#include "OfxHost/Host.h"
#include "PropertySet.h"

namespace ofxhost::detail {

struct HostState;

std::unique_ptr<PropertySet> inArgs();

// Time, field, window, scale (and thumbnail when given): isIdentity and render share them.
void addFrameArgs(PropertySet& args, double time, OfxPointD scale, OfxRectI window, const RenderOptions& o);
// The GPU enable flags and queues this host hands to render actions.
void addGpuArgs(PropertySet& args, const HostOptions& host);
void addThumbnailArg(PropertySet& args, const HostOptions& host, const RenderOptions& o);

}  // namespace ofxhost::detail
