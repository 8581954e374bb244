/*
 * Tests settings bookkeeping. Default summit targets must equal kSummitCorners.
 * computeSummitTargets must add deltaBright to a summit's corner only while that summit is on. The
 * LUT-shape key (sameLutShape, lutShapeOf, lutShapeHash) must change for exactly the fields that
 * the lattice depends on, and it must compare floats by value, so that -0 matches 0 and NaN
 * matches nothing.
 */
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Modules/TF3D/TF3DDefaults.h"
#include "Modules/TF3D/TF3DLutShape.h"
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
    // t points into the target array inside s, so after the second computeSummitTargets call the
    // same pointer shows the new values.
    const float* t = s.summits[kSummitCyan].target;
    // With cyan off, its target stays at its corner (0, 1, 1) even though deltaBright is 0.25.
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 1.0f);
    EXPECT_EQ(t[2], 1.0f);

    s.summits[kSummitCyan].enabled = true;
    computeSummitTargets(s);
    // With cyan on, 0.25 is added to every component: (0, 1, 1) becomes (0.25, 1.25, 1.25).
    EXPECT_EQ(t[0], 0.25f);
    EXPECT_EQ(t[1], 1.25f);
    EXPECT_EQ(t[2], 1.25f);
    EXPECT_EQ(s.summits[kSummitCyan].deltaBright, 0.25f);
    EXPECT_EQ(s.summits[kSummitRed].target[0], 1.0f) << "other summits keep their corners";
}


TEST(TF3DSettings, LutShapeFollowsExactlyTheFieldsTheLatticeDependsOn)
{
    struct Change {
        const char* field;
        std::function<void(TF3DSettings&)> apply;
        bool reshapes;
    };
    // The first six changes (module switch, blend, freqBlend, both roll-off values and a target)
    // must keep the lattice shape; every other listed field must change it.
    const std::vector<Change> changes = {
        {"enabled", [](TF3DSettings& s) { s.enabled = 0; }, false},
        {"globalBlend", [](TF3DSettings& s) { s.globalBlend = 0.5f; }, false},
        {"freqBlend", [](TF3DSettings& s) { s.freqBlend = 3.0f; }, false},
        {"satRolloff", [](TF3DSettings& s) { s.summits[kSummitBlue].satRolloff = 0.4f; }, false},
        {"satRolloffThreshold", [](TF3DSettings& s) { s.summits[kSummitBlue].satRolloffThreshold = 0.2f; }, false},
        {"target", [](TF3DSettings& s) { s.summits[kSummitBlue].target[2] = 1.5f; }, false},
        {"summit enabled", [](TF3DSettings& s) { s.summits[kSummitMagenta].enabled = false; }, true},
        {"deltaHue", [](TF3DSettings& s) { s.summits[kSummitYellow].deltaHue = 0.1f; }, true},
        {"deltaSat", [](TF3DSettings& s) { s.summits[kSummitRed].deltaSat = 0.1f; }, true},
        {"deltaBright", [](TF3DSettings& s) { s.summits[kSummitGreen].deltaBright = 0.1f; }, true},
        {"colorBoost", [](TF3DSettings& s) { s.summits[kSummitCyan].colorBoost = 1.5f; }, true},
        {"colorDensity", [](TF3DSettings& s) { s.summits[kSummitCyan].colorDensity = 0.5f; }, true},
        {"lowSat", [](TF3DSettings& s) { s.summits[kSummitCyan].lowSat = 0.5f; }, true},
        {"bleach", [](TF3DSettings& s) { s.summits[kSummitBlue].bleach = 0.5f; }, true},
        {"bleachBrightThreshold", [](TF3DSettings& s) { s.summits[kSummitBlue].bleachBrightThreshold = 0.2f; }, true},
        {"bleachChromaThreshold", [](TF3DSettings& s) { s.summits[kSummitBlue].bleachChromaThreshold = 0.05f; }, true},
        {"enhanceEnabled", [](TF3DSettings& s) { s.enhanceEnabled = 0; }, true},
        {"greensEnhancer", [](TF3DSettings& s) { s.greensEnhancer = 0.05f; }, true},
        {"greensCenter", [](TF3DSettings& s) { s.greensCenter = 0.35f; }, true},
        {"skinDensity", [](TF3DSettings& s) { s.skinDensity = 0.5f; }, true},
        {"skinHue", [](TF3DSettings& s) { s.skinHue = 0.05f; }, true},
        {"skinSat", [](TF3DSettings& s) { s.skinSat = 0.5f; }, true},
        {"lipsDensity", [](TF3DSettings& s) { s.lipsDensity = 0.5f; }, true},
        {"lipsHue", [](TF3DSettings& s) { s.lipsHue = 0.05f; }, true},
        {"lipsSat", [](TF3DSettings& s) { s.lipsSat = 0.5f; }, true},
        {"globalDeltaSat", [](TF3DSettings& s) { s.globalDeltaSat = 0.5f; }, true},
        {"globalColorBoost", [](TF3DSettings& s) { s.globalColorBoost = 1.5f; }, true},
        {"globalColorDensity", [](TF3DSettings& s) { s.globalColorDensity = 0.5f; }, true},
        {"globalLowSat", [](TF3DSettings& s) { s.globalLowSat = 0.5f; }, true},
    };
    const TF3DSettings base = makeDefaultTF3DSettings();
    EXPECT_TRUE(sameLutShape(base, base));
    for (const Change& c : changes) {
        // Each change is applied to a fresh copy of the defaults, so exactly one field differs
        // from base.
        TF3DSettings changed = base;
        c.apply(changed);
        EXPECT_EQ(sameLutShape(base, changed), !c.reshapes) << c.field;
        if (!c.reshapes) {
            // Equal hashes are required only where the shapes are equal; nothing is asserted about
            // the hashes of reshaped looks.
            EXPECT_EQ(lutShapeHash(lutShapeOf(base)), lutShapeHash(lutShapeOf(changed))) << c.field;
        }
    }
}

TEST(TF3DSettings, LutShapeComparesFloatsByValue)
{
    TF3DSettings a = makeDefaultTF3DSettings();
    TF3DSettings b = a;
    a.skinHue = 0.0f;
    b.skinHue = -0.0f;
    // 0.0 and -0.0 compare equal as floats, so they share a shape and must also share a hash even
    // though their bits differ.
    EXPECT_TRUE(sameLutShape(a, b));
    EXPECT_EQ(lutShapeHash(lutShapeOf(a)), lutShapeHash(lutShapeOf(b)));

    a.skinHue = b.skinHue = std::nanf("");
    // NaN never compares equal, even to itself.
    EXPECT_FALSE(sameLutShape(a, b)) << "a NaN never matches, so its lattice is always rebuilt";
}

} // namespace
} // namespace Vexa
