// The units of a growth-rate model built by SetGrowthParams against the units of the FE model:
// one Paris step integrated after the statements of each case, against the cycles of the step
// worked out by hand in the growth model's own units. The model's units come from fem_units,
// else from the stress-intensity words of units, else from SetUnits; a misspelt unit word and
// a model whose units are not known are said once, at the parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/app/kel_core.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"

namespace {

// Paris da/dN = C dK^m in the units fcg_model_units names, no threshold, critical range far off.
constexpr double kC = 1e-11;
constexpr double kM = 3.0;
const std::string kParis = "load_model=CONST_GIVEN_R, fcg_model_flags=[PARIS], fcg_model_props=[1e-11, 3, 0, 1e6]";

// The same crack in both model units: a step of 0.1 mm at K = 300 MPa sqrt(mm) everywhere, which
// is 1e-4 m at 300 / sqrt(1000) = 9.4868 MPa sqrt(m).
constexpr double kStepMm = 0.1;
constexpr double kKMm = 300.0;
const double kStepM = 1e-4;
const double kKM = 300.0 / std::sqrt(1000.0);

// The cycles of a step of `advance` at the constant range `dK`, both in the growth model's units.
double HandCycles(double advance, double dK) { return advance / (kC * std::pow(dK, kM)); }

// The cycles of one step from a straight front to the next `step` on, both at K, after `text`
// has been played on a fresh core; the warnings of the playback and the integration.
struct StepRun {
    double cycles = -1.0;
    std::string log;
    int warnings = 0;
};
StepRun PlayAndIntegrate(const std::string& text, double step, double k)
{
    StepRun run;
    KelTest::LogCapture capture;
    KCore::KELCore core;
    EXPECT_EQ(KelTest::PlayOnTestTable(core, text), 0) << text;
    KelTest::GrowthOf(core).crackGrowth = KelTest::StraightFrontHistory({0.0, step}, 3, k);
    LoadStepMap map;
    map.AddSubStep(1, 1);
    KelTest::GrowthOf(core).crackGrowth->SetLoadStepMap(0, map);
    IntegrationData data;
    core.IntegrateCrackStep(0, data);
    const CrackStep& grown = core.CrackHistory()->steps[1];
    if ((grown.mask & CrackStep::kCycles) != 0) run.cycles = static_cast<double>(grown.Cycles);
    run.log = capture.Text();
    run.warnings = capture.WarningCount();
    return run;
}

const std::string kMmModel = "SetUnits(model_length=MM, model_stress=MPA)\n";
const std::string kMetreModel = "SetUnits(model_length=M, model_stress=MPA)\n";

TEST(GrowthRateUnits, AParisStepTakesTheCyclesOfTheModelsUnits)
{
    struct Case {
        const char* what;
        std::string text;
        double step, k;          // the crack as the model holds it, in the model's units
        double advance, range;   // the same step and range in the growth model's units
    };
    const Case cases[] = {
        {"mm model, rates in m from the model's own units", kMmModel + "SetGrowthParams(" + kParis +
         ", fcg_model_units=MPA_M)\n", kStepMm, kKMm, kStepM, kKM},
        {"mm model, rates in m, units given as the model's", kMmModel + "SetGrowthParams(" + kParis +
         ", fcg_model_units=MPA_M, units=MPA_MM)\n", kStepMm, kKMm, kStepM, kKM},
        {"mm model, rates in m, fem_units alone", "SetGrowthParams(" + kParis +
         ", fcg_model_units=MPA_M, fem_units=\"MM|MPA|C|SEC|PASSES\")\n", kStepMm, kKMm, kStepM, kKM},
        {"m model, rates in m", kMetreModel + "SetGrowthParams(" + kParis + ", fcg_model_units=MPA_M)\n", kStepM,
         kKM, kStepM, kKM},
        {"m model, rates in mm from the model's own units", kMetreModel + "SetGrowthParams(" + kParis +
         ", fcg_model_units=MPA_MM)\n", kStepM, kKM, kStepMm, kKMm},
        {"m model, rates in mm, label spelling", kMetreModel + "SetGrowthParams(" + kParis +
         ", fcg_model_units=\"MPa*sqrt(mm)\")\n", kStepM, kKM, kStepMm, kKMm},
        // Given, units keeps its meaning over SetUnits: the FE results are taken as in m.
        {"mm model, units says m", kMmModel + "SetGrowthParams(" + kParis + ", fcg_model_units=MPA_M, units=MPA_M)\n",
         kStepMm, kKMm, kStepMm, kKMm},
        // A rate model without units of its own is taken in the model's.
        {"mm model, rates without units", kMmModel + "SetGrowthParams(" + kParis + ")\n", kStepMm, kKMm, kStepMm,
         kKMm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StepRun run = PlayAndIntegrate(c.text, c.step, c.k);
        const double hand = HandCycles(c.advance, c.range);
        EXPECT_NEAR(run.cycles, hand, 1.0);  // whole cycles
        EXPECT_EQ(run.warnings, 0) << run.log;
    }
    // The hand values themselves: 0.1 mm at 300 MPa sqrt(mm) is 11,712 cycles of the law in m,
    // and 370 of the same constants read in mm.
    EXPECT_NEAR(HandCycles(kStepM, kKM), 11712.1, 0.1);
    EXPECT_NEAR(HandCycles(kStepMm, kKMm), 370.37, 0.01);
}

// Rates in units the model's cannot be converted to, or a unit word the table lacks: the step
// runs in the model's units unconverted, and the statement says so once, at the parameter. (A
// growth started with the misspelt word's record stops before its first step instead.)
TEST(GrowthRateUnits, UnconvertedRatesAreSaidAtTheirParameter)
{
    const std::string words = "METRIC, US_PSI, PSI_IN, psi*sqrt(inch), US_KSI, KSI_IN, ksi*sqrt(inch), MPA_M, "
                              "MPa*sqrt(m), MPA_MM, MPa*sqrt(mm), PA_M, Pa*sqrt(m), PA_MM, Pa*sqrt(mm)";
    struct Case {
        const char* what;
        std::string text;
        std::string warning;
    };
    const Case cases[] = {
        {"no model units", "SetGrowthParams(" + kParis + ", fcg_model_units=MPA_M)\n",
         "fcg_model_units: the growth rates cannot be converted to the units of the model, which are neither set "
         "(SetUnits) nor given (fem_units, units); they are taken as they are"},
        {"misspelt growth units", kMmModel + "SetGrowthParams(" + kParis + ", fcg_model_units=MPA_MET)\n",
         "fcg_model_units: MPA_MET is not one of its words (" + words +
             "); the unit system of the model is taken instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StepRun run = PlayAndIntegrate(c.text, kStepMm, kKMm);
        const double hand = HandCycles(kStepMm, kKMm);
        EXPECT_NEAR(run.cycles, hand, 1.0);  // whole cycles
        EXPECT_EQ(run.warnings, 1) << run.log;
        EXPECT_NE(run.log.find(c.warning), std::string::npos) << run.log;
    }
    // A misspelt FE unit word leaves the FE side to SetUnits, which converts.
    const StepRun run =
        PlayAndIntegrate(kMmModel + "SetGrowthParams(" + kParis + ", fcg_model_units=MPA_M, units=MPA_MMM)\n", kStepMm,
                         kKMm);
    const double hand = HandCycles(kStepM, kKM);
    EXPECT_NEAR(run.cycles, hand, 1.0);  // whole cycles
    EXPECT_EQ(run.warnings, 1) << run.log;
    EXPECT_NE(run.log.find("units: MPA_MMM is not one of its words (" + words +
                           "); the unit system of the model is taken instead"),
              std::string::npos)
        << run.log;
}

// The same Paris law in m given as the lines of growth_model, as a session record carries a
// model: converted to the model's units from SetUnits, and said at growth_model without them.
TEST(GrowthRateUnits, AModelGivenAsLinesIsConvertedToo)
{
    KCore::KELCore registering;  // the core installs the models' readers
    std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    paris->SetUnits(static_cast<int>(Units(Units::Length::M, Units::Stress::MPA, Units::Temperature::C,
                                           Units::Time::SEC).code));
    paris->SetParams(0, 0, KTools::List<double>{kC, kM, 0.0, 1e6});
    CrackGrowthRate::ModelList models;
    models.Append(std::make_unique<CrackGrowthRate>());
    models[0]->cycleModel = std::move(paris);
    std::string lines;
    for (const KTools::String& line : CrackGrowthRate::WriteLines(models))
        lines += std::string(lines.empty() ? "" : ", ") + "\"" + line.CStr() + "\"";
    const std::string statement = "SetGrowthParams(load_model=CONST_GIVEN_R, growth_model=[" + lines + "])\n";

    const StepRun converted = PlayAndIntegrate(kMmModel + statement, kStepMm, kKMm);
    EXPECT_NEAR(converted.cycles, HandCycles(kStepM, kKM), 1.0);  // whole cycles
    EXPECT_EQ(converted.warnings, 0) << converted.log;

    const StepRun unconverted = PlayAndIntegrate(statement, kStepMm, kKMm);
    EXPECT_NEAR(unconverted.cycles, HandCycles(kStepMm, kKMm), 1.0);
    EXPECT_EQ(unconverted.warnings, 1) << unconverted.log;
    EXPECT_NE(unconverted.log.find("growth_model: the growth rates cannot be converted to the units of the model"),
              std::string::npos)
        << unconverted.log;
}

}  // namespace
