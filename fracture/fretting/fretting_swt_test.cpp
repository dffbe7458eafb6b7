/*
 * Checks two fretting models, the plain SWT one and a modified one that multiplies the same
 * product by a damage factor, against values worked out by hand. SwtParams and MSwtParams build
 * the parameter dictionaries and Tension a load state; the tests pass them to freshly built models
 * and read back parameters, plane angles, log warnings or printed text. The helpers return new
 * objects, so a test can alter its copy without affecting another.
 */
#include "fracture/fretting/fretting_swt.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "testsupport/fracture/fretting_params.hpp"
#include "testsupport/log_capture.hpp"

namespace Fretting {
namespace {

using Values = FrettingNucleationLife::LocationValues;

KTools::Dict<KTools::String, double> SwtParams()
{
    return KelTest::FretParams({{"a", 1}, {"b", -0.1}, {"c", 1}, {"d", -0.1}, {"E", 200e3}, {"sf", 900}, {"ef", 0.3},
                                {"B", -0.09}, {"C", -0.6}, {"scale", 0}});
}

// Starts from the plain set, so the modified model receives the SWT keys as well as its own four.
KTools::Dict<KTools::String, double> MSwtParams(double threshold, double constant, double m, double n)
{
    auto params = SwtParams();
    params.Insert("td_th", threshold);
    params.Insert("td_C", constant);
    params.Insert("td_m", m);
    params.Insert("td_n", n);
    return params;
}

// The strain amplitude is half the range, (0.002 - 0) / 2 = 0.001, and the peak stress is 100,
// which gives the 0.1 that the tests below expect.
Values Tension()  // S+ = (100, 0, ...), E+ = (0.002, 0, ...), minimum case zero
{
    Values values;
    values.max_stress[0] = 100.0;
    values.max_strain[0] = 0.002;
    return values;
}

TEST(FrettingSwt, ClosedFormParametersAndPlanes)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* what;
        Values values;
        double parameter, angle;
    };
    // At 45 degrees the amplitude is 0.002 / 2 = 0.001 and the peak stress 50, so the parameter is
    // 0.05. Entry 3 is tensor shear; an engineering shear angle would halve the strain.
    Values shear;  // sn = 50 sin 2theta, en = 0.002 sin 2theta (the stored shear): largest at 45 degrees
    shear.max_stress[3] = 50.0;
    shear.max_strain[3] = 0.002;
    // This case keeps the strain range and loses the tensile stress, while the next keeps the
    // stress and loses the range, so each zero result has a single cause.
    Values compressed = Tension();
    compressed.max_stress[0] = -100.0;
    compressed.min_stress[0] = -50.0;
    Values still = Tension();  // equal strains at both cases: no amplitude
    still.min_strain = still.max_strain;
    const Case cases[] = {
        {"tension: 0.001 x 100 at 0 degrees, no later plane larger", Tension(), 0.1, 0.0},
        {"pure shear", shear, 0.001 * 50.0, pi / 4},
        {"both normal stresses compressive", compressed, 0.0, 0.0},
        {"no strain amplitude", still, 0.0, 0.0},
        {"nothing", Values(), 0.0, 0.0},
    };
    const FrettingNucleationSWT model(SwtParams(), FRET_AVRG_NONE);
    for (const Case& k : cases) {
        // No case expects -1, so the check also proves that the angle is written when the
        // parameter is 0.
        double angle = -1.0;
        EXPECT_NEAR(model.LocationParameter(k.values, angle), k.parameter, 1e-15) << k.what;
        EXPECT_NEAR(angle, k.angle, 1e-15) << k.what;
    }
}

TEST(FrettingModifiedSwt, DamageFactorCases)
{
    struct Case {
        const char* what;
        double threshold, constant, m, n, shear, slip, factor;
    };
    // The factors follow constant x (1 + work)^m x (1 - work / threshold)^n with work = shear x
    // slip = 0.1. At threshold 0.05 the last bracket is 1 - 2 = -1, which the exponent 2 would
    // turn into +1, so the zero there needs an explicit cut-off.
    const Case cases[] = {
        {"exponents 0: the constant", 0.5, 3.0, 0.0, 0.0, 10.0, 0.01, 3.0},
        {"2 x 1.1 x 0.8^2", 0.5, 2.0, 1.0, 2.0, 10.0, 0.01, 2.0 * 1.1 * 0.64},
        {"work at the threshold", 0.1, 2.0, 1.0, 2.0, 10.0, 0.01, 0.0},
        {"work above the threshold", 0.05, 2.0, 1.0, 2.0, 10.0, 0.01, 0.0},
        {"threshold 0", 0.0, 2.0, 1.0, 2.0, 10.0, 0.01, 0.0},
        {"no shear", 0.5, 2.0, 1.0, 2.0, 0.0, 0.01, 0.0},
        {"no slip", 0.5, 2.0, 1.0, 2.0, 10.0, 0.0, 0.0},
        {"negative shear", 0.5, 2.0, 1.0, 2.0, -10.0, 0.01, 0.0},
    };
    for (const Case& k : cases) {
        const FrettingNucleationMSwt model(MSwtParams(k.threshold, k.constant, k.m, k.n), FRET_AVRG_NONE);
        EXPECT_NEAR(model.DamageFactor(k.shear, k.slip), k.factor, 1e-14) << k.what;
    }
}

