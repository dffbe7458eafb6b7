// The fracture computation commands on the penny (a = 2 mm, templates a/4) in the demo block,
// with results whose displacements are the exact mode I near-tip field of a chosen KI: what each
// command refuses and with which code before it stores anything, the factors it computes against
// that KI, what it records and writes into the crack step, and how a failed computation that a
// script does not see raised ends the run ("ERROR_STATUS" at Exit).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/fracture/near_tip_results.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/core/paris_growth_setup.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;

constexpr double kKI = 100.0;   // MPa sqrt(mm), the field the results carry
constexpr double kRadius = 2.0;  // mm

// The cracked demo block, meshed once for every test: each core gets copies.
struct CrackedBlock {
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<TemplateParams> templates;
};

const CrackedBlock& Cracked()
{
    static const CrackedBlock block = [] {
        KelTest::InTempDir here("kel_fracture_commands");
        auto core = KelTest::DemoBlockCore();
        EXPECT_TRUE(core->InsertAndMeshFlaw(*KelTest::CentredPenny(kRadius), nullptr));
        CrackedBlock out;
        out.model = std::move(KelTest::ModelsOf(*core).model);
        out.templates = std::move(KelTest::FlawsOf(*core).templateParams);
        return out;
    }();
    return block;
}

// A core holding the cracked block, with results of the near-tip field (none for
// `withResults` false) and the state bits of a loaded mesh and of displacements as given.
std::unique_ptr<KELCore> PennyCore(bool withResults = true, std::int32_t state = KELCore::kStateMeshLoaded |
                                                                                 KELCore::kStateDisplacements)
{
    auto core = std::make_unique<KELCore>();
    const CrackedBlock& block = Cracked();
    EXPECT_TRUE(block.model);
    KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>(*block.model);
    KelTest::FlawsOf(*core).templateParams = std::make_unique<TemplateParams>(*block.templates);
    if (withResults) KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(*core).model, kKI, 1);
    KelTest::SetModelState(*core, state);
    return core;
}

// The code of the core error `run` raises; 0 when it raises none.
int CodeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KCore::ExceptionBase& e) {
        return e.code;
    }
    return 0;
}

// The K_I of every point of the last crack step's first front, load step 1.
std::vector<double> FrontKI(const KELCore& core)
{
    std::vector<double> out;
    if (!core.CrackHistory() || core.CrackHistory()->steps.Count() == 0) return out;
    const CrackStep& step = core.CrackHistory()->steps[-1];
    if (step.fronts.Count() == 0) return out;
    for (const FrontPoint& p : step.fronts[0].points)
        if ((p.mask & FrontPoint::kKs) != 0 && p.Ks.Count() > 0) out.push_back(p.Ks[0].x);
    return out;
}

SifCompParams Method(int method)
{
    SifCompParams p;
    p.sif_method = method;
    return p;
}

// ----- Refusals -----

TEST(FractureCommands, EachRefusalRaisesItsCodeBeforeAnythingIsStored)
{
    using Setup = std::function<void(KELCore&)>;
    const auto tet = [](KELCore& c) { KelTest::FlawsOf(c).templateParams->front_elem_type = TemplateParams::TET; };
    const auto brick = [](KELCore& c) { KelTest::FlawsOf(c).templateParams->front_elem_type = TemplateParams::COLLAPSED_BRICK; };
    const auto noStep = [](KELCore& c) {
        while (KelTest::ModelsOf(c).model->loadSteps.Count() > 1) KelTest::ModelsOf(c).model->loadSteps.Remove(KelTest::ModelsOf(c).model->loadSteps.Count() - 1);
    };
    const auto noState = [](KELCore& c) { KelTest::SetModelState(c, 0); };
    const auto meshOnly = [](KELCore& c) { KelTest::SetModelState(c, KELCore::kStateMeshLoaded); };
    const auto withVoltages = [](KELCore& c) { KelTest::SetModelState(c, c.ModelState() | KELCore::kStateVoltages); };
    SifCompParams epj;
    epj.do_epj = true;
    struct Case {
        const char* name;
        Setup setup;
        std::function<void(KELCore&)> command;
        int code;
    };
    const Case cases[] = {
        {"ComputeSif without a mesh", noState, [](KELCore& c) { c.ComputeSif(SifCompParams(), true); }, 151},
        {"ComputeSif without displacements", meshOnly, [](KELCore& c) { c.ComputeSif(SifCompParams(), true); }, 152},
        {"ComputeSif, tet front, M-integral", tet, [](KELCore& c) { c.ComputeSif(Method(0), true); }, 160},
        {"ComputeSif, tet front, VCCT", tet, [](KELCore& c) { c.ComputeSif(Method(2), true); }, 160},
        {"ComputeSif, brick front, VCCT", brick, [](KELCore& c) { c.ComputeSif(Method(2), true); }, 161},
        {"ComputeSif without a load step", noStep, [](KELCore& c) { c.ComputeSif(SifCompParams(), true); }, 158},
        {"ComputeJRings without a mesh", noState, [](KELCore& c) { c.ComputeJRings(SifCompParams(), true); }, 151},
        {"ComputeJRings without displacements", meshOnly,
         [](KELCore& c) { c.ComputeJRings(SifCompParams(), true); }, 152},
        {"ComputeJRings without a load step", noStep, [](KELCore& c) { c.ComputeJRings(SifCompParams(), true); },
         164},
        {"ComputeJRings, elastic-plastic J without its data", [](KELCore&) {},
         [epj](KELCore& c) { c.ComputeJRings(epj, true); }, 164},
        {"ComputeCOD without a mesh", noState, [](KELCore& c) { c.ComputeCOD(0.1, true); }, 151},
        {"ComputeCOD without displacements", meshOnly, [](KELCore& c) { c.ComputeCOD(0.1, true); }, 152},
        {"ComputeCOD without a load step", noStep, [](KELCore& c) { c.ComputeCOD(0.1, true); }, 158},
        {"ComputeElectrostaticERR without a mesh", noState, [](KELCore& c) { c.ComputeElectrostaticERR(); }, 162},
        {"ComputeElectrostaticERR without voltages", [](KELCore&) {},
         [](KELCore& c) { c.ComputeElectrostaticERR(); }, 163},
        {"ComputeElectrostaticERR without a load step",
         [&](KELCore& c) {
             noStep(c);
             withVoltages(c);
         },
         [](KELCore& c) { c.ComputeElectrostaticERR(); }, 158},
        {"ComputeGrowthParams without a mesh", noState,
         [](KELCore& c) { c.ComputeGrowthParams(SifCompParams(), GrowthParams(), GrowthVariables(), true); }, 151},
        {"ComputeGrowthParams without displacements", meshOnly,
         [](KELCore& c) { c.ComputeGrowthParams(SifCompParams(), GrowthParams(), GrowthVariables(), true); }, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = PennyCore();
        c.setup(*core);
        const std::int32_t state = core->ModelState();
        EXPECT_EQ(CodeOf([&] { c.command(*core); }), c.code);
        // A refusal by a check: the raising does not depend on raise_errors, and nothing is
        // stored or computed.
        EXPECT_FALSE(core->StoredSifParams());
        EXPECT_FALSE(core->StoredGrowthParams());
        EXPECT_FALSE(core->CrackHistory());
        EXPECT_EQ(core->ModelState(), state);
        EXPECT_EQ(core->FailedComputations().Count(), 0);
    }
}

// A script's ComputeSif before any analysis: refused with 152 all the same, and the run ends in
// "ERROR_STATUS" with the refusal's message.
TEST(FractureCommands, AScriptRefusalFailsTheRunAtExit)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore(false, KELCore::kStateMeshLoaded);
    KelTest::SettingsOf(*core).statusFileName = "run.status";
    KelTest::LogCapture log;
    EXPECT_EQ(CodeOf([&] { core->ComputeSif(SifCompParams(), false); }), 152);
    core->Exit();
    const std::string text = log.Text();
    EXPECT_NE(text.find("ERROR"), std::string::npos) << text;
    EXPECT_EQ(KelTest::ReadFile("run.status"),
              "ERROR_STATUS\nComputeSif: Cannot compute SIF's because there are no displacements\n");
}

