#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DSummitTargets.h"

namespace Vexa {
namespace {

TEST(TF3DSettings, DefaultTargetsAreTheCubeCorners)
{
    const TF3DSettings s = makeDefaultTF3DSettings();
    for (int i = 0; i < kSummitCount; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s.summits[i].target[c], kSummitCorners[i][c]) << "summit " << i << " component " << c;
}

TEST(TF3DSettings, TargetFollowsBrightnessOnlyWhileTheSummitIsOn)
{
    TF3DSettings s = makeDefaultTF3DSettings();
    s.summits[kSummitCyan].deltaBright = 0.25f;

    s.summits[kSummitCyan].enabled = false;
    computeSummitTargets(s);
    const float* t = s.summits[kSummitCyan].target;
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 1.0f);
    EXPECT_EQ(t[2], 1.0f);

    s.summits[kSummitCyan].enabled = true;
    computeSummitTargets(s);
    EXPECT_EQ(t[0], 0.25f);
    EXPECT_EQ(t[1], 1.25f);
    EXPECT_EQ(t[2], 1.25f);
    EXPECT_EQ(s.summits[kSummitCyan].deltaBright, 0.25f);
    EXPECT_EQ(s.summits[kSummitRed].target[0], 1.0f) << "other summits keep their corners";
}

} // namespace
} // namespace Vexa
