/*
 * Checks the Ruiz nucleation model through its calls: the parameter at one contact location, the
 * turn applied to a local frame, and the treatment of missing keys and printed results. The tests
 * start from one shared parameter set in which the rotation is the free value. Location values and
 * frames are filled in by hand, so no mesh or result set is involved.
 */
#include "fracture/fretting/fretting_ruiz.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "testsupport/fracture/fretting_params.hpp"
#include "testsupport/log_capture.hpp"

namespace Fretting {
namespace {

KTools::Dict<KTools::String, double> RuizParams(double rotate)
{
    return KelTest::FretParams({{"a", 1}, {"b", -0.1}, {"c", 1}, {"d", -0.1}, {"scale", 0}, {"rotate", rotate}});
}

TEST(FrettingRuiz, ParameterCases)
{
    struct Case {
        const char* what;
        double stress, shear, slip, k;
    };
    // With a stress above zero the expected value is stress * shear * slip, 200 * 10 * 0.001 = 2.
    // Otherwise the stress factor is left out and 10 * 0.001 = 0.01 remains.
    const Case cases[] = {
        {"tension", 200.0, 10.0, 0.001, 2.0},
        {"compression drops the stress term", -50.0, 10.0, 0.001, 0.01},
        {"no slip", 200.0, 10.0, 0.0, 0.0},
        {"no shear", 200.0, 0.0, 0.001, 0.0},
        {"a stress that is not a number is no tension", NAN, 10.0, 0.001, 0.01},
        {"slip that is not a number", 200.0, 10.0, NAN, 0.0},
    };
    const FrettingNucleationRuiz model(RuizParams(0.0), FRET_AVRG_NONE);
    for (const Case& k : cases) {
        FrettingNucleationLife::LocationValues values;
        values.max_stress[0] = k.stress;
        values.min_stress[0] = 1e6;  // the minimum case plays no part
        values.shear = k.shear;
        values.slip = k.slip;
        // Starts at a value that is not expected back, so the check for 0 also shows that the call
        // wrote it.
        double angle = -1.0;
        EXPECT_NEAR(model.LocationParameter(values, angle), k.k, 1e-15) << k.what;
        EXPECT_EQ(angle, 0.0) << k.what;
    }
}

TEST(FrettingRuiz, FrameTurnsAboutTheGlobalYAxis)
{
    struct Case {
        double rotate;
        KTools::Vec3D e1, e3;
    };
    const double c30 = std::sqrt(3.0) / 2.0;
    // A turn by r takes e1 = x to (cos r, 0, sin r) and e3 = z to (-sin r, 0, cos r).
    const Case cases[] = {
        {90.0, {0, 0, 1}, {-1, 0, 0}},
        {0.0, {1, 0, 0}, {0, 0, 1}},
        {30.0, {c30, 0, 0.5}, {-0.5, 0, c30}},
        {-90.0, {0, 0, -1}, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        const FrettingNucleationRuiz model(RuizParams(k.rotate), FRET_AVRG_NONE);
        Basis frame;  // e1 = x, e2 = y
        model.RotateFrame(frame);
        EXPECT_NEAR((frame.e1 - k.e1).Length(), 0.0, 1e-15) << k.rotate;
        EXPECT_EQ(frame.e2, KTools::Vec3D(0, 1, 0)) << k.rotate;
        EXPECT_NEAR((frame.e3 - k.e3).Length(), 0.0, 1e-15) << k.rotate;
    }
    // A slip direction out of the plane keeps its y part and is normalised.
    const FrettingNucleationRuiz quarter(RuizParams(90.0), FRET_AVRG_NONE);
    Basis tilted;
    tilted.e1 = KTools::Vec3D(3, 4, 0);
    quarter.RotateFrame(tilted);
    // (3, 4, 0) has length 5: y stays at 4/5, and the quarter turn moves the x part 3/5 to z.
    EXPECT_NEAR((tilted.e1 - KTools::Vec3D(0, 0.8, 0.6)).Length(), 0.0, 1e-15);
}

TEST(FrettingRuiz, KeysAndPrintedLines)
{
    const auto params = RuizParams(15.0);
    const FrettingNucleationRuiz model(params, FRET_AVRG_NONE);
    EXPECT_EQ(model.rotate, 15.0);
    for (const char* key : {"scale", "rotate", "a"}) {
        FrettingNucleationRuiz lacking(KelTest::FretParamsWithout(params, key), FRET_AVRG_NONE);
        KelTest::LogCapture log;
        EXPECT_FALSE(lacking.Compute()) << key;
        EXPECT_EQ(log.WarningsContaining(std::string("Fretting model parameter missing: ") + key), 1) << key;
    }
    FrettingNucleationRuiz printed(params, FRET_AVRG_NONE);
    printed.min_cycles = 12345;
    printed.Ruiz_max = 2;
    printed.crit_id = 31;
    std::ostringstream text;
    printed.PrintResults(text, "c", "o");
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.str().rfind("RUIZ fretting model parameters:\nc\n", 0), 0u);
    const std::string summary = "minimum number of cycles : 12345 for Ruiz_max: 2 at node: 31\n";
    EXPECT_EQ(text.str().substr(text.str().size() - summary.size()), summary);
}

}  // namespace
}  // namespace Fretting
