// The LUT export's run over the lattice: its size and order, the identity with the look off, the
// same look as an image render of the same colours, the device's image buffers left alone, the
// renders of other instances undisturbed, and failures that leave nothing behind.

#include "DispatcherFixture.h"

#include "Modules/ColorManagement/ColorManagementConstants.h"
#include "Modules/ColorManagement/ColorManagementMath.h"
#include "Modules/LutExport/LutLattice.h"
#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using dispatcher_test::contrastDefaults;
using dispatcher_test::DispatcherTest;
using dispatcher_test::Frame;
using dispatcher_test::lookOff;
using dispatcher_test::samePixels;
using ondrelle_standin::hooks::failNextAllocations;
using ondrelle_standin::hooks::failNextHostAllocations;
using ondrelle_standin::hooks::failNextLaunches;
using ondrelle_standin::hooks::failNextLaunchesOf;
using ondrelle_standin::hooks::launchCount;
using ondrelle_standin::hooks::pageLockedBytesInUse;

// The lattice kernel and the entry stage vectorise differently on the stand-in, and their fast
// maths agree to about 1e-5.
constexpr float kFastMaths = 5e-5f;

Vexa::OndrelleModulesSettings forExport(Vexa::OndrelleModulesSettings s)
{
    s.renderContext = Vexa::RenderContextSettings{false, true, false};
    return s;
}

// Contrast, a red hue shift with the saturation roll-off and the bleach bypass, each with a
// frequency blend that an image render would honour.
Vexa::OndrelleModulesSettings fullLook(int cmsChoice)
{
    Vexa::OndrelleModulesSettings s = contrastDefaults(cmsChoice);
    s.contrast.contrast_exposure = 0.15f;
    s.tf3D = Vexa::makeDefaultTF3DSettings();
    s.tf3D.freqBlend = 2.0f;
    s.tf3D.summits[Vexa::kSummitRed].deltaHue = 0.06f;
    Vexa::computeSummitTargets(s.tf3D);
    s.effects = Vexa::effectsStartSettings();
    s.effects.effects_enabled = true;
    s.effects.effects_freqBlend = 3.0f;
    s.effects.effects_bleachBypass = 0.6f;
    return s;
}

struct Exported {
    bool ok = false;
    std::vector<float4> entries;
};

std::vector<float4> latticeCodes(int size)
{
    std::vector<float4> codes;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size * size; ++x) {
            const float3 c = Vexa::latticeCode(static_cast<unsigned>(x), static_cast<unsigned>(y), size);
            codes.push_back(make_float4(c.x, c.y, c.z, 1.0f));
        }
    return codes;
}

float worstRgbDifference(const std::vector<float4>& a, const std::vector<float4>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::fmax(worst, std::fmax(std::fabs(a[i].x - b[i].x),
                                           std::fmax(std::fabs(a[i].y - b[i].y), std::fabs(a[i].z - b[i].z))));
    return worst;
}

class LutExportTest : public DispatcherTest {
protected:
    Exported exportLut(const Vexa::OndrelleModulesSettings& settings, int size)
    {
        Exported result;
        result.ok = dispatcher->runLutExport(settings, {}, size, [&](const float4* entries, size_t count) {
            result.entries.assign(entries, entries + count);
        });
        return result;
    }

    size_t freeDeviceBytes()
    {
        size_t free = 0;
        size_t total = 0;
        EXPECT_EQ(cudaMemGetInfo(&free, &total), cudaSuccess);
        return free;
    }
};

TEST_F(LutExportTest, TheLatticeHoldsEverySizeCubedPointInCubeOrderAndIsTheIdentityWithTheLookOff)
{
    for (const int size : {2, 17, 33}) {
        const Exported lut = exportLut(forExport(lookOff(Vexa::kCmsAcescctAp1)), size);
        ASSERT_TRUE(lut.ok) << size;
        ASSERT_EQ(lut.entries.size(), static_cast<size_t>(size * size * size)) << size;
        const float last = static_cast<float>(size - 1);
        // Entry r + N·g + N²·b holds (r, g, b) / (N − 1) exactly.
        for (int b = 0; b < size; ++b)
            for (int g = 0; g < size; ++g)
                for (int r = 0; r < size; ++r) {
                    const float4 e = lut.entries[static_cast<size_t>(r + size * (g + size * b))];
                    ASSERT_EQ(e.x, r / last);
                    ASSERT_EQ(e.y, g / last);
                    ASSERT_EQ(e.z, b / last);
                }
    }
    EXPECT_EQ(exportLut(forExport(lookOff()), 17).entries.size(), 4913u);
}