TEST(FractureCommands, ATetFrontWithDisplacementCorrelationIsComputed)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    KelTest::FlawsOf(*core).templateParams->front_elem_type = TemplateParams::TET;
    // The check passes; the front's quarter-point wedges are then read as they are.
    EXPECT_EQ(CodeOf([&] { core->ComputeSif(Method(SifCompParams::DISP_CORR), true); }), 0);
    EXPECT_FALSE(FrontKI(*core).empty());
}

// ----- Computation -----

// What a computation leaves, by method: a point per template layer with its factors, the step's
// option word, the stored parameters, the SIFs-computed bit, and the load-step map of the model's
// one analysis step as the core's and the step's.
TEST(FractureCommands, ComputeSifStoresItsResultsByEachMethod)
{
    KelTest::InTempDir here("kel_fracture_commands");
    struct Case {
        int method;
        std::int32_t word;
    };
    const Case cases[] = {{SifCompParams::M_INTEGRAL, CrackStep::kSifMIntegral},
                          {SifCompParams::DISP_CORR, CrackStep::kSifDispCorr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto core = PennyCore();
        List<TemplateNodes::FrontData> fronts;
        core->GetTemplateFrontData(*core->CurrentModel(), fronts);
        ASSERT_EQ(fronts.Count(), 1);
        core->ComputeSif(Method(c.method), true);
        const std::vector<double> ki = FrontKI(*core);
        EXPECT_GT(ki.size(), 8u);
        for (const double k : ki) EXPECT_GT(k, 0.0);
        const CrackStep& step = core->CrackHistory()->steps[-1];
        EXPECT_NE(step.mask & CrackStep::kSifCompFlags, 0);
        EXPECT_EQ(step.SifCompFlags, c.word);
        EXPECT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
        ASSERT_TRUE(core->StoredSifParams());
        EXPECT_EQ(core->StoredSifParams()->sif_method, c.method);
        ASSERT_TRUE(core->StepMap());
        EXPECT_EQ(core->StepMap()->NumLoadSteps(), 1);
        EXPECT_EQ(KelTest::GrowthOf(*core).crackGrowth->GetLoadStepMap(-1).NumLoadSteps(), 1);
    }
}

// Displacement correlation reads the quarter-point nodes behind the front, where the near-tip
// field of KI is exact: it gives KI back at every point. (The M-integral and J integrate over
// the whole template, where the straight-front field does not hold on the round front; they are
// checked against the penny's closed form on a solved model in core/wrappers.)
TEST(FractureCommands, DisplacementCorrelationGivesTheKIOfTheField)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    core->ComputeSif(Method(SifCompParams::DISP_CORR), true);
    const std::vector<double> ki = FrontKI(*core);
    ASSERT_GT(ki.size(), 8u);
    for (const double k : ki) EXPECT_NEAR(k, kKI, 0.05 * kKI);
}

TEST(FractureCommands, ComputeJRingsStoresJByRingAtEveryPoint)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    core->ComputeJRings(SifCompParams(), true);
    ASSERT_TRUE(core->CrackHistory());
    const CrackStep& step = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    EXPECT_GT(step.fronts[0].points.Count(), 8);
    for (const FrontPoint& p : step.fronts[0].points) {
        ASSERT_NE(p.mask & FrontPoint::kEPJs, 0);
        ASSERT_GT(p.EPJs.Count(), 0);
        for (const auto& byStep : p.EPJs)
            for (const double j : byStep) EXPECT_GT(j, 0.0);
    }
    EXPECT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
}

TEST(FractureCommands, WithoutTemplateFrontsOnlyAWarning)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = std::make_unique<KELCore>();
    auto block = KelTest::DemoBlockCore();
    KelTest::ModelsOf(*core).model = std::move(KelTest::ModelsOf(*block).model);
    KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(*KelTest::ModelsOf(*core).model, kKI, 1);
    KelTest::SetModelState(*core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    KelTest::LogCapture log;
    EXPECT_EQ(CodeOf([&] { core->ComputeSif(SifCompParams(), true); }), 0);
    EXPECT_EQ(log.Count("Cracks without templates no longer supported"), 1);
    ASSERT_TRUE(core->CrackHistory());
    ASSERT_EQ(core->CrackHistory()->steps.Count(), 1);
    EXPECT_EQ(core->CrackHistory()->steps[-1].fronts.Count(), 0);
    EXPECT_EQ(KelTest::GrowthOf(*core).crackGrowth->GetLoadStepMap(-1).NumLoadSteps(), 1);
    EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
    // The energy release rate needs a template.
    KelTest::SetModelState(*core, core->ModelState() | KELCore::kStateVoltages);
    EXPECT_EQ(CodeOf([&] { core->ComputeElectrostaticERR(); }), 153);
}

