// A bar held between walls and heated, then cooled: the penny a = 1 at the centre of the 20 mm
// cube of the default template shape's job (20 a wide, templates of radius a/5), its two end
// faces z = +-10 held by rollers and its sides free, so that a temperature change dT gives the
// uniform axial stress sigma = -E alpha dT (the free expansion held at 0 strain). Step 1 heats it
// from 293 to 393, step 2 cools it to 143. The hand value is the embedded penny's
// K_I = 2 sigma sqrt(a / pi) (Tada, Paris and Irwin, The Stress Analysis of Cracks Handbook,
// 24.2): with E = 210000 MPa and alpha = 1.2e-5 per degree, -284.35 MPa sqrt(mm) heated (the faces
// close) and +426.53 cooled. ComputeSif without keywords leaves the thermal terms out
// (do_therm_terms stays off by default) and says so, once a computation, naming do_therm_terms,
// ref_temp and the largest temperature difference; with do_therm_terms=true and ref_temp=293 the
// M-integral's K_I is the hand value within 2 % at every front point, VCCT's within 3 %.
// Displacement correlation reads K from the openings, which hold the thermal load whole: it is not
// warned about and meets the hand value without the terms (within 3 %, below it). One solve for
// the whole suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

constexpr double kYoungs = 210000.0, kPoisson = 0.3, kAlpha = 1.2e-5;
constexpr double kStressFree = 293.0;
constexpr double kRadius = 1.0, kHalf = 10.0;

struct LoadCase {
    const char* name;
    int loadStep;
    double temperature;
};
const LoadCase kLoads[] = {{"heated", 1, 393.0}, {"cooled", 2, 143.0}};

// The embedded penny under the held bar's stress.
double HandKI(double temperature)
{
    const double sigma = -kYoungs * kAlpha * (temperature - kStressFree);
    return 2.0 * sigma * std::sqrt(kRadius / std::numbers::pi);
}

class ThermalBar : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KelTest::UseAbaqusStandin();
        const std::string dir = KelTest::TempDir("thermal_bar");
        KelTest::TensionBox box;
        box.lo = {-kHalf, -kHalf, -kHalf};
        box.hi = {kHalf, kHalf, kHalf};
        box.youngs = kYoungs;
        box.poisson = kPoisson;
        box.expansion = kAlpha;
        box.initialTemp = kStressFree;
        for (const LoadCase& c : kLoads) box.stepTemps.push_back(c.temperature);
        folder = dir;
        run = new KelVerify::ProgramRun;
        run->job = KelVerify::DefaultShapePennyJob(dir);
        run->job.deck = dir + "/bar_between_walls.inp";
        KelTest::WriteFile(run->job.deck, KelTest::TensionBoxDeckHex20(box, 5, 5, 5));
        // Templates of a fifth of the radius: half the nodes of a tenth's, a solve of half a minute.
        run->job.templateRadius = kRadius / 5.0;
        run->job.jobName = "thermal_bar";
        run->job.processors = 2;
        KelVerify::RunOnProgram(*run);
        for (const KelVerify::ProgramStageTime& t : run->timings)
            std::printf("%s: %.1f s\n", t.stage.c_str(), t.seconds);
    }
    static void TearDownTestSuite()
    {
        delete run;
        run = nullptr;
    }

    // K_I of every front point of the last crack step in load step `loadStep` (its last substep).
    static std::vector<double> KIOfStep(int loadStep)
    {
        std::vector<double> k;
        for (const KTools::Vec3D& ks : KelVerify::LoadStepKs(*run, loadStep)) k.push_back(ks.x);
        return k;
    }

    static KelVerify::ProgramRun* run;
    static std::string folder;
};

KelVerify::ProgramRun* ThermalBar::run = nullptr;
std::string ThermalBar::folder;

