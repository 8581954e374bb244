#include "Plugin/OndrelleProcessor.h"

#include "Framework/BaseModule.h"
#include "GPU/Errors/CudaErrorCheck.h"
#include "GPU/Errors/FatalGpuPath.h"
#include "Log/LogMessage.h"
#include "Plugin/ImageLayout.h"
#include "Plugin/PluginParamNames.h"
#include "Plugin/RenderRoute.h"

#include <cuda_runtime_api.h>

#include <cstring>
#include <utility>

namespace Vexa {

namespace {

constexpr const char* kCpuNotSupported =
    "Rendering on CPU or OpenCL is not supported. Only GPU is supported (Metal or CUDA only).";

constexpr std::pair<const char*, ModuleSlot> kSlotByKey[] = {
    {ModuleKeys::kGui, ModuleSlot::Gui},
    {ModuleKeys::kContrast, ModuleSlot::Contrast},
    {ModuleKeys::kDominantColors, ModuleSlot::DominantColors},
    {ModuleKeys::kTF3D, ModuleSlot::TF3D},
    {ModuleKeys::kEffects, ModuleSlot::Effects},
    {ModuleKeys::kColorManagement, ModuleSlot::ColorManagement},
    {ModuleKeys::kLutExport, ModuleSlot::LutExport},
};

// The record's block order: each module writes its own block.
constexpr ModuleSlot kBlockOrder[] = {ModuleSlot::Gui,  ModuleSlot::Contrast, ModuleSlot::DominantColors,
                                      ModuleSlot::TF3D, ModuleSlot::Effects,  ModuleSlot::ColorManagement};

ImageLayout layoutOf(const OFX::Image* image)
{
    if (!image || !image->getPixelData())
        return {};
    return ImageLayout{true, image->getBounds(), image->getRowBytes()};
}

} // namespace

bool OndrelleProcessor::bindModule(const std::string& key, BaseModule* module)
{
    for (const auto& [slotKey, slot] : kSlotByKey) {
        if (key == slotKey) {
            m_slots[static_cast<std::size_t>(slot)] = module;
            return true;
        }
    }
    return false;
}

void OndrelleProcessor::prepare()
{
    if (m_srcImg) {
        const OfxRectI& bounds = m_srcImg->getBounds();
        m_width = bounds.x2 - bounds.x1;
        m_height = bounds.y2 - bounds.y1;
        m_srcPixels = m_srcImg->getPixelData();
    }
    m_dstPixels = dstImg_ ? dstImg_->getPixelData() : nullptr;

    m_settings = startSettings();
    for (const ModuleSlot slot : kBlockOrder)
        if (const BaseModule* module = m_slots[static_cast<std::size_t>(slot)])
            module->writeSettingsBlock(m_time, m_settings);
    finishRenderSettings(m_settings, m_renderContext, m_groups);
}

bool OndrelleProcessor::imagesFitGpuStages() const
{
    return fitsGpuStages(layoutOf(m_srcImg), layoutOf(dstImg_), renderWindow_);
}

void OndrelleProcessor::processRoute()
{
    if (!OFX::shouldProcess(renderWindow_, dstImg_ ? &dstImg_->getBounds() : nullptr))
        return;
    switch (chooseRenderRoute(gpu_, kThisBuild)) {
    case RenderRoute::OpenClRefused:
        OFX::Log::print("processing via OpenCL");
        processImagesOpenCL(); // refuses as unsupported
        break;
    case RenderRoute::Cuda:
        OFX::Log::print("processing via CUDA");
        processCuda();
        break;
    case RenderRoute::Metal:
        OFX::Log::print("processing via Metal");
        break;
    case RenderRoute::CpuSourceCopy:
        OFX::Log::print("processing via CPU");
        multiThread(OFX::cpuThreadCount(renderWindow_, OFX::MultiThread::getNumCPUs()));
        break;
    case RenderRoute::StandInPipeline:
        OFX::Log::print("processing via the CUDA stand-in");
        processOnStandIn();
        break;
    }
}

void OndrelleProcessor::processCuda()
{
    // The stages address whole packed images; anything else would make them read or write
    // outside the host's buffers.
    if (!imagesFitGpuStages())
        throw OFX::Exception::Suite(kOfxStatErrImageFormat,
                                    "source and output must be packed float RGBA images covering the render window");
    int device = 0;
    VEXA_CHECK_CUDA(cudaGetDevice(&device));
    if (reportFailedDevice(device)) {
        const std::size_t bytes = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) *
                                  static_cast<std::size_t>(kBytesPerRgbaFloatPixel);
        VEXA_CHECK_CUDA(cudaMemcpyAsync(m_dstPixels, m_srcPixels, bytes, cudaMemcpyDeviceToDevice,
                                        static_cast<cudaStream_t>(gpu_.pCudaStream)));
        return;
    }
    // The GPU pipeline runs here once the dispatcher is part of the plug-in; until then the
    // output keeps what the host gave.
}

void OndrelleProcessor::processOnStandIn()
{
    // The same pipeline as processCuda, on the stand-in device in host memory, once the
    // dispatcher is part of the plug-in; until then the output keeps what the host gave.
}

void OndrelleProcessor::multiThreadProcessImages(const OfxRectI& window)
{
    logMessage(kCpuNotSupported, LogLevel::error);
    if (!dstImg_)
        return;
    const int dstComponents = dstImg_->getPixelComponentCount();
    const int srcComponents = m_srcImg ? m_srcImg->getPixelComponentCount() : 0;
    const std::size_t pixelBytes = static_cast<std::size_t>(dstComponents) * sizeof(float);
    for (int y = window.y1; y < window.y2; ++y) {
        for (int x = window.x1; x < window.x2; ++x) {
            auto* dst = static_cast<float*>(dstImg_->getPixelAddress(x, y));
            if (!dst)
                continue;
            const auto* src = m_srcImg ? static_cast<const float*>(m_srcImg->getPixelAddress(x, y)) : nullptr;
            if (src && srcComponents == dstComponents)
                std::memcpy(dst, src, pixelBytes);
            else
                std::memset(dst, 0, pixelBytes);
        }
    }
}

} // namespace Vexa
