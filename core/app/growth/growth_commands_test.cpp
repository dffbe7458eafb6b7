// The growth commands: what they record (texts written by hand from the command language's
// rules), refuse and store; the growth status word; the model close; one growth step of a penny
// in the demo block under the mode-I near-tip field of one K, grown by the quasi-static distance
// step, so that its front radius after the step is a + da; and the growth data dump of one
// front point against the values put into it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;

// Starts recording the core's commands into a string stream the recorder owns.
std::ostringstream* Record(KELCore& core)
{
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    return record;
}

int CodeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KTools::ExceptBase& e) {
        return e.code;
    }
    return 0;
}

std::string ReadText(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TemplateParams Templates(double radius)
{
    TemplateParams t;
    t.radii = {radius};
    return t;
}

std::unique_ptr<KCore::CodeWrapper> MakeNullWrapper(int type)
{
    if (type < 2) return nullptr;
    return std::make_unique<KelTest::NullCodeWrapper>(type);
}

// Installs the null wrappers for the life of the guard.
struct NullWrappers {
    NullWrappers() { KCore::CodeWrapper::SetFactory(&MakeNullWrapper); }
    ~NullWrappers() { KCore::CodeWrapper::SetFactory(nullptr); }
    NullWrappers(const NullWrappers&) = delete;
    NullWrappers& operator=(const NullWrappers&) = delete;
};

TEST(StoreGrowthInputs, CopiesReplaceTheStoredInputsAndThePlansStepCountComesBack)
{
    struct Case {
        const char* what;
        int steps;  // 0: a default plan
        bool ownGrowthParams;
    };
    const Case cases[] = {{"default plan", 0, false}, {"five steps", 5, false}, {"the core's own", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KELCore core;
        GrowthPlan plan;
        if (c.steps > 0) plan.numSteps = c.steps;
        GrowthParams given;
        given.growth_type = GrowthParams::GrowthType::QUASI_STATIC;
        given.quasi_static_n = 3.5;
        if (c.ownGrowthParams) KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>(given);
        const GrowthParams& growth = c.ownGrowthParams ? *core.StoredGrowthParams() : given;
        SifCompParams sif;
        sif.ref_temp = 21.0;
        List<FitFrontParams::FitData> fits;
        fits.Append(FitFrontParams::FitData());
        fits.Append(FitFrontParams::FitData());

        const int n = core.StoreGrowthInputs(sif, growth, plan, Templates(0.25), fits);
        EXPECT_EQ(n, c.steps > 0 ? c.steps : 1);
        ASSERT_TRUE(core.StoredGrowthParams());
        EXPECT_EQ(core.StoredGrowthParams()->growth_type, GrowthParams::GrowthType::QUASI_STATIC);
        EXPECT_EQ(core.StoredGrowthParams()->quasi_static_n, 3.5);
        EXPECT_NE(core.ModelState() & KELCore::kStateGrowthParams, 0);
        ASSERT_TRUE(core.StoredSifParams());
        EXPECT_EQ(core.StoredSifParams()->ref_temp, 21.0);
        ASSERT_TRUE(core.StoredGrowthPlan());
        EXPECT_EQ(core.StoredGrowthPlan()->numSteps, n);
        ASSERT_TRUE(core.StoredTemplates());
        ASSERT_EQ(core.StoredTemplates()->radii.Count(), 1);
        EXPECT_EQ(core.StoredTemplates()->radii[0], 0.25);
        ASSERT_TRUE(core.StoredFitData());
        EXPECT_EQ(core.StoredFitData()->Count(), 2);
    }
}

TEST(AutoGrowth, ACodeWithoutAWrapperIsRefusedBeforeAnythingIsRecordedOrStored)
{
    const NullWrappers wrappers;
    for (const int type : {0, 1}) {
        SCOPED_TRACE(type);
        KELCore core;
        std::ostringstream* record = Record(core);
        const int code = CodeOf([&] {
            core.AutoGrowth(type, 0, "job.inp", SifCompParams(), GrowthPlan(), Templates(0.5), {}, AnalysisOptions(),
                            nullptr, nullptr, true);
        });
        EXPECT_EQ(code, 141);
        EXPECT_EQ(record->str(), "");
        EXPECT_FALSE(core.StoredGrowthPlan());
        EXPECT_FALSE(core.StoredSifParams());
        EXPECT_EQ(core.ModelState() & KELCore::kStateGrowthParams, 0);
    }
}

// Without a model AutoGrowth is the core's error 151, as GrowCrack's, after its record and before
// any growth input is stored: a script or a batch run stops there instead of going on as grown.
TEST(AutoGrowth, WithoutAModelItIsRefusedBeforeAnyInputIsStored)
{
    const NullWrappers wrappers;
    struct Case {
        const char* name;
        bool modelObject;
        int state;
    };
    const Case cases[] = {{"nothing opened", false, 0},
                          {"the mesh flag without a model", false, KELCore::kStateMeshLoaded},
                          {"a model not marked as loaded", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        if (c.modelObject) KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::SetModelState(core, c.state);
        std::ostringstream* record = Record(core);
        const int code = CodeOf([&] {
            core.AutoGrowth(4, 0, "job.inp", SifCompParams(), GrowthPlan(), Templates(0.5), {}, AnalysisOptions(),
                            nullptr, nullptr, true);
        });
        EXPECT_EQ(code, 151);
        EXPECT_NE(record->str().find("AutoGrowth("), std::string::npos);
        EXPECT_FALSE(core.StoredGrowthPlan());
        EXPECT_FALSE(core.StoredSifParams());
        EXPECT_EQ(core.ModelState() & KELCore::kStateGrowthParams, 0);
    }
}

// A replay must check the fits exactly when the run did: check_fit=false is recorded.
TEST(AutoGrowth, RecordsItsArgumentsAndCheckFitFalse)
{
    const NullWrappers wrappers;
    struct Case {
        bool checkFit;
        const char* tail;
    };
    const Case cases[] = {{true, "    temp_radius=0.5)\n"}, {false, "    temp_radius=0.5,\n    check_fit=false)\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkFit);
        KELCore core;  // a model without a crack: the driver has nothing to grow
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::SetModelState(core, KELCore::kStateMeshLoaded);
        KelTest::GrowthOf(core).growthStopReasons = 64;
        std::ostringstream* record = Record(core);
        GrowthPlan plan;
        plan.numSteps = 2;
        core.AutoGrowth(4, 2, "run.inp", SifCompParams(), plan, Templates(0.5), {}, AnalysisOptions(), nullptr,
                        nullptr, c.checkFit);
        const std::string expected = std::string("\nAutoGrowth(\n"
                                                 "    model_type=ABAQUS,\n"
                                                 "    cur_step=2,\n"
                                                 "    file_name='run.inp',\n"
                                                 "    num_steps=2,\n"
                                                 "    check_growth_fail=true,\n"
                                                 "    check_Kc=true,\n"
                                                 "    check_DKth=true,\n") +
                                     c.tail;
        EXPECT_EQ(record->str(), expected);
        EXPECT_EQ(core.GrowthStopReasons(), 0);  // the driver's mask of a run that did nothing
        ASSERT_TRUE(core.StoredGrowthPlan());
        EXPECT_EQ(core.StoredGrowthPlan()->numSteps, 2);
        EXPECT_NE(core.ModelState() & KELCore::kStateGrowthParams, 0);
    }
}

// The growth window's cancel ends the command, not the caller.
TEST(AutoGrowth, ACancelFromTheGrowthWindowEndsTheCommand)
{
    const NullWrappers wrappers;
    struct CancellingWindow : KCore::KELCoreGrowthStatus {
        void Step(int, int) override {}
        void Show() override { throw KELCore::CancelException(); }
        void Hide() override {}
        void Reset() override {}
    } window;
    KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // a cracked model as far as the command and the driver ask
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    KelTest::GrowthOf(core).growthStopReasons = 64;
    EXPECT_NO_THROW(core.AutoGrowth(4, 0, "run.inp", SifCompParams(), GrowthPlan(), Templates(0.5), {},
                                    AnalysisOptions(), nullptr, &window, true));
    EXPECT_EQ(core.GrowthStopReasons(), 0);
    EXPECT_FALSE(core.CurrentResults());
}

// Growth parameters that lack what the growth needs because their statement misspelt a word
// stop AutoGrowth and GrowCrack before anything of the growth runs, with the statement's words:
// the growth window never opens, no input is stored and no step is grown.
TEST(AutoGrowth, ParametersWithAMisspeltNeedStopTheGrowthBeforeItsFirstStep)
{
    const NullWrappers wrappers;
    struct Window : KCore::KELCoreGrowthStatus {
        void Step(int, int) override { ++calls; }
        void Show() override { ++calls; }
        void Hide() override {}
        void Reset() override {}
        int calls = 0;
    };
    const std::string load = "load_model CONST_GIVN_R is not one of its words (QS_EXPONENTIAL, CONST_GIVEN_R)";
    const std::string rate = "fcg_model_flags PARRIS is not one of its words (PARIS, WALKER)";
    const struct {
        std::vector<std::string> needs;
        std::string message;
    } cases[] = {
        {{load}, load + "; the growth stops before its first step"},
        {{load, rate}, load + "; " + rate + "; the growth stops before its first step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto prepared = [&c](KELCore& core) {
            KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
            KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches |
                                             KELCore::kStateDisplacements);
            auto params = std::make_unique<GrowthParams>();
            for (const std::string& need : c.needs) params->misspelt_needs.Append(need.c_str());
            KelTest::GrowthOf(core).growthParams = std::move(params);
        };
        {
            KELCore core;
            prepared(core);
            Window window;
            std::string said;
            try {
                core.AutoGrowth(4, 0, "run.inp", SifCompParams(), GrowthPlan(), Templates(0.5), {}, AnalysisOptions(),
                                nullptr, &window, true);
            } catch (const KTools::TextError& e) {
                said = e.what();
            }
            EXPECT_EQ(said, c.message);
            EXPECT_EQ(window.calls, 0);
            EXPECT_FALSE(core.StoredGrowthPlan());
            EXPECT_FALSE(core.StoredSifParams());
        }
        KELCore core;
        prepared(core);
        std::string said;
        try {
            core.GrowCrack(SifCompParams(), GrowthVariables(), Templates(0.5), {}, "", nullptr, true);
        } catch (const KTools::TextError& e) {
            said = e.what();
        }
        EXPECT_EQ(said, c.message);
        EXPECT_FALSE(core.StoredSifParams());
    }
}

TEST(CheckGrowthStatus, RecordsOnlyTheArgumentsGiven)
{
    struct Case {
        const char* file;
        int step;
        bool print, sx, pairs;
        const char* expected;
    };
    const Case cases[] = {
        {"", -1, false, false, false, "\nCheckGrowthStatus()\n"},
        {"", -1, true, false, true, "\nCheckGrowthStatus(\n    print=true,\n    debug_pairs_plot=true)\n"},
        {"status.txt", 0, false, true, false,
         "\nCheckGrowthStatus(\n    file_name='status.txt',\n    step=0,\n    sx_transition=true,\n"
         "    tran_lambda=0.25)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        KELCore core;  // without growth parameters the command only warns after recording
        std::ostringstream* record = Record(core);
        KelTest::LogCapture log;
        testing::internal::CaptureStdout();
        core.CheckGrowthStatus(c.file, c.step, c.print, c.sx, 0.25, c.pairs);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(record->str(), c.expected);
        EXPECT_EQ(log.Warnings("Set growth parameters before using CheckGrowthStatus"), 1);
    }
}

TEST(CheckGrowthStatus, QuasiStaticGrowthIsNormalAndTheWordIsPrinted)
{
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print);
        KELCore core;
        KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
        KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::QUASI_STATIC;
        KelTest::GrowthOf(core).growthStatus = KELCore::kGrowthCritical;
        KelTest::LogCapture log;
        testing::internal::CaptureStdout();
        core.CheckGrowthStatus("", -1, print, false, 0.0, false);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), print ? "Growth Status: NORMAL\n" : "");
        EXPECT_EQ(core.GrowthStatus(), KELCore::kGrowthNormal);
        EXPECT_EQ(log.Warnings("Quasi-static growth is always NORMAL"), 1);
    }
}

