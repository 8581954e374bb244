// The spatial resources of a device record: one buffer set shared by both low-pass filters,
// re-sigma'd one at a time, resized together, and given back with the record.

#include "DeviceFilters_Cuda.h"

#include <cuda_runtime.h>
#include <cuda_standin_hooks.h>
#include <gtest/gtest.h>

namespace {

// Only the two frequency blends are set, and each acts as the sigma of its own low-pass filter:
// the 3D one and the effects one.
Vexa::OndrelleModulesSettings blends(float sigma3D, float sigmaEffects)
{
    Vexa::OndrelleModulesSettings s{};
    s.tf3D.freqBlend = sigma3D;
    s.effects.effects_freqBlend = sigmaEffects;
    return s;
}

TEST(DeviceFilters, FollowEachBlendAloneShareOneSetAndGiveEverythingBack)
{
    ondrelle_standin::hooks::resetAll();
    size_t freeBefore = 0, total = 0;
    cudaMemGetInfo(&freeBefore, &total);
    {
        Vexa::DeviceFilters filters(0, 40, 30, blends(2.0f, 0.0f));
        EXPECT_EQ(filters.pool().setCount(), 1u) << "both filters of one size share a set";
        // Sigma 2 gives radius 6 here and sigma 5 gives radius 15 below, three times sigma in both
        // cases.
        EXPECT_EQ(filters.lowPass3D().radius(), 6);

        // Changing only the effects blend retunes only the effects filter; the 3D filter keeps
        // sigma 2.
        filters.followSigmas(blends(2.0f, 5.0f));
        EXPECT_EQ(filters.lowPass3D().sigma(), 2.0f);
        EXPECT_EQ(filters.lowPassEffects().sigma(), 5.0f);
        EXPECT_EQ(filters.lowPassEffects().radius(), 15);

        // After the resize, both filters and the surface take the new size and keep their sigmas,
        // and the pool still holds a single set.
        filters.resize(64, 48);
        EXPECT_EQ(filters.pool().setCount(), 1u) << "the old size's set went at once";
        EXPECT_EQ(filters.lowPass3D().width(), 64);
        EXPECT_EQ(filters.lowPassEffects().height(), 48);
        EXPECT_EQ(filters.lowPassSurface().width(), 64);
        EXPECT_EQ(filters.lowPassEffects().sigma(), 5.0f);
        EXPECT_TRUE(Vexa::GaussianFilterLUT::hasDeviceVolumes(0));
    }
    // Leaving the scope destroys the record, which must remove the device volumes and return every
    // byte, so free memory equals its value before construction.
    EXPECT_FALSE(Vexa::GaussianFilterLUT::hasDeviceVolumes(0));
    size_t freeAfter = 0;
    cudaMemGetInfo(&freeAfter, &total);
    EXPECT_EQ(freeAfter, freeBefore);
}

} // namespace