TEST(FrettingModifiedSwt, ParameterIsTheSwtProductTimesTheFactor)
{
    const FrettingNucleationMSwt model(MSwtParams(0.5, 2.0, 1.0, 2.0), FRET_AVRG_NONE);
    Values values = Tension();
    values.shear = 10.0;
    values.slip = 0.01;
    double angle = -1.0;
    EXPECT_NEAR(model.LocationParameter(values, angle), 0.1 * 2.0 * 1.1 * 0.64, 1e-15);
    EXPECT_EQ(angle, 0.0);
    values.slip = 0.0;
    EXPECT_EQ(model.LocationParameter(values, angle), 0.0);
}

TEST(FrettingSwt, EveryKeyOfBothModelsIsCheckedAtConstruction)
{
    const auto swt = SwtParams();
    for (const char* key : {"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "scale"}) {
        FrettingNucleationSWT lacking(KelTest::FretParamsWithout(swt, key), FRET_AVRG_NONE);
        // Capturing starts after the model is built, so the single warning expected here belongs
        // to the Compute call.
        KelTest::LogCapture log;
        EXPECT_FALSE(lacking.Compute()) << key;
        EXPECT_EQ(log.WarningsContaining(std::string("Fretting model parameter missing: ") + key), 1) << key;
    }
    const auto mswt = MSwtParams(0.5, 2, 1, 2);
    for (const char* key : {"td_th", "td_C", "td_m", "td_n", "E"}) {
        FrettingNucleationMSwt lacking(KelTest::FretParamsWithout(mswt, key), FRET_AVRG_NONE);
        KelTest::LogCapture log;
        EXPECT_FALSE(lacking.Compute()) << key;
        EXPECT_EQ(log.WarningsContaining(std::string("Fretting model parameter missing: ") + key), 1) << key;
    }
    const FrettingNucleationMSwt full(mswt, FRET_USER_DEFN);
    EXPECT_EQ(full.td_th, 0.5);
    EXPECT_EQ(full.td_n, 2.0);
    // Stays -0.6 beside a td_C of 2: the two similar keys must not overwrite each other.
    EXPECT_EQ(full.C, -0.6);
    EXPECT_EQ(full.averaging, FRET_USER_DEFN);
}

TEST(FrettingSwt, ParametersAndSummaryLines)
{
    FrettingNucleationSWT swt(SwtParams(), FRET_AVRG_NONE);
    std::ostringstream text;
    swt.PrintParameters(text);
    EXPECT_EQ(text.str(), "SWT fretting model parameters:\nE: 200000\nSf: 900\nEf: 0.3\nbp: -0.09\ncp: -0.6\n");
    // With n = 3 the four td_ values all differ, so swapped output lines would fail the
    // comparison.
    FrettingNucleationMSwt mswt(MSwtParams(0.5, 2, 1, 3), FRET_AVRG_NONE);
    std::ostringstream modified;
    mswt.PrintParameters(modified);
    EXPECT_EQ(modified.str(), "mSWT fretting model parameters:\nE: 200000\nSf: 900\nEf: 0.3\nbp: -0.09\ncp: -0.6\n"
                              "td_thresh: 0.5\ntd_C: 2\ntd_m: 1\ntd_n: 3\n");
    swt.min_cycles = 1e5;
    swt.swt_max = 0.5;
    swt.crit_id = 4;
    // Printed unchanged as degrees, whereas LocationParameter reports its angle in radians.
    swt.crit_angle = 45;
    std::ostringstream results;
    swt.PrintResults(results, "c", "o");
    const std::string summary = "minimum number of cycles : 100000 for swt_max: 0.5 at node: 4 with angle: 45 degrees\n";
    // Compares just the tail, leaving the text printed before the summary free to change.
    EXPECT_EQ(results.str().substr(results.str().size() - summary.size()), summary);
    mswt.modified_swt_max = 0.75;
    std::ostringstream modifiedResults;
    mswt.PrintResults(modifiedResults, "c", "o");
    EXPECT_NE(modifiedResults.str().find("minimum number of cycles : 0 for modified_swt_max: 0.75 at node: 0 with "
                                         "angle: 0 degrees\n"),
              std::string::npos);
}

}  // namespace
}  // namespace Fretting