TEST(CheckGrowthStatus, ATransitionCheckWithoutAnAlternateModelOnlyWarns)
{
    KELCore core;
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    KelTest::GrowthOf(core).growthStatus = KELCore::kGrowthThreshold;
    KelTest::LogCapture log;
    core.CheckGrowthStatus("", -1, false, true, 1.0, false);
    EXPECT_EQ(core.GrowthStatus(), KELCore::kGrowthThreshold);
    EXPECT_EQ(log.Warnings("SX transition growth check cannot be made,"), 1);
    EXPECT_EQ(log.Warnings("because an alternate growth model has not been defined"), 1);
}

TEST(CloseModel, RecordsItselfAndLeavesTheCoreWithoutAModel)
{
    KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>();
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthPlan = std::make_unique<GrowthPlan>();
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(core).frontFitData = std::make_unique<List<FitFrontParams::FitData>>();
    KelTest::SetModelState(core,
                           KELCore::kStateMeshLoaded | KELCore::kStateGrowthParams | KELCore::kStateDisplacements);
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.0;
    KelTest::ModelsOf(core).edgeExtractParams.do_planar_seed = true;
    KelTest::ModelsOf(core).edgeExtractParams.planar_angle = 170.0;
    KelTest::ModelsOf(core).edgeExtractParams.planar_facets = 9;
    std::ostringstream* record = Record(core);
    core.CloseModel();
    EXPECT_EQ(record->str(), "\nCloseModel()\n");
    EXPECT_FALSE(core.CurrentModel());
    EXPECT_FALSE(core.OrigModel());
    EXPECT_FALSE(core.StoredGrowthParams());
    EXPECT_FALSE(core.StoredGrowthPlan());
    EXPECT_FALSE(core.StoredSifParams());
    EXPECT_FALSE(core.CrackHistory());
    EXPECT_FALSE(core.StoredFitData());
    EXPECT_EQ(core.ModelState(), 0);
    EXPECT_EQ(core.EdgeParams().kink_angle, 151.0);
    EXPECT_FALSE(core.EdgeParams().do_planar_seed);
    EXPECT_EQ(core.EdgeParams().planar_angle, 179.0);
    EXPECT_EQ(core.EdgeParams().planar_facets, 5);
}

