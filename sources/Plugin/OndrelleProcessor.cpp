#include "Plugin/OndrelleProcessor.h"

#include "Factory/AllocatedVram.h"
#include "Factory/HostFlags.h"
#include "Framework/BaseModule.h"
#include "Log/LogMessage.h"
#include "Modules/DominantColors/DominantModule.h"
#include "OndrelleDispatcher_Cuda.h"
#include "Plugin/PackedWindow.h"
#include "Plugin/ImageLayout.h"
#include "Plugin/PluginParamNames.h"
#include "Plugin/RenderRoute.h"
#include "Plugin/WindowedOutput.h"

#include <cstring>
#include <stdexcept>

namespace Vexa {

namespace {

constexpr const char* kCpuNotSupported =
    "Rendering on CPU or OpenCL is not supported. Only GPU is supported (Metal or CUDA only).";

// A null image or one without pixel data gives a default layout, which fitsGpuStages then compares
// with the others.
ImageLayout layoutOf(const OFX::Image* image)
{
    if (!image || !image->getPixelData())
        return {};
    return ImageLayout{true, image->getBounds(), image->getRowBytes()};
}

} // namespace

void OndrelleProcessor::prepare()
{
    // The slots are read at m_time, so animated module values follow the frame being rendered.
    m_settings = m_slots.buildBlocks(m_time);
    finishRenderSettings(m_settings, m_renderContext, m_groups);
    const RenderContextSettings& context = m_settings.renderContext;
    OFX::Log::print("render context: no spatial awareness %d, LUT export %d, thumbnail %d",
                    int(context.noSpatialAwareness), int(context.lutExportRender), int(context.thumbnailRender));
}

bool OndrelleProcessor::imagesFitGpuStages() const
{
    return fitsGpuStages(layoutOf(m_srcImg), layoutOf(dstImg_), renderWindow_);
}

void OndrelleProcessor::processRoute()
{
    // Nothing is written when OFX::shouldProcess rejects the window against the output bounds; a
    // null output passes no bounds.
    if (!OFX::shouldProcess(renderWindow_, dstImg_ ? &dstImg_->getBounds() : nullptr))
        return;
    switch (chooseRenderRoute(gpu_, kThisBuild)) {
    case RenderRoute::OpenClRefused:
        OFX::Log::print("processing via OpenCL");
        processImagesOpenCL(); // refuses as unsupported
        break;
    case RenderRoute::Cuda:
        OFX::Log::print("processing via CUDA");
        runLook(gpu_.pCudaStream, false);
        break;
    case RenderRoute::Metal:
        OFX::Log::print("processing via Metal");
        break;
    case RenderRoute::CpuSourceCopy:
        OFX::Log::print("processing via CPU");
        // The thread count comes from the window size and the CPU count; each thread then calls
        // multiThreadProcessImages on its share of the window.
        multiThread(OFX::cpuThreadCount(renderWindow_, OFX::MultiThread::getNumCPUs()));
        break;
    case RenderRoute::StandInPipeline:
        // The stand-in's default stream; a stream a host hands out is not one of the stand-in's.
        OFX::Log::print("processing via the CUDA stand-in");
        runLook(nullptr, true);
        break;
    }
}

void OndrelleProcessor::runLook(void* streamHandle, bool hostMemory)
{
    if (!dstImg_)
        throw std::runtime_error("no output image to render into");
    const auto stream = static_cast<cudaStream_t>(streamHandle);
    OndrelleDispatcher& dispatcher = OndrelleDispatcher::process();
    dispatcher.ensureDevice(stream);
    AllowanceLookup allowance;
    // The allowance callback is set only when hostIsFilmLight() is true. A device with no recorded
    // allocation counts as 0 bytes.
    if (hostIsFilmLight())
        allowance = [](int device) { return AllocatedVram::get(device).value_or(0.0); };
    // The device is cleared against the instance's estimate before any frame buffers are used.
    dispatcher.clearDevice(stream, m_vramEstimate, allowance);
    // The colour tone curves' table, uploaded when the device's buffers are built.
    const SplineTable splineTable = DominantModule::splineTable();
    const SplineTableData spline{splineTable.entries, splineTable.count};

    switch (frameAccessFor(imagesFitGpuStages(), hostMemory)) {
    case FrameAccess::InPlace: {
        const OfxRectI& bounds = dstImg_->getBounds();
        const FrameBuffers frame{bounds.x2 - bounds.x1, bounds.y2 - bounds.y1,
                                 static_cast<const float4*>(m_srcImg->getPixelData()),
                                 static_cast<float4*>(dstImg_->getPixelData())};
        const OfxRectI window = windowInFrame(bounds, renderWindow_);
        // A window that covers the whole frame renders directly on the host buffers. Otherwise the
        // frame goes through a scratch frame, and the callback captures the result for
        // reportToHost.
        if (coversFrame(window, frame.width, frame.height)) {
            reportToHost(dispatcher.renderFrame(stream, m_settings, spline, frame));
            return;
        }
        FrameResult result{};
        renderThroughScratch(stream, frame, window, [&](const FrameBuffers& scratchFrame) {
            result = dispatcher.renderFrame(stream, m_settings, spline, scratchFrame);
        });
        reportToHost(result);
        return;
    }
    case FrameAccess::Refused:
        // The host's layout is unusable and packed copies are not allowed here, so the render
        // fails with an image-format status.
        throw OFX::Exception::Suite(kOfxStatErrImageFormat,
                                    "source and output must be packed float RGBA images covering the render window");
    case FrameAccess::PackedCopies:
        break;
    }
    // The source window is copied into a packed buffer; the output buffer starts as zeros and is
    // written back only where the output image has pixels.
    PackedWindow source(renderWindow_);
    source.copyFrom(m_srcImg);
    PackedWindow output(renderWindow_);
    const FrameBuffers frame{source.width(), source.height(), source.data(), output.data()};
    const FrameResult result = dispatcher.renderFrame(stream, m_settings, spline, frame);
    output.copyTo(*dstImg_);
    reportToHost(result);
}

void OndrelleProcessor::reportToHost(const FrameResult& result)
{
    // The host shows a persistent message with the node until it is cleared: a failed frame
    // says why, and so does a source passed through that the user must know about (an image
    // above the size limit). A frame whose output is not the look is never reported as good.
    if (!result.userMessage.empty()) {
        // The message is shown before any failure is thrown, so the node explains a failed frame.
        effect_.setPersistentMessage(OFX::MessageType::eMessageError, "", result.userMessage);
        if (m_messageShown)
            m_messageShown->store(true);
    } else if (m_messageShown && m_messageShown->exchange(false)) {
        effect_.clearPersistentMessage();
    }
    // Only a Failed outcome throws; a frame that carries a message but did not fail still
    // completes.
    if (result.outcome == FrameOutcome::Failed)
        throw OFX::Exception::Suite(kOfxStatFailed, result.userMessage);
}

void OndrelleProcessor::multiThreadProcessImages(const OfxRectI& window)
{
    // Logged on every call, which means once for each thread's share of the window.
    logMessage(kCpuNotSupported, LogLevel::error);
    if (!dstImg_)
        return;
    const int dstComponents = dstImg_->getPixelComponentCount();
    // Without a source the component count is 0, which never matches, so every pixel is written as
    // zero.
    const int srcComponents = m_srcImg ? m_srcImg->getPixelComponentCount() : 0;
    // The pixel size assumes float components; RGBA gives 4 × 4 = 16 bytes per pixel.
    const std::size_t pixelBytes = static_cast<std::size_t>(dstComponents) * sizeof(float);
    for (int y = window.y1; y < window.y2; ++y) {
        for (int x = window.x1; x < window.x2; ++x) {
            auto* dst = static_cast<float*>(dstImg_->getPixelAddress(x, y));
            if (!dst)
                continue;
            const auto* src = m_srcImg ? static_cast<const float*>(m_srcImg->getPixelAddress(x, y)) : nullptr;
            // A pixel is copied only when the source has it and both images have the same
            // component count; otherwise it is zeroed.
            if (src && srcComponents == dstComponents)
                std::memcpy(dst, src, pixelBytes);
            else
                std::memset(dst, 0, pixelBytes);
        }
    }
}

} // namespace Vexa