// Camera code values decode to linear, cross to AP1 and back: the identity within that round
// trip, except where a colour lies outside AP1 (a negative working value), which the entry
// stage brings back from 0. The kernels' fast maths agree with the host's to about 1e-5; the
// steepest camera curve (Blackmagic Film Gen 5) loses most on the way there and back (4.5e-4).
TEST_F(LutExportTest, CameraSpacesWithTheLookOffComeBackWithinTheirRoundTripPrecision)
{
    constexpr int kSize = 17;
    const std::vector<float4> codes = latticeCodes(kSize);
    for (int choice = Vexa::kCmsDavinciIntermediateDwg; choice <= Vexa::kCmsBlackmagicFilmGen5Bmwg; ++choice) {
        const Exported lut = exportLut(forExport(lookOff(choice)), kSize);
        ASSERT_TRUE(lut.ok) << choice;
        float worstInside = 0.0f;
        size_t outside = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            const float3 code = Vexa::rgbOf(codes[i]);
            const float3 working = Vexa::cameraCodeToWorking(code, choice, false);
            const float3 entry = Vexa::rgbOf(lut.entries[i]);
            if (working.x >= 0.0f && working.y >= 0.0f && working.z >= 0.0f) {
                worstInside = std::fmax(worstInside, std::fmax(std::fabs(entry.x - code.x),
                                                               std::fmax(std::fabs(entry.y - code.y),
                                                                         std::fabs(entry.z - code.z))));
                continue;
            }
            ++outside;
            const float3 fromZero = Vexa::workingToCameraCode(Vexa::clampNegativeToZero(working), choice);
            EXPECT_NEAR(entry.x, fromZero.x, kFastMaths) << choice << " entry " << i;
            EXPECT_NEAR(entry.y, fromZero.y, kFastMaths) << choice << " entry " << i;
            EXPECT_NEAR(entry.z, fromZero.z, kFastMaths) << choice << " entry " << i;
        }
        EXPECT_LT(worstInside, 1e-3f) << "choice " << choice;
        EXPECT_GT(outside, 0u) << "choice " << choice << ": every camera gamut reaches outside AP1";
    }
}

// The entries are what an image render of the lattice's colours gives, for the working encoding
// and a camera space: the export runs the same look, without its spatial operations.
TEST_F(LutExportTest, EntriesEqualAnImageRenderOfTheSameColoursWithoutSpatialOperations)
{
    constexpr int kSize = 9;
    const std::vector<float4> codes = latticeCodes(kSize);
    for (const int choice : {Vexa::kCmsAcescctAp1, Vexa::kCmsArriLogC4Awg4}) {
        Vexa::OndrelleModulesSettings image = fullLook(choice);
        // An image render leaves its spatial operations out only when told to.
        image.renderContext.noSpatialAwareness = true;
        Frame frame(kSize * kSize, kSize, codes);
        prepare();
        ASSERT_TRUE(dispatcher->renderFrame(0, image, {}, frame.buffers()));
        const Exported lut = exportLut(forExport(fullLook(choice)), kSize);
        ASSERT_TRUE(lut.ok);
        EXPECT_LE(worstRgbDifference(lut.entries, frame.output()), kFastMaths) << "choice " << choice;
        EXPECT_GT(worstRgbDifference(lut.entries, codes), 0.01f) << "the look acts";
    }
    // Neither frequency split nor the effects' low-pass ran for the export.
    const auto splitsBefore = launchCount("k_subFilter");
    ASSERT_TRUE(exportLut(forExport(fullLook(Vexa::kCmsAcescctAp1)), kSize).ok);
    EXPECT_EQ(launchCount("k_subFilter"), splitsBefore);
}

// The lattice is an image N² × N; the device's buffers stay at the size of the last image, so
// the next render of that image finds them as it left them.
TEST_F(LutExportTest, TheImageBuffersKeepTheirSizeAndTheNextRenderIsUnchanged)
{
    const std::vector<float4> codes = latticeCodes(6);
    Frame frame(36, 6, codes);
    prepare();
    const Vexa::OndrelleModulesSettings look = fullLook(Vexa::kCmsAcescctAp1);
    ASSERT_TRUE(dispatcher->renderFrame(0, look, {}, frame.buffers()));
    const std::vector<float4> first = frame.output();
    const auto splits = launchCount("k_subFilter");

    ASSERT_TRUE(exportLut(forExport(look), 65).ok);
    EXPECT_EQ(dispatcher->deviceStatus(0)->width, 36);
    EXPECT_EQ(dispatcher->deviceStatus(0)->height, 6);

    ASSERT_TRUE(dispatcher->renderFrame(0, look, {}, frame.buffers()));
    EXPECT_TRUE(samePixels(frame.output(), first));
    EXPECT_GT(launchCount("k_subFilter"), splits) << "the render still splits";
}