TEST(GrowCrack, RefusesACrackWithoutATemplateAndAModelWithoutMeshOrDisplacements)
{
    TemplateParams off = Templates(0.5);
    off.use_templates = false;
    struct Case {
        const char* what;
        TemplateParams templates;
        int state;
        int code;
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {"templates off", off, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements, 188,
         "Cracks without templates no longer supported."},
        {"radius 0", Templates(0.0), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements, 188,
         "Crack template radius must be > 0"},
        {"radius below 0", Templates(-1.0), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements, 188,
         "Crack template radius must be > 0"},
        {"no mesh", Templates(0.5), KELCore::kStateDisplacements, 151, ""},
        {"no displacements", Templates(0.5), KELCore::kStateMeshLoaded, 152, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KELCore core;
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::SetModelState(core, c.state);
        std::ostringstream* record = Record(core);
        KelTest::LogCapture log;
        const int code = CodeOf([&] {
            core.GrowCrack(SifCompParams(), GrowthVariables(), c.templates, {}, "", nullptr, true);
        });
        EXPECT_EQ(code, c.code);
        if (*c.warning != '\0') {
            EXPECT_EQ(log.Warnings(c.warning), 1);
        }
        // The template check comes first, before the record; the model checks after it.
        EXPECT_EQ(record->str().find("GrowCrack") != std::string::npos, c.code != 188) << record->str();
        EXPECT_FALSE(core.StoredSifParams());
    }
}

// Recorded before the model checks: the file name without its extension, check_fit only when
// false.
TEST(GrowCrack, RecordsTheFileNameWithoutItsExtensionAndCheckFitFalse)
{
    KELCore core;  // no mesh: refused with 151 after the record
    std::ostringstream* record = Record(core);
    GrowthVariables variables;
    variables.dist_step = 0.25;
    EXPECT_EQ(CodeOf([&] {
                  core.GrowCrack(SifCompParams(), variables, Templates(0.5), {}, "out/step.inp", nullptr, false);
              }),
              151);
    EXPECT_EQ(record->str(), "\nGrowCrack(\n"
                             "    dist_step=0.25,\n"
                             "    scale_node=0.5,\n"
                             "    temp_radius=0.5,\n"
                             "    file_name='out/step',\n"
                             "    check_fit=false)\n");
}

// The penny in the block with the near-tip field of one K as its results, quasi-static growth.
std::unique_ptr<KELCore> AnalysedPenny(double a)
{
    auto core = KelTest::DemoBlockCore();
    EXPECT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(a), nullptr));
    KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(*core).model, 100.0, 1);
    KelTest::SetModelState(*core, core->ModelState() | (KELCore::kStateMeshLoaded | KELCore::kStateDisplacements));
    KelTest::GrowthOf(*core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(*core).growthParams->growth_type = GrowthParams::GrowthType::QUASI_STATIC;
    KelTest::GrowthOf(*core).growthParams->quasi_static_n = 2.0;
    KelTest::GrowthOf(*core).growthParams->quasi_static_loads.items.Append(
        LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
    KelTest::GrowthOf(*core).growthParams->kink_angle_strategy = GrowthParams::KinkAngleStrategy::MTS;
    return core;
}

// The step plan takes the step size of the extension type, and a new step size of exactly 0
// keeps a positive one stored before; both are in place before the fit, which is refused here
// since the flaw is taken away.
TEST(GrowCrack, ThePlansStepFollowsTheExtensionTypeAndZeroStepsKeepTheEarlierOnes)
{
    auto core = AnalysedPenny(2.0);
    const TemplateParams templates = *core->StoredTemplates();
    KelTest::FlawsOf(*core).flawGeometry.reset();
    struct Case {
        int extension;
        double expected;
    };
    const Case cases[] = {{GrowthParams::ExtensionType::DIST, 0.1},   {GrowthParams::ExtensionType::CYCLES, 1000.0},
                          {GrowthParams::ExtensionType::TIME, 7.0},   {GrowthParams::ExtensionType::PASSES, 0.1},
                          {GrowthParams::ExtensionType::USER, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        KelTest::GrowthOf(*core).growthParams->extension_type = c.extension;
        KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
        KelTest::GrowthOf(*core).growthVariables->dist_step = 0.1;
        KelTest::GrowthOf(*core).growthVariables->cycles_step = 1000.0;
        KelTest::GrowthOf(*core).growthVariables->time_step = 7.0;
        KelTest::GrowthOf(*core).growthVariables->passes_step = 3.0;
        GrowthVariables fresh;  // every step 0: each keeps the earlier one
        fresh.time_step = c.extension == GrowthParams::ExtensionType::TIME ? 0.0 : 2.0;
        const int code = CodeOf([&] { core->GrowCrack(SifCompParams(), fresh, templates, {}, "", nullptr, true); });
        EXPECT_NE(code, 0);  // the fit of a step without its flaw is refused
        ASSERT_TRUE(core->StoredGrowthPlan());
        EXPECT_EQ(core->StoredGrowthPlan()->stepType, GrowthPlan::SCONST);
        EXPECT_EQ(core->StoredGrowthPlan()->constStepSize, c.expected);
        EXPECT_EQ(core->StoredGrowthVariables()->dist_step, 0.1);
        EXPECT_EQ(core->StoredGrowthVariables()->cycles_step, 1000.0);
        EXPECT_EQ(core->StoredGrowthVariables()->passes_step, 3.0);
        EXPECT_EQ(core->StoredGrowthVariables()->time_step, c.extension == GrowthParams::ExtensionType::TIME ? 7.0 : 2.0);
        EXPECT_NE(core->ModelState() & KELCore::kStateGrowthParams, 0);
    }
}

TEST(GrowCrack, OneStepGrowsThePennyByTheDistanceStepAndWritesTheFrontFile)
{
    KelTest::InTempDir here("kel_grow_crack");
    constexpr double kA = 2.0, kDa = 0.2;
    auto core = AnalysedPenny(kA);
    KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(*core).growthVariables->dist_step = kDa;
    const TemplateParams templates = *core->StoredTemplates();
    std::ostringstream* record = Record(*core);
    KelTest::InsertionWindow insertion;
    KelTest::LogCapture log;
    GrowthVariables fresh;  // distance step 0: the stored 0.2 holds
    core->GrowCrack(SifCompParams(), fresh, templates, {}, "step1.inp", &insertion, false);
    const std::string text = log.Text();

    EXPECT_EQ(insertion.insertions, 1);
    ASSERT_TRUE(core->CrackHistory());
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 2) << text;
    EXPECT_EQ(core->CrackHistory()->steps[-1].ExtType, CrackStep::kExtDist);
    EXPECT_EQ(core->CrackHistory()->steps[-1].Length, kDa);
    EXPECT_NEAR(KelTest::MeanFrontRadius(*core->CurrentModel()), kA + kDa, 0.5 * kDa) << text;
    EXPECT_EQ(core->StoredGrowthPlan()->constStepSize, kDa);
    EXPECT_TRUE(core->ModelRecon());

    // The front file beside the given name; the flaw file of the step too.
    EXPECT_EQ(ReadText("step1.frt").rfind("CRACK_PROPAGATION", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists("step1.crk"));
    const std::string recorded = record->str();
    EXPECT_NE(recorded.find("\nGrowCrack(\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("    file_name='step1',\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("    check_fit=false)\n"), std::string::npos) << recorded;
}

TEST(GrowCrack, WithoutAFileNameNoFrontFileIsWrittenAndNoNameRecorded)
{
    KelTest::InTempDir here("kel_grow_crack");
    auto core = AnalysedPenny(2.0);
    KelTest::GrowthOf(*core).growthVariables = std::make_unique<GrowthVariables>();
    GrowthVariables variables;
    variables.dist_step = 0.2;
    const TemplateParams templates = *core->StoredTemplates();
    std::ostringstream* record = Record(*core);
    core->GrowCrack(SifCompParams(), variables, templates, {}, "", nullptr, true);
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 2);
    for (const auto& e : std::filesystem::directory_iterator(".")) {
        EXPECT_NE(e.path().extension(), ".frt") << e.path();
        EXPECT_NE(e.path().extension(), ".crk") << e.path();
    }
    const std::string recorded = record->str();
    EXPECT_EQ(recorded.find("file_name"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("check_fit"), std::string::npos) << recorded;
}

// A front file of the plain form: `count` points on the circle of radius r about the z axis in
// the plane z = 0, the first repeated at the end (a closed front), some with a fourth value.
void WriteCircleFront(const std::string& name, double r, int count)
{
    std::ofstream out(name);
    for (int i = 0; i <= count; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * (i % count) / count;
        out << r * std::cos(t) << ' ' << r * std::sin(t) << " 0" << (i % 3 == 0 ? " 7\n" : "\n");
    }
}

TEST(GrowCrackFromFile, RecordsTheFilesAndTheirFrontIndicesInMapOrder)
{
    KELCore core;  // no mesh: refused with 151 after the record
    std::ostringstream* record = Record(core);
    KTools::Dict<int, String> files;
    files.Insert(2, "b front.txt");
    files.Insert(1, "fronts/a.txt");
    EXPECT_EQ(CodeOf([&] { core.GrowCrackFromFile(files, SifCompParams(), Templates(0.5), {}, "grown.crk", nullptr); }),
              151);
    EXPECT_EQ(record->str(), "\nGrowCrackFromFile(\n"
                             "    temp_radius=0.5,\n"
                             "    read_files=['fronts/a.txt','b front.txt'],\n"
                             "    front_indices=[1,2],\n"
                             "    save_file='grown.crk')\n");
}

// A replay fills the table from the record in the recorded order: the record must not depend on
// the order the table was filled in.
TEST(GrowCrackFromFile, TheFilesAreRecordedInFrontOrderHoweverTheTableWasFilled)
{
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {3, 2, 1}, {2, 3, 1}};
    for (const std::vector<int>& order : orders) {
        KELCore core;  // no mesh: refused with 151 after the record
        std::ostringstream* record = Record(core);
        KTools::Dict<int, String> files;
        for (const int front : order) files.Insert(front, String::Format("f%d.txt", front));
        EXPECT_EQ(CodeOf([&] { core.GrowCrackFromFile(files, SifCompParams(), Templates(0.5), {}, "", nullptr); }),
                  151);
        EXPECT_EQ(record->str(), "\nGrowCrackFromFile(\n"
                                 "    temp_radius=0.5,\n"
                                 "    read_files=['f1.txt','f2.txt','f3.txt'],\n"
                                 "    front_indices=[1,2,3])\n");
    }
}

TEST(GrowCrackFromFile, WithoutDisplacementsItWarnsAndChangesNothing)
{
    KELCore core;
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded);
    KTools::Dict<int, String> files;
    files.Insert(1, "missing.txt");
    KelTest::LogCapture log;
    core.GrowCrackFromFile(files, SifCompParams(), Templates(0.5), {}, "", nullptr);
    EXPECT_EQ(log.Warnings("No SIFs for crack front; ReadCrackGrowth requires SIFs"), 1);
    EXPECT_FALSE(core.StoredSifParams());
    EXPECT_FALSE(core.CrackHistory());
}

TEST(GrowCrackFromFile, AFileThatDoesNotOpenIsNamedAndNothingGrows)
{
    KelTest::InTempDir here("kel_grow_from_file");
    auto core = AnalysedPenny(2.0);
    const TemplateParams templates = *core->StoredTemplates();
    WriteCircleFront("front.txt", 2.2, 40);
    KTools::Dict<int, String> files;
    files.Insert(1, "front.txt");
    files.Insert(2, "absent.txt");
    try {
        core->GrowCrackFromFile(files, SifCompParams(), templates, {}, "", nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(e.code, 101);
        EXPECT_EQ(std::string(e.message.CStr()), "absent.txt");
    }
    ASSERT_TRUE(core->CrackHistory());
    EXPECT_EQ(core->CrackHistory()->steps.Count(), 1);
    EXPECT_NEAR(KelTest::MeanFrontRadius(*core->CurrentModel()), 2.0, 0.02);
}

// The new front is the file's circle; a map key of 0 reads as front 1.
TEST(GrowCrackFromFile, ThePennyGrowsToTheCircleOfTheFile)
{
    for (const int key : {1, 0}) {
        SCOPED_TRACE(key);
        KelTest::InTempDir here("kel_grow_from_file");
        constexpr double kA = 2.0, kR = 2.3;
        auto core = AnalysedPenny(kA);
        const TemplateParams templates = *core->StoredTemplates();
        WriteCircleFront("front.txt", kR, 48);
        KTools::Dict<int, String> files;
        files.Insert(key, "front.txt");
        KelTest::InsertionWindow insertion;
        KelTest::LogCapture log;
        core->GrowCrackFromFile(files, SifCompParams(), templates, {}, "grown.inp", &insertion);
        const std::string text = log.Text();
        EXPECT_EQ(insertion.insertions, 1) << text;
        ASSERT_EQ(core->CrackHistory()->steps.Count(), 2) << text;
        const auto [lo, hi] = KelTest::FrontRadiusRange(*core->CurrentModel());
        EXPECT_NEAR(lo, kR, 0.01 * kR) << text;
        EXPECT_NEAR(hi, kR, 0.01 * kR) << text;
        EXPECT_TRUE(std::filesystem::exists("grown.crk"));
        EXPECT_TRUE(core->ModelRecon());
    }
}

TEST(GrowMergeCrack, RecordsTheFileNameWithoutItsExtensionAndRefusesAsGrowCrack)
{
    {
        KELCore core;  // no mesh: refused with 151 after the record
        std::ostringstream* record = Record(core);
        EXPECT_EQ(CodeOf([&] {
                      core.GrowMergeCrack(SifCompParams(), GrowthVariables(), Templates(0.5), {}, "merged.inp", nullptr);
                  }),
                  151);
        EXPECT_EQ(record->str(), "\nGrowMergeCrack(\n"
                                 "    scale_node=0.5,\n"
                                 "    temp_radius=0.5,\n"
                                 "    file_name='merged')\n");
    }
    TemplateParams off = Templates(0.5);
    off.use_templates = false;
    struct Case {
        const char* what;
        TemplateParams templates;
        int state;
        int code;
    };
    const Case cases[] = {
        {"templates off", off, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements, 188},
        {"radius 0", Templates(0.0), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements, 188},
        {"no displacements", Templates(0.5), KELCore::kStateMeshLoaded, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KELCore core;
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::SetModelState(core, c.state);
        EXPECT_EQ(CodeOf([&] { core.GrowMergeCrack(SifCompParams(), GrowthVariables(), c.templates, {}, "", nullptr); }),
                  c.code);
        EXPECT_FALSE(core.StoredGrowthVariables());
    }
}

// The step plan by extension type (USER leaves it alone), the ".crk" file beside the given
// name, and a name whose file cannot be made, on the penny; what the merge of its one closed
// front does after that is not asked here.
TEST(GrowMergeCrack, ThePlansStepFollowsTheExtensionTypeAndTheFlawFileIsMadeFirst)
{
    KelTest::InTempDir here("kel_grow_merge");
    auto core = AnalysedPenny(2.0);
    const TemplateParams templates = *core->StoredTemplates();
    GrowthVariables variables;
    variables.dist_step = 0.1;
    variables.cycles_step = 1000.0;
    variables.time_step = 7.0;
    variables.passes_step = 3.0;
    struct Case {
        int extension;
        double expected;  // the plan's constant step; USER: the plan's own 0.01
        int type;
    };
    const Case cases[] = {{GrowthParams::ExtensionType::DIST, 0.1, GrowthPlan::SCONST},
                          {GrowthParams::ExtensionType::CYCLES, 1000.0, GrowthPlan::SCONST},
                          {GrowthParams::ExtensionType::TIME, 7.0, GrowthPlan::SCONST},
                          {GrowthParams::ExtensionType::PASSES, 3.0, GrowthPlan::SCONST},
                          {GrowthParams::ExtensionType::USER, 0.01, GrowthPlan::COMPUTED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        KelTest::GrowthOf(*core).growthPlan.reset();
        KelTest::GrowthOf(*core).growthParams->extension_type = c.extension;
        CodeOf([&] { core->GrowMergeCrack(SifCompParams(), variables, templates, {}, "", nullptr); });
        ASSERT_TRUE(core->StoredGrowthPlan());
        EXPECT_EQ(core->StoredGrowthPlan()->stepType, c.type);
        EXPECT_EQ(core->StoredGrowthPlan()->constStepSize, c.expected);
    }

    KelTest::GrowthOf(*core).growthParams->extension_type = GrowthParams::ExtensionType::DIST;
    CodeOf([&] { core->GrowMergeCrack(SifCompParams(), variables, templates, {}, "merged.inp", nullptr); });
    EXPECT_TRUE(std::filesystem::exists("merged.crk"));
    try {
        core->GrowMergeCrack(SifCompParams(), variables, templates, {}, "no-folder/merged.inp", nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const KCore::BadFilename& e) {
        EXPECT_EQ(std::string(e.message.CStr()), "no-folder/merged.inp");
    }
}

// Two steps, the last with two fronts; the point is the last of the last front.
TEST(DebugDumpGrowthData, NegativeIndicesDumpTheLastPointOfTheLastFrontOfTheLastStep)
{
    KelTest::InTempDir here("kel_growth_dump");
    KELCore core;
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& cg = *KelTest::GrowthOf(core).crackGrowth;
    cg.EnsureFront(1, 1);
    FrontPoint other;
    other.Ks.Append(KTools::Vec3D(9.0, 9.0, 9.0));
    cg.steps[1].fronts[1].points.Append(other);
    FrontPoint last;
    last.Ks.Append(KTools::Vec3D(10.5, -2.0, 0.25));
    last.Ks.Append(KTools::Vec3D(1e-7, 3.0, 123456789.0));
    last.Temp.Append(20.0);
    last.Temp.Append(-40.5);
    cg.steps[1].fronts[1].points.Append(last);
    cg.steps[0].fronts[0].points.Append(other);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    std::ostringstream params;
    core.StoredGrowthParams()->Write(params, "        ");

    core.DebugDumpGrowthData("dump.txt", -1, -1, -1);
    const std::string expected = "begin growth data:\n"
                                 "    begin growth params:\n" +
                                 params.str() +
                                 "    end growth params:\n"
                                 "    begin sifs\n"
                                 "        10.5 -2 0.25 1e-07 3 1.23457e+08\n"
                                 "    end sifs\n"
                                 "    begin temps\n"
                                 "        20 -40.5\n"
                                 "    end temps\n"
                                 "end growth data:\n";
    EXPECT_EQ(ReadText("dump.txt"), expected);
    EXPECT_NE(params.str().find("GROWTH_PARAMS"), std::string::npos);
}

TEST(DebugDumpGrowthData, AFileThatCannotBeOpenedIsReportedOnStandardError)
{
    KELCore core;
    testing::internal::CaptureStderr();
    core.DebugDumpGrowthData("/nonexistent-folder/dump.txt", -1, -1, -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open debug dump file (/nonexistent-folder/dump.txt)\n");
}

TEST(ClearStepFrontPoints, EmptiesEveryFrontOfTheStepOnly)
{
    KELCore core;
    core.ClearStepFrontPoints(-1);  // no history: nothing
    EXPECT_FALSE(core.CrackHistory());
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& cg = *KelTest::GrowthOf(core).crackGrowth;
    cg.EnsureFront(0, 0);
    cg.EnsureFront(1, 1);
    for (int s = 0; s < 2; ++s)
        for (CrackFront& f : cg.steps[s].fronts) f.points.Append(FrontPoint());
    core.ClearStepFrontPoints(-1);
    EXPECT_EQ(cg.steps[0].fronts[0].points.Count(), 1);
    EXPECT_EQ(cg.steps[1].fronts[0].points.Count(), 0);
    EXPECT_EQ(cg.steps[1].fronts[1].points.Count(), 0);
    core.ClearStepFrontPoints(0);
    EXPECT_EQ(cg.steps[0].fronts[0].points.Count(), 0);
    core.ClearStepFrontPoints(5);  // no such step
    EXPECT_EQ(cg.steps.Count(), 2);
}

// The no-crack regions come back as a set with their number; the set is emptied first.
TEST(GetNoCrackRegions, EmptiesTheSetAndEntersEveryRegion)
{
    KELCore core;
    KTools::Set<int> regions;
    regions.Insert(99);
    EXPECT_EQ(core.GetNoCrackRegions(regions), 0);
    EXPECT_EQ(regions.Count(), 0);
    KelTest::FlawsOf(core).noCrackRegions = {3, 7, 3};
    EXPECT_EQ(core.GetNoCrackRegions(regions), 2);
    EXPECT_TRUE(regions.Contains(3));
    EXPECT_TRUE(regions.Contains(7));
    EXPECT_FALSE(regions.Contains(99));
}

// The state queries, each case a small hand-built model and results: what each mark, result
// type, condition or stored parameter makes the queries answer.
TEST(StateQueries, AnswerFromTheMarksResultsConditionsAndParameters)
{
    using KTools::FemModel;
    using KTools::FemResults;
    enum Query { kContact, kTraction, kEpj, kTemperature };
    struct Case {
        const char* name;
        std::function<void(KELCore&)> build;
        bool expected[4];
    };
    const auto withModel = [](KELCore& core) { KelTest::ModelsOf(core).model = std::make_unique<FemModel>(); };
    const auto withResults = [&](KELCore& core) {
        withModel(core);
        KelTest::ModelsOf(core).results = std::make_unique<FemResults>();
    };
    // A front template set of node 5 with a contact result at node 5 in load step 1.
    const auto frontContact = [&](KELCore& core, const char* setName) {
        withResults(core);
        KelTest::ModelsOf(core).model->loadSteps.Append(FemModel::LoadStep());
        KelTest::ModelsOf(core).model->GetOrAddNodeSet(setName)->AddId(5);
        KelTest::ModelsOf(core).results->AddScalar(5, 0, FemResults::kContactPressure, -1.0, KTools::ResultsId{1, -1});
        KelTest::ModelsOf(core).results->AddResultType(FemResults::kContactPressure, 0);
    };
    const auto contactOn = [](KELCore& core) {
        SifCompParams sif;
        sif.do_crack_face_contact = true;
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>(sif);
    };
    const Case cases[] = {
        {"no model", [](KELCore&) {}, {false, false, false, false}},
        {"a bare model", withModel, {false, false, false, false}},
        {"the contact mark", [&](KELCore& c) { withModel(c); FemModel::SetStringValue(KelTest::ModelsOf(c).model->modelValues, "crack_face_contact", "contact"); },
         {true, false, false, false}},
        {"a contact result at a front template node, contact on",
         [&](KELCore& c) { frontContact(c, "front_temp_nodes_1"); contactOn(c); }, {true, false, false, false}},
        {"the same with contact off", [&](KELCore& c) { frontContact(c, "front_temp_nodes_1"); },
         {false, false, false, false}},
        {"a contact result only at the crack node pairs",
         [&](KELCore& c) { frontContact(c, "all_crack_node_pairs"); contactOn(c); }, {false, false, false, false}},
        {"the traction mark", [&](KELCore& c) { withModel(c); FemModel::SetStringValue(KelTest::ModelsOf(c).model->modelValues, "crack_face_traction", "constant"); },
         {false, true, false, false}},
        {"a traction in the core",
         [&](KELCore& c) {
             withModel(c);
             KelTest::AnalysisOf(c).crackTractions = std::make_unique<CrackTractionList>();
             KelTest::AnalysisOf(c).crackTractions->tractions.Append(std::make_unique<ConstantCrackTraction>());
         },
         {false, true, false, false}},
        {"elastic-plastic J data",
         [&](KELCore& c) { withResults(c); KelTest::ModelsOf(c).results->AddResultType(FemResults::kPointStress, FemResults::kElemGroup); },
         {false, false, true, false}},
        {"the same type in the nodal group",
         [&](KELCore& c) { withResults(c); KelTest::ModelsOf(c).results->AddResultType(FemResults::kPointStress, FemResults::kNodalGroup); },
         {false, false, false, false}},
        {"nodal temperatures",
         [&](KELCore& c) { withResults(c); KelTest::ModelsOf(c).results->AddResultType(FemResults::kTemperature, FemResults::kNodalGroup); },
         {false, false, false, true}},
        {"a step marked with nonzero temperatures",
         [&](KELCore& c) { withModel(c); FemModel::SetIntValue(KelTest::ModelsOf(c).model->loadSteps[0].values.Ensure(), "has_nonzero_temp", 1); },
         {false, false, false, true}},
        {"a reference temperature of 20",
         [&](KELCore& c) { withModel(c); FemModel::SetFloatValue(KelTest::ModelsOf(c).model->loadSteps[0].values.Ensure(), "ref_temp", 20.0); },
         {false, false, false, true}},
        {"a reference temperature of 0",
         [&](KELCore& c) { withModel(c); FemModel::SetFloatValue(KelTest::ModelsOf(c).model->loadSteps[0].values.Ensure(), "ref_temp", 0.0); },
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        c.build(core);
        EXPECT_EQ(core.HasCrackFaceContact(), c.expected[kContact]);
        EXPECT_EQ(core.HasCrackFaceTraction(), c.expected[kTraction]);
        EXPECT_EQ(core.HasElasticPlasticJData(), c.expected[kEpj]);
        EXPECT_EQ(core.HasTemperatures(), c.expected[kTemperature]);
    }
}

}  // namespace