// The M-integral's rings need a node count around a crack front that is odd, around a notch
// even; J by rings and displacement correlation take either.
TEST(FractureCommands, TheMIntegralRefusesAFrontOfTheWrongParity)
{
    KelTest::InTempDir here("kel_fracture_commands");
    struct Case {
        int circ;
        int notch;
        int method;
        int code;
    };
    const Case cases[] = {{8, 0, SifCompParams::M_INTEGRAL, 155}, {9, 1, SifCompParams::M_INTEGRAL, 155},
                          {8, 0, SifCompParams::DISP_CORR, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.circ) + " notch " + std::to_string(c.notch));
        auto core = PennyCore();
        List<TemplateNodes::FrontData> fronts;
        core->GetTemplateFrontData(*core->CurrentModel(), fronts);
        ASSERT_EQ(fronts.Count(), 1);
        KTools::FemModel::IdSet* set = KelTest::ModelsOf(*core).model->FindNodeSet(
            String::Format("%s%d", KTools::FemModel::kFrontTempNodesPrefix, fronts[0].frontId));
        ASSERT_NE(set, nullptr);
        KTools::FemModel::SetIntValue(set->values.Ensure(), "num_circ", c.circ);
        // A template is a notch's by carrying the value at all.
        if (c.notch != 0) KTools::FemModel::SetIntValue(set->values.Ensure(), "notch", c.notch);
        const int code = CodeOf([&] { core->ComputeSif(Method(c.method), true); });
        if (c.code > 0) {
            EXPECT_EQ(code, c.code);
            EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
        } else {
            EXPECT_NE(code, 155);
        }
    }
}

// ----- Growth quantities -----

// ComputeGrowthParams stores its three records and grows every point of the last crack step by
// Paris: a cycle step dN at R = 0 gives da = dN C KI^2 from the point's own KI.
TEST(FractureCommands, ComputeGrowthParamsGrowsEveryPointByTheLaw)
{
    KelTest::InTempDir here("kel_fracture_commands");
    constexpr double kC = 1e-9;
    constexpr double kDN = 1000.0;
    CrackGrowthRate rates;
    KELCore setup;
    KelTest::SetParisGrowth(setup, rates, kC, kDN, 1);
    // The law in the parameters' own model table, which a copy of them carries.
    auto law = std::make_unique<CrackGrowthRate>();
    law->cycleModel = std::make_unique<fatigue_test::PowerLaw>(kC, 2.0);
    KelTest::GrowthOf(setup).growthParams->current_growth_model = law.get();
    KelTest::GrowthOf(setup).growthParams->growth_models.Insert(GrowthModelKey{0, 0, 0}, std::move(law));
    auto core = PennyCore();
    core->ComputeGrowthParams(Method(SifCompParams::DISP_CORR), *setup.StoredGrowthParams(), *setup.StoredGrowthVariables(), true);
    ASSERT_TRUE(core->StoredGrowthParams());
    ASSERT_TRUE(core->StoredGrowthVariables());
    EXPECT_EQ(core->StoredGrowthVariables()->cycles_step, kDN);
    EXPECT_NE(core->ModelState() & KELCore::kStateGrowthParams, 0);
    EXPECT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
    EXPECT_EQ(core->FailedComputations().Count(), 0);
    const CrackStep& step = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    int points = 0;
    for (const FrontPoint& p : step.fronts[0].points) {
        ASSERT_NE(p.mask & FrontPoint::kExt, 0);
        const double ki = p.Ks[0].x;
        EXPECT_NEAR(p.Ext, kDN * kC * ki * ki, 0.01 * kDN * kC * ki * ki);
        ++points;
    }
    EXPECT_GT(points, 8);
}

// Growth parameters without a growth-rate model: the growth routines' missing data is the core
// error 208 for the GUI; a script goes on and its run ends in ERROR_STATUS, the SIFs computed.
TEST(FractureCommands, GrowthWithoutARateIsACoreErrorOrAFailedScriptRun)
{
    KelTest::InTempDir here("kel_fracture_commands");
    for (const bool raise : {true, false}) {
        SCOPED_TRACE(raise);
        CrackGrowthRate rates;
        KELCore setup;
        KelTest::SetParisGrowth(setup, rates, 1e-9, 1000.0, 1);
        KelTest::GrowthOf(setup).growthParams->current_growth_model = nullptr;
        auto core = PennyCore();
        KelTest::SettingsOf(*core).statusFileName = "run.status";
        const int code = CodeOf([&] {
            core->ComputeGrowthParams(SifCompParams(), *setup.StoredGrowthParams(), *setup.StoredGrowthVariables(), raise);
        });
        EXPECT_EQ(code, raise ? 208 : 0);
        EXPECT_NE(core->ModelState() & KELCore::kStateGrowthParams, 0);
        EXPECT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
        core->Exit();
        EXPECT_EQ(KelTest::ReadFile("run.status"),
                  raise ? "SUCCESS\n"
                        : "ERROR_STATUS\nComputeGrowthParams: Not all data available for crack extension\n");
    }
}

// ----- Failures a script does not see raised -----

TEST(FractureCommands, AFailedComputationRaisesForTheGuiAndFailsTheScriptRunAtExit)
{
    KelTest::InTempDir here("kel_fracture_commands");
    struct Case {
        const char* name;
        std::function<void(KELCore&, bool)> command;
    };
    const Case cases[] = {
        {"ComputeSif", [](KELCore& c, bool raise) { c.ComputeSif(SifCompParams(), raise); }},
        {"ComputeJRings", [](KELCore& c, bool raise) { c.ComputeJRings(SifCompParams(), raise); }},
        {"ComputeGrowthParams",
         [](KELCore& c, bool raise) { c.ComputeGrowthParams(SifCompParams(), GrowthParams(), GrowthVariables(), raise); }},
    };
    for (const Case& c : cases) {
        for (const bool raise : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (raise ? " raising" : " not raising"));
            // Results marked present that hold no displacement at the template nodes.
            auto core = PennyCore(false);
            KelTest::ModelsOf(*core).results = std::make_unique<KTools::FemResults>();
            KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
            KelTest::ModelsOf(*core).results->RegisterStep(KTools::ResultsId{1, 1});
            KelTest::SettingsOf(*core).statusFileName = "run.status";
            KelTest::LogCapture log;
            const int code = CodeOf([&] { c.command(*core, raise); });
            const std::string text = log.Text();
            EXPECT_EQ(code, raise ? 152 : 0);
            EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
            EXPECT_NE(text.find("No displacement at template node"), std::string::npos) << text;
            core->Exit();
            const std::string status = KelTest::ReadFile("run.status");
            if (raise) {
                EXPECT_EQ(status, "SUCCESS\n");
            } else {
                EXPECT_EQ(status.rfind("ERROR_STATUS\n", 0), 0u) << status;
                EXPECT_NE(status.find("Cannot compute SIF's because there are no displacements"), std::string::npos)
                    << status;
                EXPECT_NE(text.find("ERROR"), std::string::npos) << text;
            }
        }
    }
}

