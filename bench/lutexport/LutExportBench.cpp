// Time of one LUT export at the sizes a colourist picks (33, 65 and 128 points per side):
//   BM_LutExportRun    the look over the lattice through the dispatcher, into host memory;
//   BM_LutExport       that run and the .cube written, as the export button does it;
//   BM_OcioReadCube    OpenColorIO reading the same .cube into a processor (caches cleared),
//                      what a tool applying the exported look does first.
// The look: LogC4 in and out, contrast, a red hue shift with the saturation roll-off, and the
// bleach bypass. The stand-in's worker pool follows ONDRELLE_STANDIN_WORKERS; run with
// ONDRELLE_STANDIN_WORKERS=1 for one core against OpenColorIO's one thread.

#include "OndrelleDispatcher_Cuda.h"

#include "Modules/LutExport/ExportLut.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"
#include "Settings/SettingsAssembly.h"

#include <OpenColorIO/OpenColorIO.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace OCIO = OCIO_NAMESPACE;

Vexa::OndrelleModulesSettings benchLook()
{
    Vexa::OndrelleModulesSettings s = Vexa::startSettings();
    s.colorManagement.cmsChoices = Vexa::kCmsArriLogC4Awg4;
    s.contrast = Vexa::ContrastSettings{true, 1.3f, 2.0f, 0.95f, 1.5f, 1.02f, 0.02f, 1.0f, 0.0f, 0.0f, 0.3f, 1.0f};
    s.tf3D = Vexa::makeDefaultTF3DSettings();
    s.tf3D.summits[Vexa::kSummitRed].deltaHue = 0.06f;
    Vexa::computeSummitTargets(s.tf3D);
    s.effects.effects_enabled = true;
    s.effects.effects_bleachBypass = 0.6f;
    Vexa::finishLutExportSettings(s);
    return s;
}

std::string cubePath(int size)
{
    return (std::filesystem::temp_directory_path() /
            ("ondrelle-lutexport-bench-" + std::to_string(::getpid()) + "-" + std::to_string(size) + ".cube"))
        .string();
}

bool exportLook(int size, Vexa::BakedLook& look)
{
    look.size = size;
    look.colourSpace = "ARRI | LogC4 / Wide Gamut 4";
    return Vexa::OndrelleDispatcher::process().runLutExport(
        benchLook(), {}, size, [&look](const float4* entries, std::size_t count) {
            look.entries.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                look.entries[i] = Vexa::CubeRgb{entries[i].x, entries[i].y, entries[i].z};
        });
}

void BM_LutExportRun(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    Vexa::BakedLook look;
    for (auto _ : state)
        if (!exportLook(size, look))
            state.SkipWithError("the export failed");
}

void BM_LutExport(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const std::string path = cubePath(size);
    Vexa::BakedLook look;
    for (auto _ : state)
        if (!exportLook(size, look) || Vexa::storeAndWriteExportLut(look, path) != 0)
            state.SkipWithError("the export failed");
    std::filesystem::remove(path);
}

void BM_OcioReadCube(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const std::string path = cubePath(size);
    Vexa::BakedLook look;
    if (!exportLook(size, look) || Vexa::storeAndWriteExportLut(look, path) != 0) {
        state.SkipWithError("the export failed");
        return;
    }
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(path.c_str());
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    for (auto _ : state) {
        // A fresh configuration and cleared caches: each iteration reads and parses the file.
        OCIO::ClearAllCaches();
        benchmark::DoNotOptimize(OCIO::Config::CreateRaw()->getProcessor(file)->getDefaultCPUProcessor());
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_LutExportRun)->Arg(33)->Arg(65)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LutExport)->Arg(33)->Arg(65)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OcioReadCube)->Arg(33)->Arg(65)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
