// The bar held between walls of the thermal bar job, started from a field of temperatures: the
// penny a = 1 at the centre of the 20 mm cube (templates of radius a/5), its end faces z = +-10
// held by rollers and its sides free, every node starting at T0 = 293 + 2 (x + 10) (293 to 333
// across the cube, *INITIAL CONDITIONS, TYPE=TEMPERATURE node by node) and cooled in step 1 by
// 150 at every node (*TEMPERATURE node by node). Only the change strains the held bar, so the
// stress is the uniform sigma_zz = E alpha 150 = 378 MPa, as from a uniform start at 293, and K
// is the same. The twin solve starts every node at 293 and cools it to 143: its K, which the
// thermal bar job holds to the closed form, is the truth here. The thermal terms must take the
// field as the stress-free state node by node: K within 1 % of the twin's at every front point,
// with or without ref_temp, by the M-integral, VCCT and J by element rings; a ref_temp beside
// the field is said to be set aside. Two solves for the whole suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

constexpr double kYoungs = 210000.0, kPoisson = 0.3, kAlpha = 1.2e-5;
constexpr double kStart = 293.0, kRise = 2.0, kChange = -150.0;
constexpr double kRadius = 1.0, kHalf = 10.0;

// The embedded penny under the held bar's stress (Tada, Paris and Irwin, 24.2).
double HandKI()
{
    return 2.0 * (-kYoungs * kAlpha * kChange) * std::sqrt(kRadius / std::numbers::pi);
}

KelVerify::ProgramRun* SolveBar(const std::string& name, double rise)
{
    const std::string dir = KelTest::TempDir(name);
    KelTest::TensionBox box;
    box.lo = {-kHalf, -kHalf, -kHalf};
    box.hi = {kHalf, kHalf, kHalf};
    box.youngs = kYoungs;
    box.poisson = kPoisson;
    box.expansion = kAlpha;
    box.initialTemp = kStart;
    box.initialGradientX = rise;
    box.stepTemps = {kStart + kChange};
    auto* run = new KelVerify::ProgramRun;
    run->job = KelVerify::DefaultShapePennyJob(dir);
    run->job.deck = dir + "/bar.inp";
    KelTest::WriteFile(run->job.deck, KelTest::TensionBoxDeckHex20(box, 5, 5, 5));
    run->job.templateRadius = kRadius / 5.0;
    run->job.jobName = name;
    run->job.processors = 2;
    KelVerify::RunOnProgram(*run);
    return run;
}

class InitialFieldBar : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KelTest::UseAbaqusStandin();
        field = SolveBar("initial_field_bar", kRise);
        uniform = SolveBar("initial_field_bar_twin", 0.0);
    }
    static void TearDownTestSuite()
    {
        delete field;
        delete uniform;
        field = uniform = nullptr;
    }

    static CrackStep& LastStep(KelVerify::ProgramRun& run)
    {
        CrackGrowth& growth = *KelTest::GrowthOf(*run.core).crackGrowth;
        return growth.steps[growth.steps.Count() - 1];
    }

    // K_I (or the outermost ring's J) of every front point in load step 1.
    static std::vector<double> ValuesOfStep1(KelVerify::ProgramRun& run, bool ringJ)
    {
        CrackGrowth& growth = *KelTest::GrowthOf(*run.core).crackGrowth;
        const KTools::List<KTools::UPair<int>> steps = growth.GetLoadStepMap(-1).GetStepList();
        int index = -1;
        for (int i = 0; i < steps.Count(); ++i)
            if (steps[i].first == 1) index = i;
        std::vector<double> values;
        if (index < 0) return values;
        for (const CrackFront& f : LastStep(run).fronts)
            for (const FrontPoint& p : f.points) {
                if (ringJ) {
                    const bool has = p.EPJs.Count() > index && p.EPJs[index].Count() > 0;
                    values.push_back(has ? p.EPJs[index][p.EPJs[index].Count() - 1] : std::nan(""));
                } else {
                    values.push_back(p.Ks.Count() > index ? p.Ks[index].x : std::nan(""));
                }
            }
        return values;
    }

    static KelVerify::ProgramRun* field;
    static KelVerify::ProgramRun* uniform;
};

KelVerify::ProgramRun* InitialFieldBar::field = nullptr;
KelVerify::ProgramRun* InitialFieldBar::uniform = nullptr;

