// Automatic fatigue growth of a penny crack through the solver: the demo block (sigma = 100 MPa
// on its top face) with a centred penny of radius a0 = 2 mm, analysed through the ABAQUS wrapper
// (ccx behind its stand-in). Paris growth da/dN = C dK^2 at R = 0 under the penny's closed form
// dK = 2 sigma sqrt(a / pi) gives da/dN = (4 C sigma^2 / pi) a; C is chosen so that a cycle step
// dN grows the radius by 3 %. The AutoGrowth command of two steps, then the growth driver for a
// third: each mean radius grows by dN C dK(a)^2 from its start within 5 %, the front stays round
// within 1 %, and the step's cycles are the closed-form life (pi / (4 C sigma^2)) ln(a1 / a0)
// between the measured radii within 5 %; Exit's status after the command, the model close at
// the end. An insertion cancelled in the second step ends the run there with step 1's model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/app/code_wrapper.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/file_read_error.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::String;

constexpr double kPi = std::numbers::pi;
constexpr double kSigma = 100.0;   // MPa, the block's top load
constexpr double kA0 = 2.0;        // mm
constexpr double kDN = 1000.0;     // cycles per growth step
constexpr double kC = 0.03 * kPi / (4.0 * kSigma * kSigma * kDN);

// The mean and the largest relative departure from it of the radii of a flaw's front vertices.
struct FrontRadius {
    double mean = 0.0;
    double worst = 0.0;
};

FrontRadius RadiusOf(const FlawGeometry& flaw)
{
    std::vector<double> r;
    for (const auto& front : flaw.fronts)
        for (const int id : front) {
            const KTools::Vec3D& p = *flaw.vertices.Lookup(id);
            r.push_back(std::hypot(p.x, p.y));
        }
    FrontRadius out;
    for (const double v : r) out.mean += v / static_cast<double>(r.size());
    for (const double v : r) out.worst = std::max(out.worst, std::fabs(v - out.mean) / out.mean);
    return out;
}

// Takes the flaw's front radius when the first run starts and after every growth step's
// remeshing (the step's stage 0 comes right after it).
struct RadiusWindow : KCore::KELCoreGrowthStatus {
    KELCore* core = nullptr;
    std::vector<FrontRadius> radii;
    void Show() override
    {
        if (radii.empty()) radii.push_back(RadiusOf(*core->CurrentFlaw()));
    }
    void Step(int step, int stage) override
    {
        if (step > 0 && stage == 0) radii.push_back(RadiusOf(*core->CurrentFlaw()));
    }
    void Hide() override {}
    void Reset() override {}
};

// The ABAQUS wrapper, counting the analyses it runs into `runs`.
struct CountingAbaqus : KCore::AbaqusWrapper {
    int* runs = nullptr;
    explicit CountingAbaqus(int* counter) : runs(counter) {}
    FemResultsPtr RunAnalysis(const String& job, const String& global, AnalysisOptions* options, bool growth, int step,
                              const String& tag, const String& previousTag, KTools::FemModel* model, int* flags,
                              KELCore* core, int progress) override
    {
        ++*runs;
        return AbaqusWrapper::RunAnalysis(job, global, options, growth, step, tag, previousTag, model, flags, core,
                                          progress);
    }
};

// The analyses of the wrappers the factory below makes for the AutoGrowth command.
int commandAnalyses = 0;
std::unique_ptr<KCore::CodeWrapper> MakeCountingAbaqus(int type)
{
    if (type != KCore::kModelAbaqus) return nullptr;
    return std::make_unique<CountingAbaqus>(&commandAnalyses);
}

// One automatic growth of the demo block's penny in a fresh folder and what the tests read of
// it: Paris growth of the constant-amplitude event of load step 1 at R = 0 by cycle steps of
// kDN, the ABAQUS stand-in on ccx. Six elements around the front instead of eight keep the
// factors within 0.2 % of the default template's and save a fifth of each solve.
struct ParisPennyRun {
    KelTest::InTempDir here{"kel_growth_ccx"};  // first: the run's files go there
    AbaqusOutOptions options;
    std::unique_ptr<KELCore> core;
    RadiusWindow window;
    KelTest::InsertionWindow insertion;
    int analyses = 0;
    int mask = -1;
    std::string log;