// The warning of the default computation: what the results hold, what is left out and the way on.
TEST_F(ThermalBar, DefaultComputeSifSaysTheThermalTermsAreLeftOut)
{
    ASSERT_TRUE(run->core && run->core->CrackHistory());
    KelTest::LogCapture log;
    run->core->ComputeSif(SifCompParams(), true);
    const std::vector<std::string> warnings = log.WarningMessages();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "The results hold temperatures that differ from the reference temperature 293 at the crack-front "
              "template nodes (by up to -150 in load step 2). The SIFs leave the thermal terms out (do_therm_terms "
              "is off), so K may be wrong in sign and size. Compute with do_therm_terms=true and ref_temp=293 (the "
              "stress-free temperature).");
    const std::vector<double> k = KIOfStep(1);
    ASSERT_FALSE(k.empty());
    const auto [low, high] = std::minmax_element(k.begin(), k.end());
    std::printf("heated, without the thermal terms: K_I %.2f to %.2f, the hand value %.2f\n", *low, *high,
                HandKI(kLoads[0].temperature));
}

// Each method with and without the thermal terms: who is warned, and K_I against the hand value
// where the method is meant to meet it.
TEST_F(ThermalBar, KIWithTheThermalTermsMeetsTheHandValue)
{
    ASSERT_TRUE(run->core && run->core->CrackHistory());
    struct Method {
        const char* name;
        int method;
        bool thermalTerms;
        const char* warning;  // the start of the method's part of the warning, empty for none
        double band;          // relative band on K_I, 0: not compared
    };
    const Method methods[] = {
        {"M-integral with the terms", SifCompParams::M_INTEGRAL, true, "", 0.02},
        {"VCCT without the terms", SifCompParams::VCCT, false, "VCCT leaves the thermal terms out", 0.0},
        {"VCCT with the terms", SifCompParams::VCCT, true, "", 0.03},
        // Displacement correlation reads the opening a third of the template radius from the front,
        // r = a/15, where the opening's second term alone puts K_I r / (4 a) = 1.7 % low.
        {"displacement correlation", SifCompParams::DISP_CORR, false, "", 0.03},
    };
    for (const Method& m : methods) {
        SCOPED_TRACE(m.name);
        SifCompParams params;
        params.sif_method = m.method;
        params.do_therm_terms = m.thermalTerms;
        if (m.thermalTerms) params.ref_temp = kStressFree;
        KelTest::LogCapture log;
        run->core->ComputeSif(params, true);
        const std::vector<std::string> warnings = log.WarningMessages();
        if (m.warning[0] == '\0') {
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(m.warning), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("do_therm_terms=true and ref_temp=293"), std::string::npos) << warnings[0];
        }
        if (m.band == 0.0) continue;
        for (const LoadCase& c : kLoads) {
            SCOPED_TRACE(c.name);
            const double hand = HandKI(c.temperature);
            const std::vector<double> k = KIOfStep(c.loadStep);
            ASSERT_GT(k.size(), 20u);
            double worst = 0.0;
            for (const double value : k)
                if (!(std::fabs(value / hand - 1.0) <= std::fabs(worst))) worst = value / hand - 1.0;
            EXPECT_LT(std::fabs(worst), m.band) << "worst K_I " << hand * (1.0 + worst) << " against " << hand;
            if (m.method == SifCompParams::DISP_CORR) {
                EXPECT_LT(worst, 0.0) << "the opening's second term lowers it";
            }
            std::printf("%s, %s: hand K_I %.2f, worst %+.2f %%\n", m.name, c.name, hand, 100.0 * worst);
        }
    }
}

// J by element rings takes the thermal strain only with the terms, as the M-integral does.
TEST_F(ThermalBar, JRingsWithoutTheTermsAreWarnedAbout)
{
    ASSERT_TRUE(run->core && run->core->CrackHistory());
    KelTest::LogCapture log;
    run->core->ComputeJRings(SifCompParams(), true);
    const std::vector<std::string> warnings = log.WarningMessages();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("J by element rings leaves the thermal terms out"), std::string::npos) << warnings[0];
    SifCompParams terms;
    terms.do_therm_terms = true;
    terms.ref_temp = kStressFree;
    KelTest::LogCapture quiet;
    run->core->ComputeJRings(terms, true);
    EXPECT_EQ(quiet.WarningCount(), 0);
}

