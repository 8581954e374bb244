#pragma once
#include "ofxs/ActionArguments.h"
#include "ofxs/Image.h"
#include "ofxs/MultiThread.h"

namespace OFX {

class ImageEffect;

// Renders one render window along the route the host enabled: OpenCL, CUDA, Metal, or the
// CPU split over the host's threads by rows. Routes the subclass does not implement fail the
// render as unsupported.
class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(ImageEffect& effect) : effect_(effect) {}

    void setDstImg(Image* image) { dstImg_ = image; }
    void setRenderWindow(const OfxRectI& window) { renderWindow_ = window; }
    void setGPURenderArgs(const GPURenderArguments& args) { gpu_ = args; }

    void process();

    virtual void preProcess() {}
    virtual void postProcess() {}
    // One thread's share of the render window (whole rows).
    virtual void multiThreadProcessImages(const OfxRectI& window) = 0;
    virtual void processImagesOpenCL();
    virtual void processImagesCUDA();
    virtual void processImagesMetal();

protected:
    ImageEffect& effect_;
    Image* dstImg_ = nullptr;
    OfxRectI renderWindow_{};
    GPURenderArguments gpu_;

private:
    void multiThreadFunction(unsigned int threadIndex, unsigned int threadCount) override;
};

// Whether a window is worth processing: non-empty and inside the destination's bounds
// (always, when there is no destination image).
bool shouldProcess(const OfxRectI& window, const OfxRectI* destinationBounds);
// Threads for a CPU pass: one per 4096 pixels of window (rows counted at most 4096 wide),
// at least one, at most the CPUs.
unsigned int cpuThreadCount(const OfxRectI& window, unsigned int cpus);
// Rows of the window that thread threadIndex of threadCount handles (possibly none).
OfxRectI threadRows(const OfxRectI& window, unsigned int threadIndex, unsigned int threadCount);

}  // namespace OFX