    explicit ParisPennyRun(int steps)
    {
        options = KelTest::AbaqusStandinOptions();

        core = KelTest::DemoBlockCore();
        auto penny = KelTest::CentredPenny(kA0);
        penny->template_params.num_circ = 6;
        EXPECT_TRUE(core->InsertAndMeshFlaw(*penny, nullptr));
        KelTest::SetParisGrowth(*core, kC, kDN, steps);
        window.core = core.get();
    }

    /// The growth driver for `steps` steps from crack step `startStep` through the counting
    /// wrapper; the insertion numbered `cancelAt` (0: none) is cancelled.
    void Loop(int steps, int cancelAt, int startStep = 0)
    {
        insertion.cancelAt = cancelAt;
        CountingAbaqus wrapper(&analyses);
        KelTest::LogCapture capture;
        try {
            mask = core->AutoGrowthLoop("job.inp", String(), wrapper, options, startStep, steps, &insertion, &window,
                                        true);
        } catch (const KTools::ExceptBase& e) {
            ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
        }
        log = capture.Text();
    }

    /// The AutoGrowth command for `steps` steps with the stored plan and templates, through the
    /// wrappers' factory; its stop mask is the core's stop reasons.
    void Command(int steps)
    {
        GrowthPlan plan = *core->StoredGrowthPlan();
        plan.numSteps = steps;
        const TemplateParams templates = *core->StoredTemplates();
        commandAnalyses = 0;
        KCore::CodeWrapper::SetFactory(&MakeCountingAbaqus);
        KelTest::LogCapture capture;
        try {
            core->AutoGrowth(KCore::kModelAbaqus, 0, "job.inp", SifCompParams(), plan, templates, {}, options,
                             &insertion, &window, true);
            mask = core->GrowthStopReasons();
        } catch (const KTools::ExceptBase& e) {
            ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
        }
        KCore::CodeWrapper::SetFactory(nullptr);
        analyses = commandAnalyses;
        log = capture.Text();
    }

    /// Each growth step's cycles against the closed-form life between the measured radii.
    void ExpectClosedFormLives() const
    {
        const CrackGrowth& history = *core->CrackHistory();
        ASSERT_EQ(window.radii.size(), static_cast<std::size_t>(history.steps.Count()));
        for (int s = 1; s < history.steps.Count(); ++s) {
            SCOPED_TRACE("step " + std::to_string(s));
            const double a0 = window.radii[s - 1].mean;
            const double a1 = window.radii[s].mean;
            const CrackStep& step = history.steps[s];
            ASSERT_NE(step.mask & CrackStep::kCycles, 0);
            const double life = kPi / (4.0 * kC * kSigma * kSigma) * std::log(a1 / a0);
            EXPECT_NEAR(static_cast<double>(step.Cycles), life, 0.05 * life);
        }
    }
};