// The saved case opened again: the cracked deck gives its initial temperature node by node, and
// one value on every node is still the stress-free temperature the solve started from, so the
// thermal terms without ref_temp take 293 as they did before the save, not 0.
TEST_F(ThermalBar, TheReopenedCaseKeepsTheStressFreeTemperatureOfItsThermalTerms)
{
    ASSERT_TRUE(run->core && run->core->CrackHistory());
    const std::string fdb = folder + "/reopened.fdb", inp = folder + "/reopened.inp";
    const std::string dtp = folder + "/" + run->job.jobName + ".dtp";
    run->core->SaveFdbModel(fdb.c_str(), inp.c_str(), dtp.c_str(), "", KCore::kModelAbaqus, {});
    // The saving session holds the case it saved, and two sessions hold no case at once: the
    // reopened one opens a copy of its files (the suite's other cases go on in the saving one).
    const std::string copyFdb = folder + "/reopened_copy.fdb", copyInp = folder + "/reopened_copy.inp";
    std::filesystem::copy_file(fdb, copyFdb, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(inp, copyInp, std::filesystem::copy_options::overwrite_existing);
    KCore::KELCore reopened;
    reopened.OpenFdbModel(copyFdb.c_str(), run->job.deck.c_str(), {}, copyInp.c_str(), dtp.c_str(), "");
    ASSERT_NE(reopened.CurrentModel(), nullptr);
    double reference = 0.0;
    ASSERT_TRUE(reopened.CurrentModel()->GetRefTemp(reference));
    EXPECT_EQ(reference, kStressFree);
    SifCompParams terms;
    terms.do_therm_terms = true;
    KelTest::LogCapture log;
    reopened.ComputeSif(terms, true);
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    ASSERT_TRUE(reopened.CrackHistory());
    CrackGrowth& growth = *KelTest::GrowthOf(reopened).crackGrowth;
    const KTools::List<KTools::UPair<int>> steps = growth.GetLoadStepMap(-1).GetStepList();
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.name);
        int index = -1;
        for (int i = 0; i < steps.Count(); ++i)
            if (steps[i].first == c.loadStep) index = i;
        ASSERT_GE(index, 0);
        const double hand = HandKI(c.temperature);
        int points = 0;
        for (const CrackFront& f : growth.steps[growth.steps.Count() - 1].fronts)
            for (const FrontPoint& p : f.points) {
                ASSERT_GT(p.Ks.Count(), index);
                EXPECT_NEAR(p.Ks[index].x, hand, 0.02 * std::fabs(hand));
                ++points;
            }
        EXPECT_GT(points, 0);
    }
}

}  // namespace

// A reference temperature other than the deck's initial one gives the terms another stress-free
// state than the solve's: said on each road that computes, naming both; the deck's own is quiet.
TEST_F(ThermalBar, AReferenceTemperatureOtherThanTheInitialOneIsWarnedAbout)
{
    ASSERT_TRUE(run->core && run->core->CrackHistory());
    const std::string said = "ref_temp 0 differs from the model's initial temperature 293";
    for (const bool rings : {false, true}) {
        SCOPED_TRACE(rings ? "ComputeJRings" : "ComputeSif");
        SifCompParams params;
        params.do_therm_terms = true;
        params.ref_temp = 0.0;
        KelTest::LogCapture log;
        if (rings) run->core->ComputeJRings(params, true);
        else run->core->ComputeSif(params, true);
        const std::vector<std::string> warnings = log.WarningMessages();
        const int found = static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find(said) != std::string::npos;
        }));
        EXPECT_EQ(found, 1);
    }
    SifCompParams own;
    own.do_therm_terms = true;
    own.ref_temp = kStressFree;
    KelTest::LogCapture quiet;
    run->core->ComputeSif(own, true);
    EXPECT_EQ(quiet.WarningCount(), 0);
}
