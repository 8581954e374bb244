#include "CubeComposite_Cuda.h"

#include "ColorVolumeViewer.h"
#include "CurveComposite_Cuda.h"
#include "Errors/CudaErrorCheck.h"
#include "Kernels/SpatialKernels_Cuda.h"
#include "Log/LogMessage.h"
#include "SmoothedTable_Cuda.h"

namespace Vexa {

namespace {

// The instances read the smoothed table only while the 3D block is on; otherwise no table is
// asked for, so the view never builds one that nothing reads.
cudaSurfaceObject_t viewTable(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings)
{
    if (!(settings.tf3D.enabled & 1))
        return 0;
    const TexSurf3D* table = smoothedTableFor(record, stream, settings.tf3D);
    return table ? table->surface() : 0;
}

// The picture (edge × edge, bottom row first, page-locked host memory) into the canvas texture.
// A picture smaller than the canvas (a capped view) sits in its corner on zeros, which the
// resampling reads as it reads outside a texture.
void uploadPicture(TexSurf& canvas, const ColorVolumePicture& picture, cudaStream_t stream)
{
    if (picture.edge < canvas.width())
        ONDRELLE_CHECK_CUDA(launchClearSurface(canvas.width(), canvas.height(), canvas.surface(), stream));
    const std::size_t rowBytes = static_cast<std::size_t>(picture.edge) * sizeof(float4);
    ONDRELLE_CHECK_CUDA(cudaMemcpy2DToArrayAsync(canvas.array(), 0, 0, picture.pixels, rowBytes, rowBytes,
                                                 static_cast<std::size_t>(picture.edge), cudaMemcpyHostToDevice,
                                                 stream));
}

} // namespace

void runCubeComposite(DeviceRecord& record, cudaStream_t stream, const OndrelleModulesSettings& settings, int width,
                      int height, float4* out)
{
    ColorVolumeViewer& viewer = ColorVolumeViewer::process();
    const int edge = ColorVolumeViewer::viewEdge(width, height);
    if (!record.viewerRegistered)
        record.viewerRegistered = viewer.acquire(record.filters->device(), edge);
    if (!record.viewerRegistered)
        return;
    viewer.resize(edge);

    if (!record.compositing)
        record.compositing = std::make_unique<CompositingTextures>(record.filters->device());
    CompositingTextures& textures = *record.compositing;
    if (!textures.ensure(width, height)) {
        logMessage("Skipping cube composite: GPU is out of memory", LogLevel::warning);
        return;
    }
    const CurveCompositeGeometry g =
        curveCompositeGeometry(width, height, settings.gui.scaleFactor, settings.gui.offsetWidth);
    if (!g.fits) {
        logMessage("Skipping cube composite: the offset and scale leave no room for the image", LogLevel::warning);
        return;
    }

    ColorVolumeFrameInputs inputs;
    inputs.stream = stream;
    inputs.settings = &settings;
    inputs.table = viewTable(record, stream, settings);
    inputs.tableSize = record.filters->tableSize();
    inputs.splineTable = record.splineTable;
    inputs.splineCount = record.splineCount;
    viewer.renderFrame(inputs, [&](const ColorVolumePicture& picture) {
        TexSurf& canvas = textures.smallest();
        uploadPicture(canvas, picture, stream);
        composeOverlay(textures, g, canvas.texture(), picture.edge, stream, width, height, out);
    });
}

} // namespace Vexa
