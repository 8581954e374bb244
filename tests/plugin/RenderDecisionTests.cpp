// The render path's decisions, as pure functions: route, memory estimate, image layout,
// render context and the settings record's assembly.
#include "Factory/AllocatedVram.h"
#include "Plugin/ImageLayout.h"
#include "Plugin/RenderContext.h"
#include "Plugin/RenderRoute.h"
#include "Plugin/VramEstimate.h"
#include "Settings/SettingsAssembly.h"

#include <gtest/gtest.h>

namespace {

using Vexa::GpuBuild;
using Vexa::RenderRoute;

// Sets only the three enable flags that chooseRenderRoute is tested on, so each case names exactly
// which device kinds the host offers.
OFX::GPURenderArguments gpu(bool openCL, bool cuda, bool metal)
{
    OFX::GPURenderArguments args;
    args.isEnabledOpenCLRender = openCL;
    args.isEnabledCudaRender = cuda;
    args.isEnabledMetalRender = metal;
    return args;
}

TEST(RenderRoute, ForEachBuild)
{
    // Each case gives the route each build kind should pick for the same host arguments. When
    // OpenCL is enabled, both builds refuse, even with CUDA on. Metal alone gives Metal in both
    // builds. The StandIn build sends no-GPU, CUDA and CUDA-plus-Metal hosts to StandInPipeline.
    // The Cuda build picks Cuda whenever CUDA is on, and the CPU source copy when nothing is.
    struct Case {
        OFX::GPURenderArguments args;
        RenderRoute cudaBuild;
        RenderRoute standInBuild;
    };
    const Case cases[] = {
        {gpu(false, false, false), RenderRoute::CpuSourceCopy, RenderRoute::StandInPipeline},
        {gpu(false, true, false), RenderRoute::Cuda, RenderRoute::StandInPipeline},
        {gpu(true, true, false), RenderRoute::OpenClRefused, RenderRoute::OpenClRefused},
        {gpu(false, false, true), RenderRoute::Metal, RenderRoute::Metal},
        {gpu(false, true, true), RenderRoute::Cuda, RenderRoute::StandInPipeline},
    };
    for (const Case& c : cases) {
        // The build kind is an argument, so both builds' decisions are checked whichever one was
        // compiled.
        EXPECT_EQ(Vexa::chooseRenderRoute(c.args, GpuBuild::Cuda), c.cudaBuild);
        EXPECT_EQ(Vexa::chooseRenderRoute(c.args, GpuBuild::StandIn), c.standInBuild);
    }
#if defined(ONDRELLE_GPU_STANDIN)
    EXPECT_EQ(Vexa::kThisBuild, GpuBuild::StandIn);
#else
    EXPECT_EQ(Vexa::kThisBuild, GpuBuild::Cuda);
#endif
}

TEST(VramEstimate, TermsAndLimits)
{
    // This is the baseline for a 1920x1080 window with no cached tables and no overlays. The later
    // checks subtract it to isolate one term at a time.
    EXPECT_DOUBLE_EQ(Vexa::vramEstimateBytes(1920, 1080, 0, false), 219533300.0);
    // Each cached table adds one table, at most ten of them.
    EXPECT_DOUBLE_EQ(Vexa::vramEstimateBytes(1920, 1080, 3, false) - 219533300.0, 3 * 33554432.0);
    // Asking for 25 cached tables must cost the same as 10, which shows the count is clamped
    // rather than rejected.
    EXPECT_DOUBLE_EQ(Vexa::vramEstimateBytes(1920, 1080, 25, false), Vexa::vramEstimateBytes(1920, 1080, 10, false));
    // Overlays: another image plus the square of each side.
    EXPECT_DOUBLE_EQ(Vexa::vramEstimateBytes(1920, 1080, 0, true) - 219533300.0,
                     16.0 * (1920.0 * 1080 + 1920.0 * 1920 + 1080.0 * 1080));
    // The largest window overflows nothing.
    const double big = Vexa::vramEstimateBytes(16384, 16384, 10, true);
    // The expected sum is computed in double arithmetic at the 16384 limit with every term at its
    // maximum. Ten cached tables appear as eleven table terms, so the check fails if the estimate
    // wraps or saturates anywhere.
    EXPECT_DOUBLE_EQ(big, 41993268.0 + 11 * 33554432.0 + 16.0 * 16384 * 16384 * 4 + 95.0 * 16384 * 16384);
}

TEST(ImageLayout, OnlyPackedImagesCoveringTheWindowReachTheStages)
{
    // Row bytes of 8 * 16 for an 8-pixel-wide image means 16 bytes per pixel and no padding; this
    // is the only shape that passes.
    const OfxRectI bounds{0, 0, 8, 4};
    const Vexa::ImageLayout packed{true, bounds, 8 * 16};
    const OfxRectI window{0, 0, 8, 4};
    EXPECT_TRUE(Vexa::fitsGpuStages(packed, packed, window));
    // 9 * 16 bytes per row for 8 pixels leaves 16 bytes of padding per row.
    EXPECT_FALSE(Vexa::fitsGpuStages(Vexa::ImageLayout{true, bounds, 9 * 16}, packed, window)); // padded rows
    // A negative row stride means rows run bottom-up, which is refused even though its magnitude
    // is packed.
    EXPECT_FALSE(Vexa::fitsGpuStages(packed, Vexa::ImageLayout{true, bounds, -8 * 16}, window)); // bottom-up rows
    EXPECT_FALSE(Vexa::fitsGpuStages(Vexa::ImageLayout{}, packed, window));                      // no source
    EXPECT_FALSE(Vexa::fitsGpuStages(packed, packed, OfxRectI{0, 0, 9, 4}));                      // window too wide
    const Vexa::ImageLayout shifted{true, OfxRectI{1, 0, 9, 4}, 8 * 16};
    // The window lies inside both images, so the refusal comes only from the source and output
    // bounds differing.
    EXPECT_FALSE(Vexa::fitsGpuStages(packed, shifted, OfxRectI{1, 0, 8, 4})); // different bounds

    // Images that do not fit: copies in host memory, the image-format error for device memory.
    using Vexa::FrameAccess;
    // The first argument says whether the images fit the stages, the second whether they sit in
    // host memory. Images that fit are used in place in either memory.
    EXPECT_EQ(Vexa::frameAccessFor(true, false), FrameAccess::InPlace);
    EXPECT_EQ(Vexa::frameAccessFor(true, true), FrameAccess::InPlace);
    EXPECT_EQ(Vexa::frameAccessFor(false, true), FrameAccess::PackedCopies);
    EXPECT_EQ(Vexa::frameAccessFor(false, false), FrameAccess::Refused);
}

TEST(RenderContext, FromHostArguments)
{
    const OfxPointD full{1.0, 1.0};
    const OfxPointD half{0.5, 0.5};
    // A render scale below 1 on either axis turns spatial awareness off on a host that is not
    // FilmLight.
    EXPECT_TRUE(Vexa::renderContextFor(false, false, half, false, false).noSpatialAwareness);
    EXPECT_TRUE(Vexa::renderContextFor(false, false, OfxPointD{1.0, 0.5}, false, false).noSpatialAwareness);
    // Every host that asks gets it (a host baking its own LUT must not see the frequency split).
    EXPECT_TRUE(Vexa::renderContextFor(false, true, full, false, false).noSpatialAwareness);
    // At full scale, with no request from the host, the spatial stages stay on.
    EXPECT_FALSE(Vexa::renderContextFor(false, false, full, false, false).noSpatialAwareness);
    // FilmLight hosts say it themselves; the scale does not count there.
    EXPECT_FALSE(Vexa::renderContextFor(true, false, half, false, false).noSpatialAwareness);
    EXPECT_TRUE(Vexa::renderContextFor(true, true, full, false, false).noSpatialAwareness);
    // Either of the last two flags makes a thumbnail render. Neither of them, even both together,
    // sets the LUT-export flag.
    EXPECT_TRUE(Vexa::renderContextFor(false, false, full, true, false).thumbnailRender);
    EXPECT_TRUE(Vexa::renderContextFor(false, false, full, false, true).thumbnailRender);
    EXPECT_FALSE(Vexa::renderContextFor(false, false, full, true, true).lutExportRender);
}

// Starts from the defaults and turns on every switch the assembly tests watch, so a test can see
// which ones finishRenderSettings clears. tf3D.enabled is an integer, not a bool.
Vexa::OndrelleModulesSettings everyModuleOn()
{
    Vexa::OndrelleModulesSettings record = Vexa::startSettings();
    record.gui.enabled = true;
    record.contrast.contrast_enabled = true;
    record.dominantColors.enabled = true;
    record.dominantColors.visualizeSatBlend = true;
    record.tf3D.enabled = 1;
    record.effects.effects_enabled = true;
    record.colorManagement.rgcEnabled = true;
    return record;
}

TEST(SettingsAssembly, GroupSwitchesFoldIntoTheModuleEnables)
{
    // The first group switch governs contrast and dominant colours, the second governs tf3D and
    // effects. The GUI and the RGC switch must survive every combination.
    struct Case {
        Vexa::GroupSwitches groups;
        bool oneD;
        bool threeD;
    };
    const Case cases[] = {{{true, true}, true, true}, {{false, true}, false, true}, {{true, false}, true, false},
                          {{false, false}, false, false}};
    for (const Case& c : cases) {
        Vexa::OndrelleModulesSettings record = everyModuleOn();
        // The render context is left at its default, so only the group switches can change the
        // module enables.
        Vexa::finishRenderSettings(record, {}, c.groups);
        EXPECT_EQ(record.contrast.contrast_enabled, c.oneD);
        EXPECT_EQ(record.dominantColors.enabled, c.oneD);
        EXPECT_EQ(record.tf3D.enabled != 0, c.threeD);
        EXPECT_EQ(record.effects.effects_enabled, c.threeD);
        EXPECT_TRUE(record.gui.enabled);
        EXPECT_TRUE(record.colorManagement.rgcEnabled);
    }
}

TEST(SettingsAssembly, RenderContextAndSaturationMaskDisplay)
{
    Vexa::OndrelleModulesSettings record = everyModuleOn();
    // With this context, the saturation-mask display is cleared. With the default context, checked
    // below, it is kept.
    Vexa::finishRenderSettings(record, Vexa::RenderContextSettings{true, false, true}, {});
    EXPECT_TRUE(record.renderContext.noSpatialAwareness);
    EXPECT_TRUE(record.renderContext.thumbnailRender);
    EXPECT_FALSE(record.dominantColors.visualizeSatBlend);

    Vexa::OndrelleModulesSettings full = everyModuleOn();
    Vexa::finishRenderSettings(full, Vexa::RenderContextSettings{}, {});
    EXPECT_TRUE(full.dominantColors.visualizeSatBlend);
}

TEST(SettingsAssembly, LutExportBakesEveryModuleByItsOwnSwitch)
{
    Vexa::OndrelleModulesSettings record = everyModuleOn();
    // LUT export sets its own context: the LUT-export flag on, spatial awareness and thumbnail
    // off. Every module's switch is kept, including the saturation-mask display.
    Vexa::finishLutExportSettings(record);
    EXPECT_FALSE(record.renderContext.noSpatialAwareness);
    EXPECT_TRUE(record.renderContext.lutExportRender);
    EXPECT_FALSE(record.renderContext.thumbnailRender);
    EXPECT_TRUE(record.contrast.contrast_enabled);
    EXPECT_TRUE(record.effects.effects_enabled);
    EXPECT_TRUE(record.dominantColors.visualizeSatBlend);
}

TEST(SettingsAssembly, StartValues)
{
    const Vexa::OndrelleModulesSettings record = Vexa::startSettings();
    EXPECT_FLOAT_EQ(record.gui.scaleFactor, 0.33f);
    EXPECT_FLOAT_EQ(record.gui.cubeBgOpacity, 0.5f);
    EXPECT_FLOAT_EQ(record.effects.effects_globalBlend, 1.0f);
    EXPECT_FALSE(record.contrast.contrast_enabled);
    EXPECT_EQ(record.tf3D.enabled, 0);
}

TEST(AllocatedVram, SmallerAmountAsksForARelease)
{
    // AllocatedVram is reached through static calls, so it holds process-wide state; clearing it
    // first and last keeps this test independent. store returns true only when the new amount is
    // below the one already stored for that device, as the 8e9 then 2e9 steps show. wouldShrink
    // asks the same question without storing. An unstored device reads as zero.
    Vexa::AllocatedVram::clear();
    EXPECT_FALSE(Vexa::AllocatedVram::store(0, 4e9));
    EXPECT_FALSE(Vexa::AllocatedVram::wouldShrink(0, 8e9));
    EXPECT_FALSE(Vexa::AllocatedVram::store(0, 8e9));
    EXPECT_TRUE(Vexa::AllocatedVram::wouldShrink(0, 2e9));
    EXPECT_TRUE(Vexa::AllocatedVram::store(0, 2e9));
    EXPECT_FALSE(Vexa::AllocatedVram::wouldShrink(1, 1.0)); // another device has its own amount
    EXPECT_EQ(Vexa::AllocatedVram::get(0), 2e9);
    EXPECT_FALSE(Vexa::AllocatedVram::get(1));
    Vexa::AllocatedVram::clear();
}

} // namespace