// A failed computation keeps the SIFs-computed bit of an earlier one, and the parameters the
// command stored.
TEST(FractureCommands, AFailedScriptComputationKeepsTheEarlierState)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    core->ComputeSif(SifCompParams(), true);
    ASSERT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
    KelTest::ModelsOf(*core).results = std::make_unique<KTools::FemResults>();
    KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    KelTest::ModelsOf(*core).results->RegisterStep(KTools::ResultsId{1, 1});
    EXPECT_EQ(CodeOf([&] { core->ComputeSif(Method(SifCompParams::DISP_CORR), false); }), 0);
    EXPECT_NE(core->ModelState() & KELCore::kStateSifParams, 0);
    ASSERT_TRUE(core->StoredSifParams());
    EXPECT_EQ(core->StoredSifParams()->sif_method, SifCompParams::DISP_CORR);
    EXPECT_EQ(core->FailedComputations().Count(), 1);
}

// ----- Initial conditions -----

// The factors of `core` are those of the same computation without initial conditions.
void ExpectPlainFactors(const KELCore& core, double relative = 1e-9)
{
    auto plain = PennyCore();
    plain->ComputeSif(SifCompParams(), true);
    const std::vector<double> expected = FrontKI(*plain);
    const std::vector<double> ki = FrontKI(core);
    ASSERT_EQ(ki.size(), expected.size());
    ASSERT_FALSE(ki.empty());
    for (std::size_t i = 0; i < ki.size(); ++i) EXPECT_NEAR(ki[i], expected[i], relative * kKI) << i;
}

// Initial stresses or strains from another analysis whose files are not there, or whose analysis
// type is not given, are warned about, and the computation stops with the error naming what is
// missing: factors without the initial field asked for would be wrong.
TEST(FractureCommands, InitialFieldsThatCannotBeReadAreWarnedAboutAndRefused)
{
    KelTest::InTempDir here("kel_fracture_commands");
    KelTest::WriteFile("initial.inp", "*NODE\n");
    KelTest::WriteFile("initial.dat", "\n");
    struct Case {
        const char* name;
        bool strain;
        const char* mesh;
        const char* results;
        int type;
        std::vector<std::string> warnings;
        std::vector<std::string> absent;
        const char* reason;
    };
    const Case cases[] = {
        {"stress results missing", false, "initial.inp", "absent.dat", 4,
         {"Error applying mesh based initial stresses", "Missing file: absent.dat"}, {"Missing file: initial.inp"},
         "Initial stresses were asked for but their files are missing: absent.dat"},
        {"stress files both missing", false, "absent.inp", "absent.dat", 4,
         {"Missing file: absent.inp", "Missing file: absent.dat"}, {},
         "Initial stresses were asked for but their files are missing: absent.inp and absent.dat"},
        {"stress analysis type 0", false, "initial.inp", "initial.dat", 0, {"Invalid initial stress analysis type"},
         {"Missing file"}, "Initial stresses were asked for without the analysis type of initial.inp and initial.dat"},
        {"stress results not named", false, "initial.inp", "", 4, {}, {"Missing file"},
         "Initial stresses were asked for but their mesh or results file is not named"},
        {"strain mesh missing", true, "absent.inp", "initial.dat", 4,
         {"Error applying mesh based initial strains", "Missing file: absent.inp"}, {"Missing file: initial.dat"},
         "Initial strains were asked for but their files are missing: absent.inp"},
        {"strain analysis type 0", true, "initial.inp", "initial.dat", 0, {"Invalid initial strain analysis type"},
         {"Missing file"}, "Initial strains were asked for without the analysis type of initial.inp and initial.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = PennyCore();
        SifCompParams p;
        if (c.strain) {
            p.do_initial_strain = true;
            p.strain_model_type = c.type;
            p.strain_mesh_file = c.mesh;
            p.strain_file = c.results;
        } else {
            p.init_stress = true;
            p.initial_model_type = c.type;
            p.initial_mesh_file = c.mesh;
            p.initial_stress_file = c.results;
        }
        KelTest::LogCapture log;
        String reason;
        try {
            core->ComputeSif(p, true);
            ADD_FAILURE() << "no error";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 158);
            reason = e.reason;
        }
        EXPECT_STREQ(reason.CStr(), c.reason);
        const std::string text = log.Text();
        for (const std::string& w : c.warnings) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
        for (const std::string& w : c.absent) EXPECT_EQ(text.find(w), std::string::npos) << w << "\n" << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_TRUE(FrontKI(*core).empty());
        EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
    }
}

// A base load step that names initial conditions switches initial strain on; with strains in the
// results (total 3, elastic 18) the initial strain is their difference, here zero, so the factors
// are those without initial strain.
TEST(FractureCommands, InitialConditionsOfTheBaseStepSwitchInitialStrainOn)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    KTools::FemModel::SetIntValue(KelTest::ModelsOf(*core).model->loadSteps[0].values.Ensure(), "initial_conditions_stress", 1);
    KTools::ColTensor strain;
    strain[0] = 1e-4;
    KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kTotalStrain, KTools::FemResults::kNodalGroup);
    KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kElasticStrain, KTools::FemResults::kNodalGroup);
    for (auto it = core->CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        KelTest::ModelsOf(*core).results->AddTensor(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kTotalStrain, strain,
                                 KTools::ResultsId{1, 1});
        KelTest::ModelsOf(*core).results->AddTensor(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kElasticStrain,
                                 strain, KTools::ResultsId{1, 1});
    }
    core->ComputeSif(SifCompParams(), true);
    ASSERT_TRUE(core->StoredSifParams());
    EXPECT_TRUE(core->StoredSifParams()->do_initial_strain);
    EXPECT_EQ(core->CrackHistory()->steps[-1].SifCompFlags, CrackStep::kSifMIntegral | CrackStep::kSifEps0);
    ExpectPlainFactors(*core);
}

// ----- Initial stresses -----

constexpr double kInitialSigma = 100.0;  // MPa, normal to the crack
constexpr double kBlockE = 210000.0;     // MPa, the demo block's steel
constexpr double kBlockNu = 0.3;

// The analysis of the initial stresses as a code reads it: one 8-node brick over the block from
// x = `initialFromX` to 10 (y and z from -10 to 10), sigma_zz = kInitialSigma at its corners.
double initialFromX = -10.0;

