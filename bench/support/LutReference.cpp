/*
 * Bakes a look into a 65-point .cube file and times OpenColorIO's CPU processor applying it.
 * lookLattice samples the look, writeCube stores the samples in a temporary file through CubeLut,
 * and runOcioCubeLut loads that file, deletes it, then times the apply.
 */
#include "LutReference.h"

#include "BenchImages.h"

#include "Lut/CubeLut.h"

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace Vexa::Bench {

namespace OCIO = OCIO_NAMESPACE;

std::vector<float4> lookLattice(const std::function<float4(float4)>& look)
{
    const int n = kReferenceCubeSize;
    // Dividing by n - 1 puts the last index at exactly 1.0, so index 32 of 65 gives 0.5.
    const float last = static_cast<float>(n - 1);
    std::vector<float4> lattice;
    lattice.reserve(static_cast<size_t>(n) * n * n);
    // Blue is the outer loop and red the inner one, so red varies fastest and entry index = r +
    // 65g + 4225b.
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                lattice.push_back(look(make_float4(r / last, g / last, b / last, 1.0f)));
    return lattice;
}

std::string writeCube(const std::string& title, const std::vector<float4>& entries)
{
    CubeLut lut(title);
    lut.setSize(kReferenceCubeSize);
    // Any entries beyond entries.size() stay at identity.
    lut.resetToIdentity();
    for (size_t i = 0; i < entries.size(); ++i)
        lut.setEntry(i, CubeRgb{entries[i].x, entries[i].y, entries[i].z});
    std::string fileName = title;
    // A title of "pipeline bench" becomes "pipeline-bench-<pid>.cube", and the process id keeps
    // concurrent runs from sharing a file.
    std::replace(fileName.begin(), fileName.end(), ' ', '-');
    const std::string path =
        (std::filesystem::temp_directory_path() / (fileName + "-" + std::to_string(::getpid()) + ".cube")).string();
    lut.write(path);
    return path;
}

std::string writeLookCube(const std::string& title, const std::function<float4(float4)>& look)
{
    return writeCube(title, lookLattice(look));
}

void runOcioCubeLut(benchmark::State& state, const std::string& cube, const std::vector<float4>& source, int width,
                    int height)
{
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(cube.c_str());
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    OCIO::ConstCPUProcessorRcPtr cpu;
    try {
        cpu = OCIO::Config::CreateRaw()->getProcessor(file)->getOptimizedCPUProcessor(
            OCIO::BIT_DEPTH_F32, OCIO::BIT_DEPTH_F32, OCIO::OPTIMIZATION_DEFAULT);
    } catch (const OCIO::Exception& e) {
        std::filesystem::remove(cube);
        state.SkipWithError(e.what());
        return;
    }
    std::filesystem::remove(cube);
    std::vector<float4> image = source;
    for (auto _ : state) {
        // apply works in place, so the input is restored outside the timed part.
        state.PauseTiming();
        image = source;
        state.ResumeTiming();
        OCIO::PackedImageDesc desc(image.data(), width, height, 4);
        cpu->apply(desc);
    }
    reportPixels(state, width, height);
}

} // namespace Vexa::Bench
