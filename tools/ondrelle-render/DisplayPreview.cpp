#include "DisplayPreview.h"

#include "ImageFiles.h"
#include "RenderError.h"

#include <OpenColorIO/OpenColorIO.h>

namespace OCIO = OCIO_NAMESPACE;

namespace Vexa::Render {
namespace {

constexpr const char* kDisplayChain[] = {
    "ACEScct_to_ACES2065-1",
    "ACES-OUTPUT - ACES2065-1_to_CIE-XYZ-D65 - SDR-VIDEO_1.0",
    "DISPLAY - CIE-XYZ-D65_to_sRGB",
};

OCIO::ConstCPUProcessorRcPtr buildDisplayProcessor() {
  auto group = OCIO::GroupTransform::Create();
  for (const char* style : kDisplayChain) {
    auto step = OCIO::BuiltinTransform::Create();
    step->setStyle(style);
    group->appendTransform(step);
  }
  auto config = OCIO::Config::CreateRaw();
  return config->getProcessor(group)->getDefaultCPUProcessor();
}

// The chain is fixed: finalised once for every preview of a run, not once per frame. A
// processor is safe to share between threads.
OCIO::ConstCPUProcessorRcPtr displayProcessor() {
  static const OCIO::ConstCPUProcessorRcPtr processor = buildDisplayProcessor();
  return processor;
}

}  // namespace

RgbaImage acesCctToSrgbDisplay(const RgbaImage& acesCct) {
  RgbaImage display = acesCct;
  try {
    OCIO::PackedImageDesc desc(display.pixels.data(), display.width, display.height, 4);
    displayProcessor()->apply(desc);
  } catch (const OCIO::Exception& e) {
    // Only a broken OpenColorIO installation gets here; the chain is fixed.
    throw RenderError(ExitCode::File, std::string("display preview: OpenColorIO failed: ") + e.what());
  }
  return display;
}

void writeDisplayPreview(const std::string& path, const RgbaImage& acesCct) {
  writeImage(path, acesCctToSrgbDisplay(acesCct), SampleFormat::UInt8, false);
}

}  // namespace Vexa::Render
