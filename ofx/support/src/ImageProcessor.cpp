/*
 * Drives a render pass. process checks the render window against the destination, runs preProcess,
 * and then sends the work to one GPU route or splits it into row bands across CPU threads before
 * running postProcess. The GPU routes here log and throw an unsupported status, so a subclass must
 * override one before it can be used.
 */
#include "ofxs/ImageProcessor.h"

#include <algorithm>

#include "ofxs/Exceptions.h"
#include "ofxs/Log.h"

namespace OFX {
namespace {

// Always throws, which matches the noreturn attribute.
[[noreturn]] void notImplemented(const char* route) {
    Log::print("%s not implemented", route);
    throwSuiteStatusException(kOfxStatErrUnsupported);
}

}  // namespace

// With no destination the pass always runs. Otherwise the window must be non-empty and lie fully
// inside the bounds. For example, window x 0..2000 against bounds x 0..1920 is skipped.
bool shouldProcess(const OfxRectI& w, const OfxRectI* destinationBounds) {
    if (!destinationBounds) return true;
    const OfxRectI& b = *destinationBounds;
    const bool empty = w.x2 <= w.x1 || w.y2 <= w.y1;
    const bool inside = w.x1 >= b.x1 && w.y1 >= b.y1 && w.x2 <= b.x2 && w.y2 <= b.y2;
    return inside && !empty;
}

unsigned int cpuThreadCount(const OfxRectI& w, unsigned int cpus) {
    const long long width = std::max(0, w.x2 - w.x1);
    const long long height = std::max(0, w.y2 - w.y1);
    // Allows one thread per 4096 pixels of area, with the width capped at 4096, then clamps the
    // count to between 1 and cpus. For example, 1920×1080 gives 506, so 8 CPUs give 8 threads,
    // while 64×32 gives 0 and is raised to 1.
    const long long byArea = (std::min(width, 4096LL) * height) / 4096;
    return static_cast<unsigned int>(std::max(1LL, std::min<long long>(cpus, byArea)));
}

OfxRectI threadRows(const OfxRectI& w, unsigned int threadIndex, unsigned int threadCount) {
    const long long height = std::max(0, w.y2 - w.y1);
    const long long count = std::max(1u, threadCount);
    // Uses ceiling division. For example, height 1080 over 8 threads gives 135 rows each, so
    // thread 3 covers y1+405 to y1+540. Bands past y2 are clamped to empty, and a thread count of
    // 0 is treated as 1.
    const long long perThread = (height + count - 1) / count;
    OfxRectI rows = w;
    rows.y1 = static_cast<int>(std::min<long long>(w.y1 + perThread * threadIndex, w.y2));
    rows.y2 = static_cast<int>(std::min<long long>(rows.y1 + perThread, w.y2));
    return rows;
}

void ImageProcessor::process() {
    if (!shouldProcess(renderWindow_, dstImg_ ? &dstImg_->getBounds() : nullptr)) return;
    preProcess();
    // The GPU routes are tried in a fixed order: OpenCL first, then CUDA, then Metal. When several
    // are enabled, only the first one runs.
    if (gpu_.isEnabledOpenCLRender) {
        Log::print("processing via OpenCL");
        processImagesOpenCL();
    } else if (gpu_.isEnabledCudaRender) {
        Log::print("processing via CUDA");
        processImagesCUDA();
    } else if (gpu_.isEnabledMetalRender) {
        Log::print("processing via Metal");
        processImagesMetal();
    } else {
        Log::print("processing via CPU");
        multiThread(cpuThreadCount(renderWindow_, MultiThread::getNumCPUs()));
    }
    postProcess();
}

void ImageProcessor::processImagesOpenCL() { notImplemented("processImagesOpenCL"); }
void ImageProcessor::processImagesCUDA() { notImplemented("processImagesCUDA"); }
void ImageProcessor::processImagesMetal() { notImplemented("processImagesMetal"); }

// Empty bands, such as those left over when there are more threads than rows, never reach
// multiThreadProcessImages.
void ImageProcessor::multiThreadFunction(unsigned int threadIndex, unsigned int threadCount) {
    const OfxRectI rows = threadRows(renderWindow_, threadIndex, threadCount);
    if (rows.y2 > rows.y1) multiThreadProcessImages(rows);
}

}  // namespace OFX