// A render node may bake a look before it ever renders: the export makes what it needs, and the
// first render then sizes the buffers to its image.
TEST_F(LutExportTest, AnExportBeforeAnyRenderWorksAndTheFirstRenderStillGrades)
{
    const Exported lut = exportLut(forExport(fullLook(Vexa::kCmsAcescctAp1)), 17);
    ASSERT_TRUE(lut.ok);
    Frame frame(17 * 17, 17, latticeCodes(17));
    prepare();
    Vexa::OndrelleModulesSettings image = fullLook(Vexa::kCmsAcescctAp1);
    image.renderContext.noSpatialAwareness = true;
    ASSERT_TRUE(dispatcher->renderFrame(0, image, {}, frame.buffers()));
    EXPECT_LE(worstRgbDifference(lut.entries, frame.output()), kFastMaths);
}

TEST_F(LutExportTest, ExportsAndRendersOfAnotherInstanceRunTogetherUndisturbed)
{
    const std::vector<float4> codes = latticeCodes(8);
    const Vexa::OndrelleModulesSettings look = fullLook(Vexa::kCmsAcescctAp1);
    Frame frame(64, 8, codes);
    prepare();
    ASSERT_TRUE(dispatcher->renderFrame(0, look, {}, frame.buffers()));
    const std::vector<float4> expectedImage = frame.output();
    const Exported expectedLut = exportLut(forExport(look), 17);
    ASSERT_TRUE(expectedLut.ok);

    std::atomic<int> badRenders = 0;
    std::atomic<int> badExports = 0;
    std::thread renders([&] {
        Frame own(64, 8, codes);
        for (int i = 0; i < 6; ++i) {
            prepare();
            if (!dispatcher->renderFrame(0, look, {}, own.buffers()) || !samePixels(own.output(), expectedImage))
                ++badRenders;
        }
    });
    for (int i = 0; i < 4; ++i) {
        const Exported lut = exportLut(forExport(look), 17);
        if (!lut.ok || !samePixels(lut.entries, expectedLut.entries))
            ++badExports;
    }
    renders.join();
    EXPECT_EQ(badRenders, 0);
    EXPECT_EQ(badExports, 0);
}

// A failure gives no results, frees what the export made, and the next export works.
TEST_F(LutExportTest, AFailedRunGivesNoResultsFreesItsBuffersAndTheNextExportWorks)
{
    const Vexa::OndrelleModulesSettings look = forExport(contrastDefaults());
    // The device's own buffers first, so the failures below meet the export's.
    ASSERT_TRUE(exportLut(look, 17).ok);
    struct Case {
        const char* what;
        void (*inject)();
        const char* fatalCall; // the call the fatal message names, if any
    };
    const Case cases[] = {
        {"lattice allocation", [] { failNextAllocations(1); }, "cudaMalloc(&LUTExportAssetsStruct.LUTExportBuffer"},
        {"results allocation", [] { failNextHostAllocations(1); }, "cudaHostAlloc(&LUTExportAssetsStruct"},
        {"lattice kernel", [] { failNextLaunches(1); }, nullptr},
        {"entry stage", [] { failNextLaunchesOf("k_initModule", 1); }, nullptr},
        {"a stage inside the look", [] { failNextLaunchesOf("k_1DModule", 1); }, nullptr},
        {"exit stage", [] { failNextLaunchesOf("k_outModule", 1); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fatalMessages.clear();
        const size_t freeBefore = freeDeviceBytes();
        c.inject();
        bool resultsGiven = false;
        EXPECT_FALSE(dispatcher->runLutExport(look, {}, 33, [&](const float4*, size_t) { resultsGiven = true; }));
        EXPECT_FALSE(resultsGiven);
        EXPECT_EQ(freeDeviceBytes(), freeBefore);
        EXPECT_EQ(pageLockedBytesInUse(), 0u);
        ASSERT_EQ(fatalMessages.size(), c.fatalCall ? 1u : 0u);
        if (c.fatalCall) {
            EXPECT_NE(fatalMessages[0].text.find("Ondrelle LUT Export - GPU Memory Error"), std::string::npos);
            EXPECT_NE(fatalMessages[0].text.find(c.fatalCall), std::string::npos);
        }
        EXPECT_FALSE(dispatcher->deviceStatus(0)->failed);
        const Exported next = exportLut(look, 17);
        EXPECT_TRUE(next.ok);
        EXPECT_EQ(next.entries.size(), 4913u);
    }
}

TEST_F(LutExportTest, SizesOutsideTheLatticeLimitsAndSettingsOfAnImageRenderAreRefused)
{
    for (const int size : {1, 0, -3, 129})
        EXPECT_FALSE(exportLut(forExport(lookOff()), size).ok) << size;
    EXPECT_FALSE(exportLut(lookOff(), 17).ok);
    EXPECT_EQ(launchCount("k_initModule"), 0u);
    EXPECT_NE(logText().find("not supported"), std::string::npos);
}

} // namespace
