// The stopping test of automatic growth and the bookkeeping of a manual growth step, on a
// history of straight fronts at one constant range under Paris (da/dN = C dK^m), whose step life
// is the closed form advance / (C dK^m). The driver on a penny in the demo block, analysed by a
// stand-in code whose solution is the near-tip field of one K all round the front, grown by the
// quasi-static distance step: the front radius after n steps is a + n da.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/fdb_read.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/result_file_options.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/params/iterators/crack_tip_fields.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/sif_comp_params.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fatigue/fatigue_test_fixtures.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/core/paris_growth_setup.hpp"

namespace {

using namespace fatigue_test;
using KCore::KELCore;
using KTools::String;
using KTools::Vec3D;

constexpr double kC = 1e-9;     // Paris coefficient
constexpr double kM = 3.0;      // Paris exponent
constexpr double kDK = 20.0;    // the same range everywhere, R = 0
constexpr double kStep = 0.01;  // crack advance between the two recorded steps
constexpr double kDist = 0.3;   // the growth variables' distance step

double ParisCycles(double advance) { return advance / (kC * std::pow(kDK, kM)); }

// Two crack steps of one straight front, x = 0 and x = kStep; one constant-amplitude event
// repeated `passes` times (-1: without end).
std::unique_ptr<KELCore> TwoStepCore(int passes)
{
    auto core = std::make_unique<KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = KelTest::StraightFrontHistory({0.0, kStep}, 3, kDK);
    static CrackGrowthRate rates;
    KelTest::SetParisSchedule(*core, rates, kC, kM);
    KelTest::GrowthOf(*core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    KelTest::GrowthOf(*core).growthParams->extension_type = GrowthParams::ExtensionType::CYCLES;
    core->StoredGrowthParams()->load_schedule_data->SetRepeatCount(passes);
    KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(*core).growthVariables->dist_step = kDist;
    KelTest::GrowthOf(*core).growthPlan = std::make_unique<GrowthPlan>();
    KelTest::GrowthOf(*core).growthPlan->checkFlags &= ~(GrowthPlan::kMaxCycles | GrowthPlan::kMaxTime);
    return core;
}

TEST(IntegrateAndCheckStop, TheIntegrationCodeAndThePlansLimitsDecide)
{
    const double life = ParisCycles(kStep);  // 1250 cycles
    struct Case {
        const char* name;
        int growthType;
        int extensionType;
        int passes;
        int planBits;
        double maxCycles, maxTime;
        bool stop;
        int mask;        // after the call; it starts at 77
        int stopReason;  // -1: none recorded
        int extType;     // -1: none recorded
        bool length;     // Length recorded (kDist)
        bool saidCycles = false;  // the stop by maximum_cycles warned, with the cycles reached
    };
    const Case cases[] = {
        {"the step grown, no limit", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1, 0,
         0.0, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"cycles above the maximum", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, 0.5 * life, 0.0, true, 128, CrackStep::kStopMaxCycles, CrackStep::kExtCycles, false,
         true},
        {"cycles below the maximum", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, 2.0 * life, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"the maximum cycles check off", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES,
         -1, 0, 0.5 * life, 0.0, false, 77, CrackStep::kStopStepLength, CrackStep::kExtCycles, false},
        {"time above its maximum wins over cycles", GrowthParams::GrowthType::SUBCRITICAL,
         GrowthParams::ExtensionType::CYCLES, -1, GrowthPlan::kMaxCycles | GrowthPlan::kMaxTime, 0.5 * life, -1.0,
         true, 256, CrackStep::kStopMaxTime, CrackStep::kExtCycles, false},
        // Two passes of one cycle grow 1.6e-5, far short of the step.
        {"the schedule runs out", GrowthParams::GrowthType::SUBCRITICAL, GrowthParams::ExtensionType::CYCLES, 2, 0,
         0.0, 0.0, true, 1, CrackStep::kStopFullSched, CrackStep::kExtCycles, false},
        {"a distance step records its length", GrowthParams::GrowthType::SUBCRITICAL,
         GrowthParams::ExtensionType::DIST, -1, 0, 0.0, 0.0, false, 77, CrackStep::kStopStepLength,
         CrackStep::kExtDist, true},
        {"quasi-static growth: distance, no test", GrowthParams::GrowthType::QUASI_STATIC,
         GrowthParams::ExtensionType::CYCLES, -1, GrowthPlan::kMaxCycles, -1.0, 0.0, false, 77, -1,
         CrackStep::kExtDist, true},
        {"user points: nothing", GrowthParams::GrowthType::USER_POINTS, GrowthParams::ExtensionType::CYCLES, -1,
         GrowthPlan::kMaxCycles, -1.0, 0.0, false, 77, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = TwoStepCore(c.passes);
        KelTest::GrowthOf(*core).growthParams->growth_type = c.growthType;
        KelTest::GrowthOf(*core).growthParams->extension_type = c.extensionType;
        KelTest::GrowthOf(*core).growthPlan->checkFlags |= c.planBits;
        KelTest::GrowthOf(*core).growthPlan->maximumCycles = c.maxCycles;
        KelTest::GrowthOf(*core).growthPlan->maximumTime = c.maxTime;
        int mask = 77;
        KelTest::LogCapture log;
        EXPECT_EQ(core->IntegrateAndCheckStop(mask), c.stop);
        EXPECT_EQ(mask, c.mask);
        const CrackStep& last = core->CrackHistory()->steps[-1];
        const std::string text = log.Text();
        const std::string stopped = "maximum_cycles: the growth stopped after ";
        const std::size_t said = text.find(stopped);
        EXPECT_EQ(said != std::string::npos, c.saidCycles) << text;
        if (c.saidCycles && said != std::string::npos) {
            EXPECT_EQ(log.WarningsContaining("maximum_cycles"), 1) << text;
            // The cycles reached, the step's Paris life, and the maximum as given.
            const double reached = std::strtod(text.c_str() + said + stopped.size(), nullptr);
            EXPECT_NEAR(reached, life, 1.0) << text;
            char maximum[64];
            std::snprintf(maximum, sizeof maximum, "beyond its maximum of %.17g", c.maxCycles);
            EXPECT_NE(text.find(maximum), std::string::npos) << text;
        }
        if (c.stopReason < 0) {
            EXPECT_EQ(last.mask & CrackStep::kStopReason, 0);
        } else {
            ASSERT_NE(last.mask & CrackStep::kStopReason, 0);
            EXPECT_EQ(last.StopReason, c.stopReason);
        }
        if (c.extType < 0) {
            EXPECT_EQ(last.mask & CrackStep::kExtType, 0);
        } else {
            ASSERT_NE(last.mask & CrackStep::kExtType, 0);
            EXPECT_EQ(last.ExtType, c.extType);
        }
        EXPECT_EQ((last.mask & CrackStep::kLength) != 0, c.length);
        if (c.length) {
            EXPECT_EQ(last.Length, kDist);
        }
        if (c.growthType == GrowthParams::GrowthType::SUBCRITICAL && c.passes < 0) {
            ASSERT_NE(last.mask & CrackStep::kCycles, 0);
            EXPECT_NEAR(static_cast<double>(last.Cycles), life, 1.0);
        } else if (c.growthType != GrowthParams::GrowthType::SUBCRITICAL) {
            EXPECT_EQ(last.mask & CrackStep::kCycles, 0) << "integrated without subcritical growth";
        }
    }
}

TEST(UpdateStepRecord, CutsMultipliersAndRadiiToTheFrontsLeft)
{
    struct Case {
        const char* name;
        int fronts;                  // of the last crack step
        std::vector<double> mult;    // front multipliers before
        std::vector<double> radii;   // template radii before
        std::vector<double> multAfter;
        std::vector<double> radiiAfter;
    };
    const Case cases[] = {
        {"one front of three left", 1, {0.5, 0.7, 0.9}, {1.0, 2.0, 3.0}, {1.25}, {1.0}},
        {"as many fronts as multipliers", 2, {0.5, 0.7}, {1.0, 2.0}, {0.5, 0.7}, {1.0, 2.0}},
        {"more fronts than multipliers", 3, {0.5}, {1.0}, {0.5}, {1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = TwoStepCore(-1);
        KelTest::GrowthOf(*core).growthParams->extension_type = GrowthParams::ExtensionType::DIST;
        CrackStep& last = KelTest::GrowthOf(*core).crackGrowth->steps[-1];
        last.fronts.Clear();
        for (int f = 0; f < c.fronts; ++f) {
            CrackFront front;
            front.ExtMult = 1.25 * (f + 1);
            front.mask |= CrackFront::kExtMult;
            last.fronts.Append(front);
        }
        KelTest::GrowthOf(*core).growthVariables->front_mult.Clear();
        for (double v : c.mult) KelTest::GrowthOf(*core).growthVariables->front_mult.Append(v);
        KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(*core).templateParams->radii.Clear();
        for (double v : c.radii) KelTest::FlawsOf(*core).templateParams->radii.Append(v);
        core->UpdateStepRecord();
        const CrackStep& after = core->CrackHistory()->steps[-1];
        EXPECT_EQ(after.ExtType, CrackStep::kExtDist);
        EXPECT_EQ(after.Length, kDist);
        EXPECT_EQ(after.mask & CrackStep::kStopReason, 0) << "no test is made";
        EXPECT_EQ(after.mask & CrackStep::kCycles, 0) << "nothing integrated";
        const KTools::List<double>& m = core->StoredGrowthVariables()->front_mult;
        EXPECT_EQ(std::vector<double>(m.begin(), m.end()), c.multAfter);
        const KTools::List<double>& r = core->StoredTemplates()->radii;
        EXPECT_EQ(std::vector<double>(r.begin(), r.end()), c.radiiAfter);
    }
}

TEST(UpdateStepRecord, WithoutGrowthParametersNothingChanges)
{
    auto core = TwoStepCore(-1);
    KelTest::GrowthOf(*core).growthParams.reset();
    const int mask = core->CrackHistory()->steps[-1].mask;
    core->UpdateStepRecord();
    EXPECT_EQ(core->CrackHistory()->steps[-1].mask, mask);
}

}  // namespace

// ----- The driver -----

namespace {

constexpr double kA = 2.0;        // penny radius, mm, in the demo block
constexpr double kGrowth = 0.2;   // the quasi-static distance step
constexpr double kKI = 100.0;     // the factor the stand-in solver puts all round the front

// A stand-in analysis code: its "solution" is the mode-I near-tip displacement field of kKI
// about the nearest point of the current model's crack front (in the plane z = 0) at every
// node; the crack-face nodes take the side of the elements they belong to. It records every run.
class FieldWrapper : public KCore::CodeWrapper {
public:
    FieldWrapper() : CodeWrapper(4) {}
    struct Run {
        int step, kind;
        std::string tag, previousTag;
    };
    std::vector<Run> runs;

    FemResultsPtr RunAnalysis(const KTools::String&, const KTools::String&, AnalysisOptions*, bool, int step,
                              const KTools::String& tag, const KTools::String& previousTag, KTools::FemModel* model,
                              int*, KCore::KELCore*, int kind) override
    {
        runs.push_back({step, kind, tag.CStr(), previousTag.CStr()});
        if (static_cast<int>(runs.size()) == failAt) {
            // As the ABAQUS wrapper fails on a folded element: the code's words as the reason.
            KCore::ExceptionBase error(202, "ABAQUS error; see .dat file");
            error.reason = "in element 7: nonpositive jacobian";
            throw error;
        }
        return NearTipField(*model, loadSteps);
    }
    int loadSteps = 1;  ///< the field is the solution of load steps 1 to this
    int failAt = 0;     ///< the run, counted from 1, that fails as a code does; 0: none

    static FemResultsPtr NearTipField(const KTools::FemModel& model, int loadSteps)
    {
        return KelTest::ModeINearTipResults(model, kKI, loadSteps);
    }

    FemModelPtr ConnectGlobalLocal(KTools::FemModel*, FemModelPtr, AnalysisOptions*, KCore::KELCore*) override
    {
        return nullptr;
    }
    bool ReadMeshStress(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override
    {
        return false;
    }
    bool ReadMeshStrain(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override
    {
        return false;
    }
    bool ReadMeshResults(const KTools::String&, const KTools::String&, FemModelPtr&, FemResultsPtr&) override
    {
        return false;
    }
    FemModelPtr ReadModelWithExtras(const KTools::String&, std::istream&, const KTools::List<KTools::FileName>*, int,
                                    int) override
    {
        return nullptr;
    }
    FemModelPtr ReadModel(const KTools::String&, std::istream&) override { return nullptr; }
    FemModelPtr ReadModelMeshOnly(const KTools::String&, std::istream&) override { return nullptr; }
    FemResultsPtr ReadModalResponse(const KTools::String&, const KTools::String&, KTools::FemModel*, int*,
                                    KCore::KELCore*, bool) override
    {
        return nullptr;
    }
    FemResultsPtr ReadResponse(const KTools::String&, KTools::FemModel*, int*, KCore::KELCore*, bool) override
    {
        return nullptr;
    }
    void ReadCIData(const KTools::String&, KTools::FemModel*, KCore::KELCore*, KTools::List<KTools::Vec3D>&,
                    KTools::List<KTools::List<double>>&, bool) override
    {
    }
    void RecordOptions(AnalysisOptions*, KCore::Recorder*) override {}
    bool ExecuteSolver(const KTools::String&, const KTools::String&, const KTools::String&, bool, bool, KTools::String,
                       bool, bool) override
    {
        return false;
    }
    void WriteModel(const KTools::String&, std::ostream&, KTools::FemModel*, int, KCore::KELCore*, int) override {}
};

// Records the growth window's calls as "show", "hide" and "step,stage".
struct GrowthWindow : KCore::KELCoreGrowthStatus {
    std::vector<std::string> calls;
    void Step(int step, int stage) override { calls.push_back(std::to_string(step) + "," + std::to_string(stage)); }
    void Show() override { calls.push_back("show"); }
    void Hide() override { calls.push_back("hide"); }
    void Reset() override { calls.push_back("reset"); }
};

// The penny inserted into the block, quasi-static growth by kGrowth a step, no results yet.
std::unique_ptr<KELCore> PennyGrowthCore()
{
    auto core = KelTest::DemoBlockCore();
    EXPECT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(kA), nullptr));
    KelTest::GrowthOf(*core).growthParams = std::make_unique<GrowthParams>();
    KelTest::SetQuasiStaticMtsGrowth(*KelTest::GrowthOf(*core).growthParams);
    KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(*core).growthVariables->dist_step = kGrowth;
    KelTest::GrowthOf(*core).growthPlan = std::make_unique<GrowthPlan>();
    return core;
}

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

int CrkFiles(const std::filesystem::path& dir)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".crk" ? 1 : 0;
    return n;
}

TEST(AutoGrowthLoop, TwoStepsGrowThePennyTwiceAndStopAtTheStepCount)
{
    KelTest::InTempDir here("kel_growth");
    std::filesystem::create_directory("run");
    auto core = PennyGrowthCore();
    FieldWrapper wrapper;
    AnalysisOptions options;
    GrowthWindow window;
    KelTest::InsertionWindow insertion;
    KelTest::LogCapture log;
    const int mask = core->AutoGrowthLoop("run/job.inp", "run/job.inp", wrapper, options, 0, 2, &insertion, &window,
                                          true);
    const std::string text = log.Text();
    EXPECT_EQ(mask, 64) << text;
    ASSERT_TRUE(core->CrackHistory());
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 3) << text;
    const CrackStep& last = core->CrackHistory()->steps[-1];
    ASSERT_NE(last.mask & CrackStep::kStopReason, 0);
    EXPECT_EQ(last.StopReason, CrackStep::kStopMaxSteps);
    for (int s = 1; s < 3; ++s) {
        EXPECT_EQ(core->CrackHistory()->steps[s].ExtType, CrackStep::kExtDist) << s;
        EXPECT_EQ(core->CrackHistory()->steps[s].Length, kGrowth) << s;
    }

    // The initial analysis first (kind 2), then one per growth step (kind 3).
    ASSERT_EQ(wrapper.runs.size(), 3u);
    EXPECT_EQ(wrapper.runs[0].step, 0);
    EXPECT_EQ(wrapper.runs[0].kind, 2);
    EXPECT_EQ(wrapper.runs[0].tag, "_STEP_000");
    EXPECT_EQ(wrapper.runs[1].step, 1);
    EXPECT_EQ(wrapper.runs[1].kind, 3);
    EXPECT_EQ(wrapper.runs[1].tag, "_STEP_001");
    EXPECT_EQ(wrapper.runs[1].previousTag, "_STEP_000");
    EXPECT_EQ(wrapper.runs[2].step, 2);
    EXPECT_EQ(wrapper.runs[2].tag, "_STEP_002");
    const std::vector<std::string> calls = {"show", "0,0", "0,1", "0,3", "1,2", "1,0", "1,1",
                                            "1,3", "2,2", "2,0", "2,1", "2,3", "hide"};
    EXPECT_EQ(window.calls, calls);
    EXPECT_EQ(insertion.insertions, 2);

    // The step databases; the start step's, missing, is not made. The step flaw files are gone.
    EXPECT_TRUE(Exists("run/job_STEP_001.inp.fdb"));
    EXPECT_TRUE(Exists("run/job_STEP_002.inp.fdb"));
    EXPECT_FALSE(Exists("run/job_STEP_000.inp.fdb"));
    EXPECT_FALSE(Exists("run/job_STEP_003.inp.fdb"));
    EXPECT_EQ(CrkFiles("run"), 0);
    EXPECT_EQ(core->CurrentStepNumber(), 2);
    EXPECT_EQ(std::string(core->ModelName().CStr()), "run/job_STEP_002.inp");

    // Two distance steps out from a. The stand-in's field is exact only for a straight front:
    // on the penny the factors it gives vary by some 10 % around the front, and the quasi-static
    // growth with them, so the front's mean radius is held to a + 2 da within half a step.
    ASSERT_TRUE(core->CurrentModel());
    EXPECT_NEAR(KelTest::MeanFrontRadius(*core->CurrentModel()), kA + 2.0 * kGrowth, 0.5 * kGrowth) << text;
    EXPECT_TRUE(core->CurrentResults());
}

// An insertion that does not go in ends the run: no analysis under fronts the model lacks.
TEST(AutoGrowthLoop, AFailedInsertionEndsTheRunAndKeepsTheLastStep)
{
    KelTest::InTempDir here("kel_growth");
    auto core = PennyGrowthCore();
    FieldWrapper wrapper;
    AnalysisOptions options;
    GrowthWindow window;
    KelTest::InsertionWindow insertion;
    insertion.cancelAt = 2;
    KelTest::LogCapture log;
    const int mask = core->AutoGrowthLoop("job.inp", "job.inp", wrapper, options, 0, 3, &insertion, &window, true);
    const std::string text = log.Text();
    EXPECT_EQ(mask, KELCore::kStopInsertFailed) << text;
    EXPECT_EQ(mask, 2048);
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 2) << text;
    const CrackStep& last = core->CrackHistory()->steps[-1];
    ASSERT_NE(last.mask & CrackStep::kStopReason, 0);
    EXPECT_EQ(last.StopReason, 9);
    ASSERT_EQ(wrapper.runs.size(), 2u) << "an analysis ran after the failed insertion";
    EXPECT_TRUE(Exists("job_STEP_001.inp.fdb"));
    EXPECT_FALSE(Exists("job_STEP_002.inp.fdb"));
    EXPECT_TRUE(Exists("_STEP_002.crk")) << "the failed step's flaw file stays";
    EXPECT_EQ(core->CurrentStepNumber(), 1);
    EXPECT_EQ(std::string(core->ModelName().CStr()), "job_STEP_001.inp");
    // Step 1's model and results stay.
    EXPECT_NEAR(KelTest::MeanFrontRadius(*core->CurrentModel()), kA + kGrowth, 0.25 * kGrowth);
    EXPECT_TRUE(core->CurrentResults());
    EXPECT_EQ(window.calls.back(), "hide");
}

// A step database that cannot be made ends the run with the file's name; the step it would
// have saved is not kept, so that the core holds no step that the databases lack.
TEST(AutoGrowthLoop, AStepDatabaseThatCannotBeWrittenEndsTheRun)
{
    KelTest::InTempDir here("kel_growth");
    auto core = PennyGrowthCore();
    FieldWrapper wrapper;
    AnalysisOptions options;
    try {
        core->AutoGrowthLoop("missing/job.inp", "job.inp", wrapper, options, 0, 3, nullptr, nullptr, true);
        ADD_FAILURE() << "the run went on without its step database";
    } catch (const KCore::GrowthStepFailed& e) {
        EXPECT_EQ(e.step, 1);
        EXPECT_EQ(e.code, KCore::BadFilename::kCode);
        EXPECT_EQ(std::string(e.message.CStr()), "missing/job_STEP_001.inp.fdb");
    }
    EXPECT_EQ(wrapper.runs.size(), 2u);
    EXPECT_EQ(core->CrackHistory()->steps.Count(), 1);
    EXPECT_EQ(core->CurrentStepNumber(), 0);
}

// ----- A growth step that fails keeps the completed ones -----

// The file's text with its history summary's time stamps left out (two runs differ there only).
// A database's text without its save times and without the fingerprint of its own text, which
// covers those times and the folder's name.
std::string WithoutTimes(const std::string& name)
{
    std::ifstream in(name);
    std::string line, text;
    while (std::getline(in, line) && line != "DATABASE_FINGERPRINT")
        if (line.rfind("DATE_TIME:", 0) != 0) text += line + "\n";
    return text;
}

std::string Slurp(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Paris growth of the penny under the stand-in's K, in the folder `folder`, for `steps` steps
// with the analysis numbered `failAt` failing (0: none); then the tables a record writes after
// the run: K of every crack step and the cycles. Returns the error the run raised ("" for none).
struct ParisPennyRun {
    std::unique_ptr<KELCore> core;
    FieldWrapper wrapper;
    std::string error;
    int failedStep = -1;
    int mask = -1;

    ParisPennyRun(const std::string& folder, int steps, int failAt)
    {
        std::filesystem::create_directory(folder);
        core = PennyGrowthCore();
        // da = dN C K^2 = 0.2 mm a step under the stand-in's K all round the front, by the
        // system's own Paris model (a database holds it).
        KelTest::SetSavedParisGrowth(*core, 0.2 / (1000.0 * kKI * kKI), 1000.0, steps);
        wrapper.failAt = failAt;
        AnalysisOptions options;
        try {
            const String job((folder + "/job.inp").c_str());
            mask = core->AutoGrowthLoop(job, job, wrapper, options, 0, steps, nullptr, nullptr, true);
        } catch (const KCore::GrowthStepFailed& e) {
            error = ExceptionMessageOf(e).CStr();
            failedStep = e.step;
        }
        for (int s = 0; s < core->CrackHistory()->steps.Count(); ++s) {
            ResultFileOptions sifs;
            sifs.crack_step = s;
            sifs.load_step = 1;
            sifs.flags = KELCore::kSifComma | KELCore::kSifKI | KELCore::kSifCrd;
            core->WriteSif(String((folder + "/sif_" + std::to_string(s) + ".csv").c_str()), sifs, SifCompParams());
        }
        core->WriteFatigueData(String((folder + "/cycles.csv").c_str()), KELCore::kFatComma | KELCore::kFatCycles, -1, 0, 0,
                               core->StoredGrowthParams(), nullptr, nullptr, nullptr, nullptr, String());
    }
};

// The third growth step's analysis fails as a code does on a folded element: the error names the
// step and the code's words, and the core, its step databases and the tables written after it
// are those of a run asked for two steps.
TEST(AutoGrowthLoop, AFailedThirdStepLeavesWhatATwoStepRunLeaves)
{
    KelTest::InTempDir here("kel_growth");
    const ParisPennyRun two("two", 2, 0);
    ASSERT_EQ(two.error, "");
    ASSERT_EQ(two.mask, 64);
    const ParisPennyRun failed("failed", 3, 4);  // the start step's analysis and two more run
    EXPECT_EQ(failed.failedStep, 3);
    EXPECT_EQ(failed.error, "Growth step 3: Error running ABAQUS: in element 7: nonpositive jacobian");
    ASSERT_EQ(failed.wrapper.runs.size(), 4u);

    ASSERT_EQ(failed.core->CrackHistory()->steps.Count(), 3);
    EXPECT_EQ(failed.core->CrackHistory()->steps[-1].StopReason, 9);  // a step that could not be completed
    EXPECT_EQ(failed.core->CurrentStepNumber(), 2);
    EXPECT_EQ(std::string(failed.core->ModelName().CStr()), "failed/job_STEP_002.inp");
    ASSERT_TRUE(failed.core->CurrentModel() && failed.core->CurrentResults() && failed.core->CurrentFlaw());
    EXPECT_EQ(failed.core->CurrentModel()->nodes.Count(), two.core->CurrentModel()->nodes.Count());
    EXPECT_EQ(failed.core->CurrentModel()->elems.Count(), two.core->CurrentModel()->elems.Count());
    std::ostringstream flawTwo, flawFailed;
    two.core->CurrentFlaw()->Write(flawTwo);
    failed.core->CurrentFlaw()->Write(flawFailed);
    EXPECT_EQ(flawFailed.str(), flawTwo.str());

    for (const char* name : {"job_STEP_001.inp.fdb", "job_STEP_002.inp.fdb"}) {
        SCOPED_TRACE(name);
        const std::string text = WithoutTimes(std::string("two/") + name);
        ASSERT_FALSE(text.empty());
        // The databases name their own folder's files.
        std::string renamed = WithoutTimes(std::string("failed/") + name);
        for (std::size_t at; (at = renamed.find("failed/")) != std::string::npos;) renamed.replace(at, 7, "two/");
        EXPECT_EQ(renamed, text);
    }
    EXPECT_FALSE(Exists("failed/job_STEP_003.inp.fdb"));
    for (const char* table : {"sif_0.csv", "sif_1.csv", "sif_2.csv", "cycles.csv"}) {
        SCOPED_TRACE(table);
        const std::string text = Slurp(std::string("two/") + table);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(Slurp(std::string("failed/") + table), text);
    }
    // Three rows of cycles, the growth steps' more than none.
    EXPECT_NE(Slurp("two/cycles.csv").find("\n2,"), std::string::npos) << Slurp("two/cycles.csv");
}

// A growth resumed from its start step's database, the open case, reads that step and writes
// nothing of it: the step's database stays the very file it was (no rewrite), and only the steps
// it solves are new files. Without results for the start step it would have to solve that step
// again over the files it was opened from: it refuses, before any run, and writes nothing.
TEST(AutoGrowthLoop, AResumeWritesNothingOfItsStartStep)
{
    KelTest::InTempDir here("kel_growth");
    ParisPennyRun two("two", 2, 0);
    ASSERT_EQ(two.error, "");
    const std::string start = "two/job_STEP_002.inp.fdb";
    ASSERT_TRUE(Exists(start));
    // A second name of the start step's database: a rewrite gives the name a new file.
    std::filesystem::create_hard_link(start, "two/kept.fdb");
    const std::int32_t state = two.core->ModelState() & ~KELCore::kStateDisplacements;
    // Without the start step's results first, then with them (as an open with them, or the run,
    // leaves them).
    for (const bool withResults : {false, true}) {
        SCOPED_TRACE(withResults ? "resumed with the start step's results" : "resumed without results");
        KelTest::SetModelState(*two.core, withResults ? state | KELCore::kStateDisplacements : state);
        const std::size_t runs = two.wrapper.runs.size();
        AnalysisOptions options;
        const String job("two/job.inp");
        int code = 0;
        try {
            two.core->AutoGrowthLoop(job, job, two.wrapper, options, 2, 1, nullptr, nullptr, true);
        } catch (const KCore::ExceptionBase& e) {
            code = e.Code();
        }
        EXPECT_EQ(code, withResults ? 0 : 152);
        EXPECT_TRUE(std::filesystem::equivalent(start, "two/kept.fdb")) << "the start step's database was rewritten";
        EXPECT_EQ(Exists("two/job_STEP_003.inp.fdb"), withResults);
        EXPECT_EQ(two.wrapper.runs.size(), runs + (withResults ? 1u : 0u));
        if (withResults) {
            EXPECT_EQ(two.wrapper.runs.back().step, 3);
        }
    }
}

// A step database holds what a growth run resumed from it needs: read into a fresh core, it gives
// the history and the cycles table of the run that wrote it (its growth-rate model a model
// again, not text kept for writing).
TEST(AutoGrowthLoop, AStepDatabaseReadBackGivesTheRunsHistoryAndCycles)
{
    KelTest::InTempDir here("kel_growth");
    const ParisPennyRun two("two", 2, 0);
    ASSERT_EQ(two.mask, 64);
    KELCore reopened;
    {
        std::ifstream in("two/job_STEP_002.inp.fdb", std::ios::binary);
        KELCore::FdbReadRecords records;
        try {
            reopened.ReadFdbSections(in, "two/job_STEP_002.inp.fdb", String(), {}, records);
        } catch (const KTools::ExceptBase& e) {
            FAIL() << ExceptionMessageOf(e).CStr();
        }
    }
    ASSERT_TRUE(reopened.CrackHistory());
    ASSERT_TRUE(reopened.StoredGrowthParams());
    ASSERT_TRUE(reopened.StoredGrowthParams()->current_growth_model);
    EXPECT_TRUE(reopened.StoredGrowthParams()->current_growth_model->cycleModel);
    const CrackGrowth& saved = *two.core->CrackHistory();
    EXPECT_EQ(reopened.CrackHistory()->steps.Count(), 3);
    reopened.WriteFatigueData("reopened_cycles.csv", KELCore::kFatComma | KELCore::kFatCycles, -1, 0, 0,
                              reopened.StoredGrowthParams(), nullptr, nullptr, nullptr, nullptr, String());
    EXPECT_EQ(Slurp("reopened_cycles.csv"), Slurp("two/cycles.csv"));
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const CrackStep& a = saved.steps[s];
        const CrackStep& b = reopened.CrackHistory()->steps[s];
        EXPECT_EQ(a.mask & CrackStep::kCycles, b.mask & CrackStep::kCycles);
        EXPECT_EQ(a.Cycles, b.Cycles);
    }
}

// Subcritical growth over two load steps of external stress distributions: two tractions of
// consecutive identifiers and two load-step entries are added, the start step is analysed
// although it had results, and cycles already above the maximum stop the run before its first
// growth step with the mask as the start step left it.
TEST(AutoGrowthLoop, ExternalDistributionsAddTractionsAndCyclesAboveTheMaximumStopAtOnce)
{
    KelTest::InTempDir here("kel_growth");
    auto core = PennyGrowthCore();
    KelTest::GrowthOf(*core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    KelTest::AnalysisOf(*core).loadStepMap = std::make_unique<LoadStepMap>();
    KelTest::AnalysisOf(*core).loadStepMap->EnsureLoadSteps(1);
    EXPECT_EQ(KelTest::AnalysisOf(*core).loadStepMap->AddExtraStep(4, "outer.inp", "outer.dat", 1, 1, false, -1), 2);
    EXPECT_EQ(KelTest::AnalysisOf(*core).loadStepMap->AddExtraStep(4, "outer.inp", "outer.dat", 2, 1, false, -1), 3);
    for (int n = 1; n <= 3; ++n) KelTest::AnalysisOf(*core).loadStepMap->AddSubStep(n, 1);
    KelTest::ModelsOf(*core).results = FieldWrapper::NearTipField(*KelTest::ModelsOf(*core).model, 3);
    KelTest::SetModelState(*core, core->ModelState() | 0x10);
    KelTest::GrowthOf(*core).crackGrowth->steps[0].Cycles = 100;
    KelTest::GrowthOf(*core).crackGrowth->steps[0].mask |= CrackStep::kCycles;
    KelTest::GrowthOf(*core).growthPlan->checkFlags |= GrowthPlan::kMaxCycles;
    KelTest::GrowthOf(*core).growthPlan->maximumCycles = 50.0;
    FieldWrapper wrapper;
    wrapper.loadSteps = 3;
    AnalysisOptions options;
    GrowthWindow window;
    KelTest::LogCapture log;
    int mask = -1;
    try {
        mask = core->AutoGrowthLoop("job.inp", "job.inp", wrapper, options, 0, 3, nullptr, &window, true);
    } catch (const KTools::ExceptBase& e) {
        ADD_FAILURE() << "error " << e.code << ": " << e.message.CStr();
    }
    const std::string text = log.Text();
    EXPECT_EQ(mask, 0) << text;
    // The stop said, with the cycles the start step holds and the maximum.
    EXPECT_EQ(log.Warnings("maximum_cycles: the growth starts after 100 cycles, beyond its maximum of 50; no step is "
                           "grown"),
              1)
        << text;
    ASSERT_EQ(wrapper.runs.size(), 1u) << text;
    EXPECT_EQ(wrapper.runs[0].kind, 2);
    const std::vector<std::string> calls = {"show", "0,0", "0,1", "0,3", "hide"};
    EXPECT_EQ(window.calls, calls);
    EXPECT_TRUE(options.crack_face_tractions);
    ASSERT_TRUE(core->CrackTractions());
    ASSERT_EQ(core->CrackTractions()->tractions.Count(), 2);
    EXPECT_EQ(core->CrackTractions()->next_id, 3);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const auto* t = dynamic_cast<const ExternalCrackTraction*>(core->CrackTractions()->tractions[k].get());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, k + 1);
        EXPECT_EQ(t->load_case, k + 2);
        EXPECT_EQ(t->external_step, k + 1);
        EXPECT_EQ(std::string(t->mesh_file.CStr()), "outer.inp");
        EXPECT_EQ(std::string(t->stress_file.CStr()), "outer.dat");
        EXPECT_EQ(t->stress_scale, 1.0);
        EXPECT_EQ(t->second_load_step, k + 3);
    }
    ASSERT_TRUE(core->StaticMeta());
    int entries = 0;
    for (const auto& e : core->StaticMeta()->loadSteps)
        if (std::string(e.name.CStr()) == "External Dist CFT" && e.source == AnalysisMeta::kSourceKel) ++entries;
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(core->CrackHistory()->steps.Count(), 1);
    EXPECT_FALSE(std::filesystem::exists("job_STEP_001.inp.fdb"));
}

// An insertion window whose insertions numbered in `failAt` (from 1) fail as the surface mesher
// does on a face it cannot close.
struct FailingInsertions : KCore::KELCoreStatusHandler {
    std::set<int> failAt;
    int insertions = 0;
    void ResetStages(const FlawGeometry&) override { ++insertions; }
    void Stage(int, int) override
    {
        if (failAt.count(insertions) != 0) throw Msh3D::CrackRegion3D::WatertightMeshError(6558);
    }
};

// A growth step whose grown crack the remesh does not take starts over from its fit, first with
// a smaller extension, then with larger templates, then with both; the step after a retried one
// grows by the user's step and templates again. When every retry fails the step stops, naming
// the stage, the grown front, the retries and the ways on, and the core keeps the last step.
TEST(AutoGrowthLoop, AStepWhoseRemeshFailsTriesAgainBeforeItStops)
{
    struct Case {
        const char* name;
        std::set<int> failAt;  // the insertions of the growth that fail
        int insertions;        // made in all
        double firstLength;    // step 1's distance step; 0: the run stops in step 1
        const char* said;      // in the log
    };
    const Case cases[] = {
        {"no failure", {}, 2, kGrowth, ""},
        {"the smaller extension goes", {1}, 3, 0.6 * kGrowth, "trying again with a smaller extension"},
        {"the larger templates go", {1, 2}, 4, kGrowth, "trying again with larger templates"},
        {"both go", {1, 2, 3}, 5, 0.6 * kGrowth, "with a smaller extension (a step of 0.12 in place of 0.2) and "
                                                 "larger templates"},
        {"nothing goes", {1, 2, 3, 4}, 4, 0.0, "trying again with a smaller extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_growth");
        auto core = PennyGrowthCore();
        ASSERT_TRUE(core->StoredTemplates());
        const double radius = core->StoredTemplates()->radii[0];
        FieldWrapper wrapper;
        AnalysisOptions options;
        FailingInsertions insertion;
        insertion.failAt = c.failAt;
        KelTest::LogCapture log;
        std::string error;
        int step = 0;
        try {
            EXPECT_EQ(core->AutoGrowthLoop("job.inp", "job.inp", wrapper, options, 0, 2, &insertion, nullptr, true), 64);
        } catch (const KCore::GrowthStepFailed& e) {
            error = ExceptionMessageOf(e).CStr();
            step = e.step;
        }
        const std::string text = log.Text();
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(insertion.insertions, c.insertions) << text;
        // The user's step and templates stay for what comes after, a run resumed included.
        EXPECT_EQ(core->StoredGrowthVariables()->dist_step, kGrowth);
        EXPECT_EQ(core->StoredTemplates()->radii[0], radius);
        if (c.firstLength > 0.0) {
            EXPECT_EQ(error, "") << text;
            ASSERT_EQ(core->CrackHistory()->steps.Count(), 3) << text;
            EXPECT_NEAR(core->CrackHistory()->steps[1].Length, c.firstLength, 1e-12);
            EXPECT_EQ(core->CrackHistory()->steps[2].Length, kGrowth);
            EXPECT_EQ(wrapper.runs.size(), 3u);
            continue;
        }
        EXPECT_EQ(step, 1);
        for (const char* part :
             {"Growth step 1: An error occurred while inserting or growing a flaw: growing the crack and remeshing the "
              "grown front about (",
              "also with a smaller extension (a step of 0.12 in place of 0.2), then larger templates (a radius of "
              "0.75 in place of 0.5), then ",
              ": the surface meshes round the flaw do not close (at face 6558 of the region meshed anew); ways on: ",
              "; or a smaller step (median_step); the grown flaw is kept in ./_STEP_001.crk"})
            EXPECT_NE(error.find(part), std::string::npos) << part << " in " << error;
        EXPECT_EQ(core->CrackHistory()->steps.Count(), 1);
        EXPECT_EQ(wrapper.runs.size(), 1u);
        EXPECT_EQ(core->CurrentStepNumber(), 0);
    }
}

TEST(AutoGrowthLoop, WithoutACrackedModelNothingHappens)
{
    KelTest::InTempDir here("kel_growth");
    auto core = KelTest::DemoBlockCore();
    FieldWrapper wrapper;
    AnalysisOptions options;
    GrowthWindow window;
    EXPECT_EQ(core->AutoGrowthLoop("job.inp", "job.inp", wrapper, options, 0, 3, nullptr, &window, true), 0);
    EXPECT_TRUE(wrapper.runs.empty());
    EXPECT_TRUE(window.calls.empty());
}

}  // namespace