class InitialStressReader : public KelTest::NullCodeWrapper {
public:
    using NullCodeWrapper::NullCodeWrapper;
    bool ReadMeshStress(const String&, const String&, FemModelPtr& model, FemResultsPtr& results) override
    {
        model = std::make_unique<KTools::FemModel>();
        List<int> corners;
        // The corners in the element class's order: x, y and z by the bits 4, 2 and 1 of the index.
        for (int k = 0; k < 8; ++k) {
            const double x = (k & 4) != 0 ? 10.0 : initialFromX;
            model->AddNode(k + 1, KTools::Vec3D(x, (k & 2) != 0 ? 10.0 : -10.0, (k & 1) != 0 ? 10.0 : -10.0), 0);
            corners.Append(k + 1);
        }
        model->AddElem(1, 1, KTools::FemModel::kBrick8, corners);
        model->UpdateIdRanges();
        results = std::make_unique<KTools::FemResults>();
        results->AddResultType(KTools::FemResults::kStress, KTools::FemResults::kNodalGroup);
        KTools::ColTensor sigma;
        sigma[2] = kInitialSigma;
        for (int k = 1; k <= 8; ++k)
            results->AddTensor(k, KTools::FemResults::kNodalGroup, KTools::FemResults::kStress, sigma,
                               KTools::ResultsId{1, 1});
        return true;
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeInitialStressReader(int type)
{
    return std::make_unique<InitialStressReader>(type);
}

class InitialStressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KCore::CodeWrapper::SetFactory(&MakeInitialStressReader);
        initialFromX = -10.0;
        KelTest::WriteFile("initial.inp", "*NODE\n");
        KelTest::WriteFile("initial.dtp", "\n");
    }
    void TearDown() override { KCore::CodeWrapper::SetFactory(nullptr); }

    static SifCompParams WithInitialStress()
    {
        SifCompParams p;
        p.init_stress = true;
        p.initial_model_type = 4;
        p.initial_mesh_file = "initial.inp";
        p.initial_stress_file = "initial.dtp";
        return p;
    }

    // The 158 reason `run` raises; empty when it raises none.
    static std::string ReasonOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 158);
            return e.reason.CStr();
        }
        return std::string();
    }

    KelTest::InTempDir here{"kel_fracture_initial_stress"};
};

// A body whose initial stress has relaxed is free of stress: its displacements are those of the
// initial strain -C^-1 sigma0 alone, which the near-tip field here is given on top of. That state
// adds nothing to K: the factors are those of the field alone, while the same displacements
// without the initial stress read as a load that changes them.
TEST_F(InitialStressTest, AnInitialStressTheBodyHasRelaxedAddsNothing)
{
    auto core = PennyCore();
    const double along = kBlockNu * kInitialSigma / kBlockE, across = -kInitialSigma / kBlockE;
    auto relaxed = std::make_unique<KTools::FemResults>();
    relaxed->AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    const KTools::ResultsId step{1, 1};
    for (auto it = core->CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& x = it.Value().position;
        const KTools::Vec3D u =
            core->CurrentResults()->GetVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step);
        relaxed->AddVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                           u + KTools::Vec3D(along * x.x, along * x.y, across * x.z), step);
    }
    KelTest::ModelsOf(*core).results = std::move(relaxed);
    core->ComputeSif(WithInitialStress(), true);
    EXPECT_EQ(core->CrackHistory()->steps[-1].SifCompFlags, CrackStep::kSifMIntegral | CrackStep::kSifSig0);
    ExpectPlainFactors(*core, 2e-3);

    core->ComputeSif(SifCompParams(), true);
    const std::vector<double> loaded = FrontKI(*core);
    ASSERT_FALSE(loaded.empty());
    double worst = 0.0;
    for (const double k : loaded) worst = std::max(worst, std::fabs(k / kKI - 1.0));
    EXPECT_GT(worst, 2e-2);
}

// Template nodes the initial-stress mesh does not reach, a model analysed from initial stresses
// whose results cannot give them and that names no initial stress files, and one whose results
// give them while files are named as well: each stops with the reason naming it.
TEST_F(InitialStressTest, AnIncompleteOrDoubledInitialStressIsRefused)
{
    {
        auto core = PennyCore();
        initialFromX = 0.0;
        const std::string reason = ReasonOf([&] { core->ComputeSif(WithInitialStress(), true); });
        EXPECT_EQ(reason.rfind("Initial stresses of initial.inp and initial.dtp do not reach template nodes ", 0), 0u)
            << reason;
        EXPECT_NE(reason.find(" in all)"), std::string::npos) << reason;
        EXPECT_TRUE(FrontKI(*core).empty());
        initialFromX = -10.0;
    }
    {
        auto core = PennyCore();
        KTools::FemModel::SetIntValue(KelTest::ModelsOf(*core).model->loadSteps[0].values.Ensure(), "initial_conditions_stress", 1);
        EXPECT_EQ(ReasonOf([&] { core->ComputeSif(SifCompParams(), true); }),
                  "The model is analysed from initial stresses, but its results hold no elastic or initial strains "
                  "to take them from and no initial stress files are named");
        // Named, the initial stresses are taken from the files.
        EXPECT_EQ(ReasonOf([&] { core->ComputeSif(WithInitialStress(), true); }), "");
        KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kInitialStrain, KTools::FemResults::kNodalGroup);
        EXPECT_EQ(ReasonOf([&] { core->ComputeSif(WithInitialStress(), true); }),
                  "The model is analysed from initial stresses that its results give as initial strains: the named "
                  "initial stress files would count them twice");
    }
}

// ----- Crack opening displacements -----

// The field's opening behind the front: COD(r) = 8 KI (1 - nu^2) / E sqrt(r / (2 pi)).
TEST(FractureCommands, ComputeCODStoresTheOpeningOfTheFieldWithDefaultParameters)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    KelTest::AnalysisOf(*core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(*core).analysisMeta->notQuarterPoint = true;
    core->ComputeCOD(0.1, true);
    ASSERT_TRUE(core->StoredSifParams());
    EXPECT_TRUE(core->StoredSifParams()->do_midside_dc);
    EXPECT_FALSE(core->StoredSifParams()->correct_mid_side);
    // The stored parameters are not replaced by the computation, and no state bit changes.
    EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
    const CrackStep& step = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    int points = 0;
    for (const FrontPoint& p : step.fronts[0].points) {
        ASSERT_NE(p.mask & FrontPoint::kCODs, 0);
        ASSERT_GT(p.CODs.Count(), 0);
        const double r = (p.DcPoint - p.Coord).Length();
        const double expected = 8.0 * kKI * (1.0 - 0.09) / 210000.0 * std::sqrt(r / (2.0 * KelTest::kNearTipPi));
        EXPECT_NEAR(p.CODs[0].x, expected, 0.05 * expected);
        ++points;
    }
    EXPECT_GT(points, 8);
}

// ----- Electrostatic energy release rate -----