std::string ReadText(const char* name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AutoGrowthCcx, AnInsertionCancelledInTheSecondStepKeepsStepOnesModel)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    ParisPennyRun run(3);
    run.Loop(3, 2);
    const std::string& text = run.log;
    EXPECT_EQ(run.mask, KELCore::kStopInsertFailed) << text;
    EXPECT_EQ(run.mask, 2048);
    EXPECT_EQ(run.insertion.insertions, 2);
    EXPECT_EQ(run.analyses, 2) << "an analysis ran after the cancelled insertion";
    ASSERT_TRUE(run.core->CrackHistory());
    const CrackGrowth& history = *run.core->CrackHistory();
    ASSERT_EQ(history.steps.Count(), 2) << text;
    ASSERT_NE(history.steps[-1].mask & CrackStep::kStopReason, 0);
    EXPECT_EQ(history.steps[-1].StopReason, 9);
    EXPECT_TRUE(fs::exists("job_STEP_001.inp.fdb"));
    EXPECT_FALSE(fs::exists("job_STEP_002.inp.fdb"));
    EXPECT_EQ(run.core->CurrentStepNumber(), 1);

    // Step 1's flaw, model and results stay: the model's front is the grown flaw's front (its
    // mid-side nodes lie on chords, 3.4e-3 inside a circle of 38 layers), one step out from a0.
    ASSERT_EQ(run.window.radii.size(), 2u);
    ASSERT_TRUE(run.core->CurrentFlaw());
    const double a1 = run.window.radii[1].mean;
    EXPECT_NEAR(RadiusOf(*run.core->CurrentFlaw()).mean, a1, 1e-9);
    EXPECT_GT(a1 - kA0, 0.5 * 0.03 * kA0);
    ASSERT_TRUE(run.core->CurrentModel());
    EXPECT_NEAR(KelTest::MeanFrontRadius(*run.core->CurrentModel()), a1, 0.005);
    EXPECT_TRUE(run.core->CurrentResults());
}

// The command as a script runs it: two steps stop at the step count and Exit reports it; then the
// driver grows a third step from the command's last on the same core (one run for both keeps
// the solves of the first two steps to one set), and the model close gives the reset edge
// extraction.
TEST(AutoGrowthCcx, TwoParisStepsOfTheCommandAndAThirdOfTheDriverFollowTheClosedForm)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    ParisPennyRun run(2);
    run.Command(2);
    ASSERT_EQ(run.mask, KELCore::kStopMaxSteps) << run.log;
    EXPECT_EQ(run.analyses, 3);  // the start step and two growth steps
    ASSERT_TRUE(run.core->CrackHistory());
    ASSERT_EQ(run.core->CrackHistory()->steps.Count(), 3) << run.log;
    EXPECT_TRUE(run.core->ModelRecon());
    run.ExpectClosedFormLives();
    run.core->SetStatusFile("status.txt");
    run.core->Exit();
    EXPECT_EQ(ReadText("status.txt"), "SUCCESS\nMAX_STEPS\n");

    run.Loop(1, 0, 2);
    const std::string& text = run.log;
    ASSERT_EQ(run.mask, 64) << text;
    EXPECT_EQ(run.analyses, 4);  // the start step and three growth steps
    const CrackGrowth& history = *run.core->CrackHistory();
    ASSERT_EQ(history.steps.Count(), 4) << text;
    EXPECT_EQ(history.steps[-1].StopReason, CrackStep::kStopMaxSteps);
    for (const char* name : {"job_STEP_001.inp.fdb", "job_STEP_002.inp.fdb", "job_STEP_003.inp.fdb"})
        EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_FALSE(fs::exists("job_STEP_004.inp.fdb"));
    EXPECT_FALSE(fs::exists("job_STEP_000.inp.fdb"));

    const std::vector<FrontRadius>& radii = run.window.radii;
    ASSERT_EQ(radii.size(), 4u);
    EXPECT_NEAR(radii[0].mean, kA0, 1e-6 * kA0);
    for (int s = 1; s < history.steps.Count(); ++s) {
        SCOPED_TRACE("step " + std::to_string(s));
        const double a0 = radii[s - 1].mean;
        const double a1 = radii[s].mean;
        const double dK = 2.0 * kSigma * std::sqrt(a0 / kPi);
        const double expected = kDN * kC * dK * dK;
        EXPECT_NEAR(a1 - a0, expected, 0.05 * expected);
        EXPECT_LT(radii[s].worst, 0.01);
    }
    run.ExpectClosedFormLives();

    run.core->CloseModel();
    EXPECT_EQ(run.core->EdgeParams().kink_angle, 151.0);
    EXPECT_FALSE(run.core->CurrentModel());
}

}  // namespace
