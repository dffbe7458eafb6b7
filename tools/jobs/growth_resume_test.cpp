// A fatigue growth resumed from a step database grows on as the uninterrupted run: the demo
// block (sigma = 100 MPa on its top face) with a centred penny of radius 2 mm, Paris growth
// da/dN = C dK^2 at R = 0 by cycle steps of 1000, solved in ccx through the ABAQUS wrapper. Four
// growth steps in one run; then a fresh core opens the database of step 2 (the command a user
// gives to go on) and grows two more steps with the same AutoGrowth inputs, its analysis command
// the uninterrupted run's (job=job_STEP_000) as it stands. The reopened steps
// and the first step grown from them have the fronts and the cycles of the uninterrupted run
// within 1e-6 (the database holds the growth model, the extension type, the fronts and the flaw
// to the last digit); and the factors the resumed core computes again on step 2's reopened model
// are those the run computed on its own model to the last bit, since the model the run kept is
// the one its deck gave the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/base/except.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KCore::KELCore;
using KTools::String;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSigma = 100.0;  // MPa
constexpr double kA0 = 2.0;       // mm
constexpr double kDN = 1000.0;    // cycles per growth step
constexpr double kC = 0.03 * kPi / (4.0 * kSigma * kSigma * kDN);  // about 3 % of the radius a step

// The fronts' point coordinates and the cycles of every crack step of a history.
struct StepRecord {
    std::vector<KTools::Vec3D> points;
    long long cycles = -1;  // -1: the step carries none
};

std::vector<StepRecord> Steps(const CrackGrowth& history)
{
    std::vector<StepRecord> out;
    for (const CrackStep& step : history.steps) {
        StepRecord r;
        for (const CrackFront& front : step.fronts)
            for (const FrontPoint& p : front.points) r.points.push_back(p.Coord);
        if ((step.mask & CrackStep::kCycles) != 0) r.cycles = static_cast<long long>(step.Cycles);
        out.push_back(r);
    }
    return out;
}

// K_I of every point of the last crack step, load step 1.
std::vector<double> LastStepKI(const CrackGrowth& history)
{
    std::vector<double> k;
    for (const CrackFront& front : history.steps[-1].fronts)
        for (const FrontPoint& p : front.points)
            if (p.Ks.Count() > 0) k.push_back(p.Ks[0].x);
    return k;
}

void Grow(KELCore& core, int startStep, int steps, const TemplateParams& templates, const AbaqusOutOptions& options)
{
    GrowthPlan plan;
    plan.numSteps = steps;
    plan.checkFlags |= GrowthPlan::kMaxSteps;
    KelTest::LogCapture log;
    try {
        core.AutoGrowth(KCore::kModelAbaqus, startStep, "job.inp", SifCompParams(), plan, templates, {}, options,
                        nullptr, nullptr, true);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "error " << e.code << ": " << e.message.CStr() << "\n" << log.Text();
    }
    EXPECT_EQ(core.GrowthStopReasons(), KELCore::kStopMaxSteps) << log.Text();
}

TEST(GrowthResume, TheStepTwoDatabaseGrowsOnAsTheUninterruptedRun)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    KelTest::InTempDir here("kel_growth_resume");
    KCore::InstallCodeWrappers();
    AbaqusOutOptions options = KelTest::AbaqusStandinOptions();
    // The command of the uninterrupted run, which the resumed one plays as it stands: its job
    // named for the start step, job=job_STEP_000.
    options.command = ("\"" + KelTest::StandinPath("abaqus") + "\" job=job_STEP_000 -interactive -analysis").c_str();

    // The uninterrupted run of four steps.
    auto whole = KelTest::DemoBlockCore();
    auto penny = KelTest::CentredPenny(kA0);
    penny->template_params.num_circ = 6;
    ASSERT_TRUE(whole->InsertAndMeshFlaw(*penny, nullptr));
    KelTest::SetSavedParisGrowth(*whole, kC, kDN, 4);
    ASSERT_TRUE(whole->StoredTemplates());
    const TemplateParams templates = *whole->StoredTemplates();
    Grow(*whole, 0, 4, templates, options);
    ASSERT_TRUE(whole->CrackHistory());
    ASSERT_EQ(whole->CrackHistory()->steps.Count(), 5);
    const std::vector<StepRecord> run = Steps(*whole->CrackHistory());
    CrackGrowth stepTwo(*whole->CrackHistory());
    while (stepTwo.steps.Count() > 3) stepTwo.steps.Remove(stepTwo.steps.Count() - 1);
    const std::vector<double> runK = LastStepKI(stepTwo);
    whole.reset();

    // The resumed run: the step 2 database opened by a fresh core with its results (a resume
    // reads its start step and solves nothing of it), two more steps.
    KELCore resumed;
    {
        KelTest::LogCapture log;
        try {
            resumed.OpenFdbModel("job_STEP_002.inp.fdb", KelTest::TestData("demo/block_hex20.inp").c_str(), {},
                                 "job_STEP_002.inp", "job_STEP_002.dtp", "");
        } catch (const KTools::ExceptBase& e) {
            FAIL() << "error " << e.code << ": " << e.message.CStr() << "\n" << log.Text();
        }
    }
    ASSERT_TRUE(resumed.CrackHistory());
    ASSERT_EQ(resumed.CrackHistory()->steps.Count(), 3);
    Grow(resumed, 2, 2, templates, options);
    ASSERT_EQ(resumed.CrackHistory()->steps.Count(), 5);
    const std::vector<StepRecord> again = Steps(*resumed.CrackHistory());

    // Step 2's factors computed again on the reopened model.
    CrackGrowth resumedTwo(*resumed.CrackHistory());
    while (resumedTwo.steps.Count() > 3) resumedTwo.steps.Remove(resumedTwo.steps.Count() - 1);
    const std::vector<double> againK = LastStepKI(resumedTwo);
    ASSERT_EQ(againK.size(), runK.size());
    ASSERT_FALSE(runK.empty());
    double worstK = 0.0;
    for (std::size_t i = 0; i < runK.size(); ++i)
        worstK = std::max(worstK, std::fabs(againK[i] - runK[i]) / std::fabs(runK[i]));
    EXPECT_LT(worstK, 1e-12) << "largest relative change of K_I at step 2: " << worstK;

    // The steps the database gave back and the first step grown from it. (The second grown step
    // is not held here: its remeshing takes a front that differs by some 3e-10 mm and may come
    // out another mesh, which moves the next front by about 1e-4 mm.)
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE("crack step " + std::to_string(s));
        const StepRecord& a = run[static_cast<std::size_t>(s)];
        const StepRecord& b = again[static_cast<std::size_t>(s)];
        ASSERT_EQ(b.points.size(), a.points.size());
        ASSERT_FALSE(a.points.empty());
        double worst = 0.0;
        for (std::size_t i = 0; i < a.points.size(); ++i) worst = std::max(worst, (b.points[i] - a.points[i]).Length());
        EXPECT_LE(worst, 1e-6 * kA0) << "front moved by " << worst;
        if (s > 0) {
            ASSERT_GT(a.cycles, 0);
            EXPECT_NEAR(static_cast<double>(b.cycles), static_cast<double>(a.cycles), 1e-6 * a.cycles);
        }
    }
}

}  // namespace