// A uniform potential has no field: the energy release rate is zero at every point of the front.
TEST(FractureCommands, ComputeElectrostaticERRGivesNothingForAUniformPotential)
{
    KelTest::InTempDir here("kel_fracture_commands");
    auto core = PennyCore();
    KelTest::ModelsOf(*core).results->AddResultType(KTools::FemResults::kVoltage, KTools::FemResults::kNodalGroup);
    for (auto it = core->CurrentModel()->nodes.Begin(); it.Valid(); it.Next())
        KelTest::ModelsOf(*core).results->AddScalar(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kVoltage, 5.0,
                                 KTools::ResultsId{1, 1});
    KelTest::SetModelState(*core, core->ModelState() | KELCore::kStateVoltages);
    core->ComputeElectrostaticERR();
    const CrackStep& step = core->CrackHistory()->steps[-1];
    ASSERT_GT(step.fronts.Count(), 0);
    ASSERT_GT(step.fronts[0].points.Count(), 8);
    for (const FrontPoint& p : step.fronts[0].points) {
        ASSERT_GT(p.Js.Count(), 0);
        EXPECT_NEAR(p.Js[0], 0.0, 1e-12);
    }
    EXPECT_FALSE(core->StoredSifParams());
    EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
}

// ----- The session record -----

std::ostringstream* Record(KELCore& core)
{
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    return record;
}

std::string Squeezed(const std::ostringstream& record)
{
    std::string text;
    for (const char ch : record.str())
        if (ch != ' ' && ch != '\n') text += ch;
    return text;
}

TEST(FractureCommands, EachCommandIsRecordedWithItsArguments)
{
    KelTest::InTempDir here("kel_fracture_commands");
    SifCompParams dc = Method(SifCompParams::DISP_CORR);
    dc.large_rotations = true;
    struct Case {
        const char* name;
        std::function<void(KELCore&)> command;
        const char* text;
    };
    const Case cases[] = {
        {"COD at nodes", [](KELCore& c) { c.ComputeCOD(0.25, true); }, "ComputeCOD(distance=0.25)"},
        {"COD off nodes", [](KELCore& c) { c.ComputeCOD(0.125, false); }, "ComputeCOD(distance=0.125,at_nodes=false)"},
        {"SIFs", [dc](KELCore& c) { c.ComputeSif(dc, true); }, "ComputeSif(sif_method=DISP_CORR,large_rotations=true)"},
        {"J rings", [](KELCore& c) { c.ComputeJRings(SifCompParams(), true); }, "ComputeJRings()"},
        {"electrostatic", [](KELCore& c) { CodeOf([&] { c.ComputeElectrostaticERR(); }); }, "ComputeElectrostaticERR()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = PennyCore();
        std::ostringstream* record = Record(*core);
        c.command(*core);
        EXPECT_NE(Squeezed(*record).find(c.text), std::string::npos) << record->str();
    }
}

}  // namespace

// ----- The user's cancel -----

namespace cancel {

// The cancel poll of these tests: counts the questions and answers true from the `stopAt`-th on
// (never with 0), as a window does once its Cancel was pressed.
int gAsked = 0;
int gStopAt = 0;
bool CountingPoll()
{
    ++gAsked;
    return gStopAt > 0 && gAsked >= gStopAt;
}

// The bits of a double, so that "as before" means the same number to the last bit.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void ExpectSameValues(const List<double>& a, const List<double>& b, const char* what)
{
    ASSERT_EQ(a.Count(), b.Count()) << what;
    for (int i = 0; i < a.Count(); ++i) EXPECT_EQ(Bits(a[i]), Bits(b[i])) << what << " " << i;
}

void ExpectSameVec(const KTools::Vec3D& a, const KTools::Vec3D& b, const std::string& what)
{
    EXPECT_EQ(Bits(a.x), Bits(b.x)) << what;
    EXPECT_EQ(Bits(a.y), Bits(b.y)) << what;
    EXPECT_EQ(Bits(a.z), Bits(b.z)) << what;
}

void ExpectSameValues(const List<KTools::Vec3D>& a, const List<KTools::Vec3D>& b, const char* what)
{
    ASSERT_EQ(a.Count(), b.Count()) << what;
    for (int i = 0; i < a.Count(); ++i) ExpectSameVec(a[i], b[i], what + std::string(" ") + std::to_string(i));
}

// A load-step map's (load step, substep) list.
std::vector<std::pair<int, int>> StepsOf(const LoadStepMap& map)
{
    std::vector<std::pair<int, int>> out;
    for (const KTools::UPair<int>& step : map.GetStepList()) out.emplace_back(step.first, step.second);
    return out;
}

// The same history to the last bit of every result of every point; the rest of each record by
// its section text.
void ExpectSameHistory(const CrackGrowth& a, const CrackGrowth& b)
{
    std::ostringstream textA, textB;
    a.Write(textA);
    b.Write(textB);
    EXPECT_EQ(textA.str(), textB.str());
    EXPECT_EQ(a.mask, b.mask);
    ASSERT_EQ(a.loadStepMaps.Count(), b.loadStepMaps.Count());
    for (int m = 0; m < a.loadStepMaps.Count(); ++m) {
        EXPECT_EQ(a.loadStepMaps[m].first, b.loadStepMaps[m].first);
        EXPECT_EQ(StepsOf(a.loadStepMaps[m].second), StepsOf(b.loadStepMaps[m].second));
    }
    ASSERT_EQ(a.steps.Count(), b.steps.Count());
    for (int s = 0; s < a.steps.Count(); ++s) {
        const CrackStep& sa = a.steps[s];
        const CrackStep& sb = b.steps[s];
        EXPECT_EQ(sa.mask, sb.mask) << "step " << s;
        EXPECT_EQ(sa.SifCompFlags, sb.SifCompFlags) << "step " << s;
        ASSERT_EQ(sa.fronts.Count(), sb.fronts.Count()) << "step " << s;
        for (int f = 0; f < sa.fronts.Count(); ++f) {
            const CrackFront& fa = sa.fronts[f];
            const CrackFront& fb = sb.fronts[f];
            EXPECT_EQ(fa.mask, fb.mask);
            ExpectSameVec(fa.Start, fb.Start, "front start");
            ExpectSameVec(fa.Stop, fb.Stop, "front stop");
            ASSERT_EQ(fa.points.Count(), fb.points.Count()) << "step " << s << " front " << f;
            for (int i = 0; i < fa.points.Count(); ++i) {
                SCOPED_TRACE("step " + std::to_string(s) + " point " + std::to_string(i));
                const FrontPoint& pa = fa.points[i];
                const FrontPoint& pb = fb.points[i];
                EXPECT_EQ(pa.mask, pb.mask);
                ExpectSameValues(pa.Ks, pb.Ks, "Ks");
                ExpectSameValues(pa.Gs, pb.Gs, "Gs");
                ExpectSameValues(pa.Js, pb.Js, "Js");
                ExpectSameValues(pa.Ts, pb.Ts, "Ts");
                ExpectSameValues(pa.Temp, pb.Temp, "Temp");
                ExpectSameValues(pa.CODs, pb.CODs, "CODs");
                ASSERT_EQ(pa.EPJs.Count(), pb.EPJs.Count());
                for (int r = 0; r < pa.EPJs.Count(); ++r) ExpectSameValues(pa.EPJs[r], pb.EPJs[r], "EPJs");
                ExpectSameVec(pa.Coord, pb.Coord, "Coord");
                EXPECT_EQ(Bits(pa.NPos), Bits(pb.NPos));
            }
        }
    }
}

// A copy of all that a SIF command may touch, made before it runs.
struct Before {
    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<LoadStepMap> map;
    std::unique_ptr<SifCompParams> params;
    std::int32_t state = 0;
    int failures = 0;
    const CrackGrowth* historyAt = nullptr;  // where the history lives: windows point there
};

Before CopyOf(const KELCore& core)
{
    Before out;
    if (core.CrackHistory()) out.history = std::make_unique<CrackGrowth>(*core.CrackHistory());
    if (core.StepMap()) out.map = std::make_unique<LoadStepMap>(*core.StepMap());
    if (core.StoredSifParams()) out.params = std::make_unique<SifCompParams>(*core.StoredSifParams());
    out.state = core.ModelState();
    out.failures = core.FailedComputations().Count();
    out.historyAt = core.CrackHistory();
    return out;
}

void ExpectAsBefore(const Before& before, const KELCore& core)
{
    ASSERT_EQ(before.history != nullptr, core.CrackHistory() != nullptr);
    if (before.history) {
        EXPECT_EQ(core.CrackHistory(), before.historyAt) << "the history was replaced, not put back";
        ExpectSameHistory(*before.history, *core.CrackHistory());
    }
    ASSERT_EQ(before.map != nullptr, core.StepMap() != nullptr);
    if (before.map) {
        EXPECT_EQ(StepsOf(*before.map), StepsOf(*core.StepMap()));
    }
    ASSERT_EQ(before.params != nullptr, core.StoredSifParams() != nullptr);
    if (before.params) {
        EXPECT_FALSE(*before.params != *core.StoredSifParams());
    }
    EXPECT_EQ(core.ModelState(), before.state);
    EXPECT_EQ(core.FailedComputations().Count(), before.failures);
}

// The SIF commands a user can cancel, each as the scripts and the GUI run it.
struct Command {
    const char* name;
    std::function<void(KELCore&)> run;
};

const Command kCommands[] = {
    {"M-integral", [](KELCore& c) { c.ComputeSif(Method(SifCompParams::M_INTEGRAL), true); }},
    {"displacement correlation", [](KELCore& c) { c.ComputeSif(Method(SifCompParams::DISP_CORR), false); }},
    {"J by rings", [](KELCore& c) { c.ComputeJRings(SifCompParams(), false); }},
    {"COD", [](KELCore& c) { c.ComputeCOD(0.1, true); }},
};

// The cores the commands are cancelled on: one that never computed, and one whose second crack
// step holds the factors of an earlier computation by another method.
std::unique_ptr<KELCore> FreshCore() { return PennyCore(); }
std::unique_ptr<KELCore> CoreWithEarlierSifs()
{
    auto core = PennyCore();
    core->ComputeSif(Method(SifCompParams::DISP_CORR), true);
    const CrackStep first = core->CrackHistory()->steps[-1];
    KelTest::GrowthOf(*core).crackGrowth->steps.Append(first);
    KelTest::GrowthOf(*core).crackGrowth->steps[0].fronts[0].points[0].Ext = 0.25;  // the two steps differ
    core->ComputeSif(Method(SifCompParams::DISP_CORR), true);
    EXPECT_EQ(core->CrackHistory()->steps.Count(), 2);
    return core;
}

}  // namespace cancel

