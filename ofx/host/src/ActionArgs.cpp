/*
 * Builds the property sets handed to actions: inArgs makes an empty set, and the add functions
 * define host-only entries on it from the frame request, the render options and the host options.
 */
#include "ActionArgs.h"

#include "ofxGPURender.h"
#include "ofxImageEffect.h"

namespace ofxhost::detail {

std::unique_ptr<PropertySet> inArgs() { return std::make_unique<PropertySet>("inArgs"); }

void addThumbnailArg(PropertySet& args, const HostOptions& host, const RenderOptions& o) {
  // Absent unless the caller set it, and never given by a minimal host, which knows no optional
  // properties.
  if (o.thumbnail && !host.minimal)
    args.defString(kOfxImageEffectPropThumbnailRender, {*o.thumbnail ? "true" : "false"}, Access::HostOnly);
}

void addFrameArgs(PropertySet& args, double time, OfxPointD scale, OfxRectI w, const RenderOptions& o) {
  args.defDouble(kOfxPropTime, {time}, Access::HostOnly)
      .defString(kOfxImageEffectPropFieldToRender, {o.field}, Access::HostOnly)
      .defInt(kOfxImageEffectPropRenderWindow, {w.x1, w.y1, w.x2, w.y2}, Access::HostOnly)
      .defDouble(kOfxImageEffectPropRenderScale, {scale.x, scale.y}, Access::HostOnly);
}

void addGpuArgs(PropertySet& args, const HostOptions& host) {
  if (host.minimal) return;
  // Only the selected API is enabled and gets the queue: with gpu Metal, Metal is 1 with gpuQueue
  // while CUDA and OpenCL are 0 with null queues; OpenGL is 0 in every case.
  const auto on = [&](GpuApi api) { return host.gpu == api ? 1 : 0; };
  const auto queue = [&](GpuApi api) { return host.gpu == api ? host.gpuQueue : nullptr; };
  args.defInt(kOfxImageEffectPropOpenGLEnabled, {0}, Access::HostOnly)
      .defInt(kOfxImageEffectPropCudaEnabled, {on(GpuApi::Cuda)}, Access::HostOnly)
      .defPointer(kOfxImageEffectPropCudaStream, {queue(GpuApi::Cuda)}, Access::HostOnly)
      .defInt(kOfxImageEffectPropMetalEnabled, {on(GpuApi::Metal)}, Access::HostOnly)
      .defPointer(kOfxImageEffectPropMetalCommandQueue, {queue(GpuApi::Metal)}, Access::HostOnly)
      .defInt(kOfxImageEffectPropOpenCLEnabled, {on(GpuApi::OpenCL)}, Access::HostOnly)
      .defPointer(kOfxImageEffectPropOpenCLCommandQueue, {queue(GpuApi::OpenCL)}, Access::HostOnly);
}

}  // namespace ofxhost::detail