// Each method, with no ref_temp and with two that the field contradicts (its value at x = -10
// and at the centre): the values of the field's solve against the twin's, point by point.
TEST_F(InitialFieldBar, TheFieldIsTheStressFreeStateWithOrWithoutARefTemp)
{
    ASSERT_TRUE(field->core && field->core->CrackHistory());
    ASSERT_TRUE(uniform->core && uniform->core->CrackHistory());
    struct Method {
        const char* name;
        int method;  // SIF method; -1 J by element rings
    };
    const Method methods[] = {
        {"M-integral", SifCompParams::M_INTEGRAL}, {"VCCT", SifCompParams::VCCT}, {"J by element rings", -1}};
    const double refTemps[] = {SifCompParams::kNoRefTemp, kStart, kStart + kRise * kHalf};
    for (const Method& m : methods) {
        SCOPED_TRACE(m.name);
        const bool ringJ = m.method < 0;
        SifCompParams twin;
        twin.do_therm_terms = true;
        twin.ref_temp = kStart;
        if (!ringJ) twin.sif_method = m.method;
        if (ringJ) {
            uniform->core->ComputeJRings(twin, true);
        } else {
            uniform->core->ComputeSif(twin, true);
        }
        const std::vector<double> truth = ValuesOfStep1(*uniform, ringJ);
        ASSERT_GT(truth.size(), 20u);
        if (!ringJ) {
            for (const double k : truth) {
                ASSERT_NEAR(k, HandKI(), 0.03 * HandKI()) << "the twin is off the closed form";
            }
        }
        for (const double refTemp : refTemps) {
            const bool given = refTemp != SifCompParams::kNoRefTemp;
            SCOPED_TRACE(given ? "ref_temp " + std::to_string(refTemp) : std::string("no ref_temp"));
            SifCompParams params = twin;
            params.ref_temp = refTemp;
            KelTest::LogCapture log;
            if (ringJ) {
                field->core->ComputeJRings(params, true);
            } else {
                field->core->ComputeSif(params, true);
            }
            const std::vector<std::string> warnings = log.WarningMessages();
            if (given) {
                char value[32];
                std::snprintf(value, sizeof value, "%g", refTemp);
                ASSERT_EQ(warnings.size(), 1u) << log.Text();
                EXPECT_EQ(warnings[0], "ref_temp " + std::string(value) +
                                           " is not the model's initial temperature, which differs from node to node "
                                           "(293 to 333): the thermal terms take the model's initial temperature at "
                                           "each node as the stress-free state, as the analysis did, not " +
                                           value + ".");
            } else {
                EXPECT_TRUE(warnings.empty()) << log.Text();
                // The field, not a number, stays the stress-free state of the kept parameters,
                // which a growth step computes with again.
                ASSERT_NE(field->core->StoredSifParams(), nullptr);
                EXPECT_EQ(field->core->StoredSifParams()->ref_temp, SifCompParams::kNoRefTemp);
            }
            const std::vector<double> values = ValuesOfStep1(*field, ringJ);
            ASSERT_EQ(values.size(), truth.size());
            double worst = 0.0;
            for (std::size_t i = 0; i < values.size(); ++i)
                if (!(std::fabs(values[i] / truth[i] - 1.0) <= std::fabs(worst))) worst = values[i] / truth[i] - 1.0;
            EXPECT_LT(std::fabs(worst), 0.01) << "worst " << 100.0 * worst << " %";
            std::printf("%s, %s: worst %+.3f %% of the twin's\n", m.name,
                        given ? std::to_string(refTemp).c_str() : "no ref_temp", 100.0 * worst);
        }
    }
}

// Without the thermal terms the warning measures each node's temperature from its own start:
// the 150 of the cooling at every node, not the field's spread on top of it, and it gives the
// way on without a ref_temp.
TEST_F(InitialFieldBar, TheTermsLeftOutAreMeasuredFromEachNodesStart)
{
    ASSERT_TRUE(field->core && field->core->CrackHistory());
    for (const double refTemp : {SifCompParams::kNoRefTemp, 0.0}) {
        SifCompParams params;
        params.ref_temp = refTemp;
        KelTest::LogCapture log;
        field->core->ComputeSif(params, true);
        const std::vector<std::string> warnings = log.WarningMessages();
        ASSERT_EQ(warnings.size(), 1u) << log.Text();
        // The results' temperatures are written to six digits: the largest change is 150 to
        // within their last one.
        const std::string before = "The results hold temperatures that differ from the model's initial temperatures "
                                   "at the crack-front template nodes (by up to ";
        const std::string after = " in load step 1). The SIFs leave the thermal terms out (do_therm_terms is off), so "
                                  "K may be wrong in sign and size. Compute with do_therm_terms=true (the stress-free "
                                  "state is the model's initial temperature at each node).";
        const std::string& w = warnings[0];
        ASSERT_GT(w.size(), before.size() + after.size()) << w;
        EXPECT_EQ(w.substr(0, before.size()), before) << w;
        EXPECT_EQ(w.substr(w.size() - after.size()), after) << w;
        const std::string largest = w.substr(before.size(), w.size() - before.size() - after.size());
        EXPECT_NEAR(std::stod(largest), kChange, 0.01) << w;
    }
}

}  // namespace