// A full run asks the cancel poll once a front point and gives, to the last bit, what a run
// with no poll gives. A stop at the first, a middle or the last question ends the command with
// the cancel, and the core holds exactly what it held before: no half-filled crack step, the
// earlier step's factors, maps, parameters and state bits as they were.
TEST(FractureCommands, ACancelAtAnyPointLeavesTheCoreAsBefore)
{
    using namespace cancel;
    KelTest::InTempDir here("kel_fracture_commands");
    const std::function<std::unique_ptr<KELCore>()> priors[] = {FreshCore, CoreWithEarlierSifs};
    const char* priorNames[] = {"fresh core", "earlier SIFs"};
    for (const Command& command : kCommands) {
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(std::string(command.name) + " on the " + priorNames[p]);
            // The reference: no poll at all.
            auto plain = priors[p]();
            command.run(*plain);
            ASSERT_TRUE(plain->CrackHistory());
            const int points = plain->CrackHistory()->steps[-1].fronts[0].points.Count();
            ASSERT_GT(points, 8);
            // A poll that never stops: one question a point, the same numbers.
            auto polled = priors[p]();
            gAsked = 0;
            gStopAt = 0;
            {
                const KTools::CancelPollScope scope(&CountingPoll);
                command.run(*polled);
            }
            EXPECT_EQ(gAsked, points);
            ExpectSameHistory(*plain->CrackHistory(), *polled->CrackHistory());

            for (const int stopAt : {1, points / 2, points}) {
                SCOPED_TRACE("stop at question " + std::to_string(stopAt));
                auto core = priors[p]();
                const Before before = CopyOf(*core);
                gAsked = 0;
                gStopAt = stopAt;
                bool cancelled = false;
                {
                    const KTools::CancelPollScope scope(&CountingPoll);
                    try {
                        command.run(*core);
                    } catch (const KELCore::CancelException&) {
                        cancelled = true;
                    }
                }
                EXPECT_TRUE(cancelled);
                EXPECT_EQ(gAsked, stopAt) << "the stop ends the command at the question that asked for it";
                ExpectAsBefore(before, *core);
                // The core computes again as if nothing had happened.
                gStopAt = 0;
                command.run(*core);
                ExpectSameHistory(*plain->CrackHistory(), *core->CrackHistory());
            }
        }
    }
}

// The session record and the Python script keep a cancelled SIF, J or COD command as comment
// lines under the line that says so: the command's own lines as a run to its end writes them,
// each behind "# ", so that a playback neither runs it nor stops at it.
TEST(FractureCommands, ACancelledCommandIsRecordedAsCommentLinesAPlaybackLeavesOut)
{
    using namespace cancel;
    KelTest::InTempDir here("kel_fracture_commands_record");
    const std::string header = "# Cancelled: a playback leaves this command out\n";
    const auto commented = [](const std::string& text) {
        std::string out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) out += line.empty() ? "\n" : "# " + line + "\n";
        return out;
    };
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        std::string whole[2];
        std::string cancelledText[2];
        for (const bool cancel : {false, true}) {
            auto core = PennyCore();
            auto* record = new std::ostringstream;
            auto* script = new std::ostringstream;
            core->StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
            core->StartPythonScript(std::unique_ptr<std::ostream>(script));
            const std::size_t recordFrom = record->str().size();
            const std::size_t scriptFrom = script->str().size();
            gAsked = 0;
            gStopAt = cancel ? 2 : 0;
            bool cancelled = false;
            {
                const KTools::CancelPollScope scope(&CountingPoll);
                try {
                    command.run(*core);
                } catch (const KELCore::CancelException&) {
                    cancelled = true;
                }
            }
            EXPECT_EQ(cancelled, cancel);
            std::string* out = cancel ? cancelledText : whole;
            out[0] = record->str().substr(recordFrom);
            out[1] = script->str().substr(scriptFrom);
            core->StopSessionRecord();
        }
        for (int python = 0; python < 2; ++python) {
            SCOPED_TRACE(python ? "Python script" : "session record");
            ASSERT_EQ(whole[python].rfind(python ? "\nkel.Compute" : "\nCompute", 0), 0u) << whole[python];
            EXPECT_EQ(cancelledText[python], "\n" + header + commented(whole[python].substr(1)));
        }
    }
}

