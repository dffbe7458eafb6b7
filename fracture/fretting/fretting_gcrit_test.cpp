/*
 * Checks the critical-shear model against results worked by hand, and its parameter reading and
 * text output against exact expectations. The damage parameter is called directly on made-up
 * stress pairs, so those tests need no mesh or results. Compute is run only with a key missing,
 * where it has to stop at the set-up check. The output test writes the result members itself
 * instead of running a sweep.
 */
#include "fracture/fretting/fretting_gcrit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "testsupport/fracture/fretting_params.hpp"
#include "testsupport/log_capture.hpp"

namespace Fretting {
namespace {

using Values = FrettingNucleationLife::LocationValues;

KTools::Dict<KTools::String, double> GCritParams(double g, double m)
{
    // With a = c = 1 and b = d = -0.1 the life curve falls from 2 at one cycle to about 0.25 at
    // 1e9, so these constants pass the curve check.
    return KelTest::FretParams({{"a", 1}, {"b", -0.1}, {"c", 1}, {"d", -0.1}, {"G", g}, {"m", m}, {"scale", 0.2}});
}

// Fills only the stresses; strains, slip and shear keep their defaults because this model does not
// read them.
Values Stresses(KTools::ColTensor up, KTools::ColTensor down)
{
    Values values;
    values.max_stress = up;
    values.min_stress = down;
    return values;
}

TEST(FrettingGCrit, ClosedFormParametersAndPlanes)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* what;
        KTools::ColTensor up, down;
        double m, parameterTimesG, angle;
    };
    // Expected values are parameter times G, so each can be worked from the stresses alone. In the
    // last case both tensors are equal: every plane has amplitude 0, the angle stays 0, and the
    // ratio 30 / 30 = 1 gives parameter 0.
    const Case cases[] = {
        {"zero stresses", {}, {}, 1.0, 0.0, 0.0},
        // A+ = 50, tau+ = -50 at 45 degrees, R = 0: 50 / G whatever m.
        {"tension, m = 0.5", {{100, 0, 0, 0, 0, 0}}, {}, 0.5, 50.0, pi / 4},
        {"tension, m = 3", {{100, 0, 0, 0, 0, 0}}, {}, 3.0, 50.0, pi / 4},
        // R = -1 at 0 degrees: 2^m |S12| / G.
        {"reversed shear, m = 1", {{0, 0, 0, 30, 0, 0}}, {{0, 0, 0, -30, 0, 0}}, 1.0, 60.0, 0.0},
        {"reversed shear, m = 2.5", {{0, 0, 0, 30, 0, 0}}, {{0, 0, 0, -30, 0, 0}}, 2.5, std::pow(2.0, 2.5) * 30, 0.0},
        // Same-sign shears 40 and 10: R = 1/4 at 0 degrees.
        {"pulsating shear", {{0, 0, 0, 40, 0, 0}}, {{0, 0, 0, 10, 0, 0}}, 2.0, 0.75 * 0.75 * 40, 0.0},
        {"no cycling", {{80, -20, 5, 30, 0, 0}}, {{80, -20, 5, 30, 0, 0}}, 1.0, 0.0, 0.0},
    };
    const double g = 80e3;
    for (const Case& k : cases) {
        const FrettingNucleationGCrit model(GCritParams(g, k.m), FRET_AVRG_NONE);
        // Starts at a value no plane has, so an angle left unwritten would fail the check below.
        double angle = -1.0;
        EXPECT_NEAR(model.LocationParameter(Stresses(k.up, k.down), angle), k.parameterTimesG / g, 1e-15) << k.what;
        EXPECT_NEAR(angle, k.angle, 1e-15) << k.what;
    }
}

// Both shears are zero, so the ratio is 0 / 0 and the guard on 1 - ratio fails; the division by G
// = 0 is not reached.
TEST(FrettingGCrit, ZeroShearModulusGivesNoNumberTurnedIntoZero)
{
    const FrettingNucleationGCrit model(GCritParams(0.0, 1.0), FRET_AVRG_NONE);
    double angle = 0.0;
    // 0 / 0 with no cycling: not a number, taken as 0.
    EXPECT_EQ(model.LocationParameter(Stresses({}, {}), angle), 0.0);
}

TEST(FrettingGCrit, EveryKeyIsReadAndEachMissingOneFailsCompute)
{
    const auto params = GCritParams(80e3, 2.0);
    const FrettingNucleationGCrit model(params, FRET_ELEM_CENT);
    // Base members are checked beside the model's own, because one key table fills both.
    EXPECT_EQ(model.G, 80e3);
    EXPECT_EQ(model.m, 2.0);
    EXPECT_EQ(model.scale, 0.2);
    EXPECT_EQ(model.d, -0.1);
    EXPECT_EQ(model.averaging, FRET_ELEM_CENT);
    for (const char* key : {"a", "b", "c", "d", "G", "m", "scale"}) {
        // A fresh model for each key is needed, since a model remembers the first key it missed.
        FrettingNucleationGCrit lacking(KelTest::FretParamsWithout(params, key), FRET_AVRG_NONE);
        // Created before Compute so that it is there to catch the warning.
        KelTest::LogCapture log;
        EXPECT_FALSE(lacking.Compute()) << key;
        // Exactly one warning, naming the key: the check returns at the missing key, before the
        // life curve is tested.
        EXPECT_EQ(log.WarningsContaining(std::string("Fretting model parameter missing: ") + key), 1) << key;
    }
}

TEST(FrettingGCrit, ParametersAndSummaryLine)
{
    FrettingNucleationGCrit model(GCritParams(80000, 1.5), FRET_AVRG_NONE);
    std::ostringstream parameters;
    model.PrintParameters(parameters);
    EXPECT_EQ(parameters.str(), "GCRIT fretting model parameters:\nG: 80000\nm: 1.5\n");
    // Set by hand so that the summary line has known numbers; the tables stay empty.
    model.min_cycles = 2048;
    model.gcrit_max = 0.25;
    model.crit_id = 17;
    std::ostringstream results;
    model.PrintResults(results, "c", "o");
    // rfind with position 0 can match only at the start, so this requires the parameter block to
    // come first.
    EXPECT_EQ(results.str().rfind(parameters.str(), 0), 0u);
    const std::string summary = "minimum number of cycles : 2048 for gcrit_max: 0.25 at node: 17\n";
    // Compares the tail of the text, so nothing may follow the summary line.
    EXPECT_EQ(results.str().substr(results.str().size() - summary.size()), summary);
}

}  // namespace
}  // namespace Fretting