// ----- Factors that cannot be right -----

namespace {

// The message of the core error `run` raises, with its code; code 0 when it raises none.
std::pair<int, std::string> ErrorOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KCore::ExceptionBase& e) {
        return {e.code, e.Message().CStr()};
    }
    return {0, std::string()};
}

}  // namespace

// The block's one analysis step carries the 100 MPa tension on its top face. A field of KI = 0
// is what a solve gives whose loads never reached the crack: with the step loaded it is refused
// naming the step and the front, and nothing says the factors were computed; with the step's
// load taken off it is the right answer and stands. A tiny KI is a small crack's (or one
// parallel to the load), not round-off: it stands and is kept as the field gives it.
TEST(FractureCommands, ALoadedStepWhoseKIsZeroAlongTheWholeFrontIsRefused)
{
    KelTest::InTempDir here("kel_fracture_commands");
    struct Case {
        const char* name;
        double ki;
        bool loaded;
        int method;
        int code;
    };
    const Case cases[] = {
        {"zero field, loaded, M-integral", 0.0, true, SifCompParams::M_INTEGRAL, 220},
        {"zero field, loaded, displacement correlation", 0.0, true, SifCompParams::DISP_CORR, 220},
        {"zero field, unloaded", 0.0, false, SifCompParams::M_INTEGRAL, 0},
        {"field of 100, loaded", kKI, true, SifCompParams::M_INTEGRAL, 0},
        {"field of 1e-6, loaded", 1e-6, true, SifCompParams::DISP_CORR, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = PennyCore();
        KTools::FemModel& model = *KelTest::ModelsOf(*core).model;
        ASSERT_EQ(model.loadSteps.Count(), 2);
        if (!c.loaded) model.loadSteps[1].ClearBoundConds();
        KelTest::ModelsOf(*core).results = KelTest::ModeINearTipResults(model, c.ki, 1);
        const auto [code, message] = ErrorOf([&] { core->ComputeSif(Method(c.method), true); });
        EXPECT_EQ(code, c.code) << message;
        if (c.code != 0) {
            EXPECT_NE(message.find("load step 1: K is zero at every point of front 0"), std::string::npos) << message;
            EXPECT_NE(message.find("did not reach the crack"), std::string::npos) << message;
            EXPECT_EQ(core->ModelState() & KELCore::kStateSifParams, 0);
            continue;
        }
        const std::vector<double> ki = FrontKI(*core);
        ASSERT_GT(ki.size(), 8u);
        // Displacement correlation gives the field's KI back within 5 % (see above).
        if (c.method == SifCompParams::DISP_CORR) {
            for (const double k : ki) EXPECT_NEAR(k, c.ki, 0.05 * c.ki);
        }
    }
}

// Two loaded steps: the first with the field of KI = 100, the second with no displacement at
// all. The second is refused by name although the first is sound; the script road notes it and
// the run ends in ERROR_STATUS at Exit.
TEST(FractureCommands, AZeroStepBesideALoadedOneIsNamed)
{
    KelTest::InTempDir here("kel_fracture_commands");
    for (const bool raise : {true, false}) {
        SCOPED_TRACE(raise);
        auto core = PennyCore();
        KTools::FemModel& model = *KelTest::ModelsOf(*core).model;
        *model.AddLoadStep() = model.loadSteps[1];
        KTools::FemResults& results = *KelTest::ModelsOf(*core).results;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            results.AddVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                              KTools::Vec3D(), KTools::ResultsId{2, 1});
        if (raise) {
            const auto [code, message] = ErrorOf([&] { core->ComputeSif(Method(SifCompParams::M_INTEGRAL), true); });
            EXPECT_EQ(code, 220) << message;
            EXPECT_NE(message.find("load step 2: K is zero at every point of front 0"), std::string::npos) << message;
            continue;
        }
        KelTest::SettingsOf(*core).statusFileName = "run.status";
        KelTest::LogCapture log;
        core->ComputeSif(Method(SifCompParams::M_INTEGRAL), false);
        core->Exit();
        const std::string status = KelTest::ReadFile("run.status");
        EXPECT_EQ(status.rfind("ERROR_STATUS\n", 0), 0u) << status;
        EXPECT_NE(status.find("load step 2: K is zero at every point of front 0"), std::string::npos) << status;
    }
}

// Displacements the results give as not a number about one front node (within a template
// radius of it) leave the points of the layers there without K: refused naming the front and
// the point, by either method.
TEST(FractureCommands, AFrontPointLeftWithoutKIsRefusedNamingIt)
{
    KelTest::InTempDir here("kel_fracture_commands");
    for (const int method : {SifCompParams::M_INTEGRAL, SifCompParams::DISP_CORR}) {
        SCOPED_TRACE(method);
        auto core = PennyCore();
        const KTools::FemModel& model = *KelTest::ModelsOf(*core).model;
        List<List<int>> fronts;
        model.GetFrontNodeLists(fronts);
        ASSERT_GT(fronts.Count(), 0);
        ASSERT_GT(fronts[0].Count(), 4);
        const KTools::Vec3D centre = model.nodes.Lookup(fronts[0][2])->position;
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
            if ((it.Value().position - centre).Length() < 0.3 * kRadius)
                KelTest::ModelsOf(*core).results->AddVector(it.Key(), KTools::FemResults::kNodalGroup,
                                                            KTools::FemResults::kDisplacement,
                                                            KTools::Vec3D(nan, nan, nan), KTools::ResultsId{1, 1});
        const auto [code, message] = ErrorOf([&] { core->ComputeSif(Method(method), true); });
        EXPECT_EQ(code, 219) << message;
        EXPECT_NE(message.find(" of front 0"), std::string::npos) << message;
        EXPECT_NE(message.find("point "), std::string::npos) << message;
        EXPECT_NE(message.find("load step 1"), std::string::npos) << message;
    }
}
