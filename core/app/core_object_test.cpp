/*
 * Checks the core object through its public calls and, where a test must plant or inspect state
 * that those calls do not reach, through the KelTest accessors to its holders. Most tests build a
 * KELCore, put it into a known state, run one operation and compare the state word, the kept
 * records or a written file. Kept records are compared by address where the same object must
 * survive and by value where a copy is expected. The exception message table is process-wide, so
 * its test needs a core to have been constructed before it formats a message. Tests of recording
 * read their files back after the stream that wrote them has been closed or flushed.
 */
#include "core/app/kel_core.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KCore::KELCore;

// The expected values come from two stages of construction: the model reset runs first, then the
// constructor overwrites the edge extraction from the configuration variables and sets the growth
// outcome.
TEST(CoreObject, ANewCoreStartsEmptyWithItsConfiguredEdgeExtraction)
{
    // A const core is enough here, because the calls used below are const reads that leave the
    // core as construction made it.
    const KELCore core;
    EXPECT_EQ(core.ModelState(), 0);
    EXPECT_EQ(core.CurrentCrackStep(), -1);
    EXPECT_EQ(core.CurrentStepNumber(), 0);
    ASSERT_NE(core.CrackTractions(), nullptr);
    EXPECT_EQ(core.CrackTractions()->tractions.Count(), 0);
    EXPECT_EQ(core.CrackTractions()->next_id, 1);
    // The model reset alone would leave 151 here, as the next test shows. The constructor reads
    // the configured 150 after its reset, so swapping these two steps would turn this value into
    // 151.
    EXPECT_EQ(core.EdgeParams().kink_angle, 150.0);
    EXPECT_FALSE(core.EdgeParams().do_planar_seed);
    EXPECT_EQ(core.EdgeParams().planar_angle, 179.0);
    EXPECT_EQ(core.EdgeParams().planar_facets, 5);
    EXPECT_EQ(core.EdgeParams().retain_lines.Count(), 0);
    EXPECT_EQ(core.GrowthStatus(), KELCore::kGrowthNormal);
    EXPECT_EQ(core.GrowthStopReasons(), 0);
    EXPECT_EQ(core.LastIntegration().stopReason, 0);
    EXPECT_EQ(core.LastIntegration().totalCycles, 0);
    // The count is that of the variables the constructor registers, so adding or removing a
    // configuration variable means changing this number here and in the reset test.
    EXPECT_EQ(core.ConfigVariableTable().Count(), 30);
    // A new core already has analysis metadata. This matters to GetSifCompParams, which lets the
    // metadata decide the mid-side correction whenever metadata exists.
    ASSERT_NE(core.StaticMeta(), nullptr);
    // SavedViews gives a pointer to the base type, so the cast is what tells that the store is the
    // plain one the constructor installs and not merely that some store exists.
    EXPECT_NE(dynamic_cast<const KCore::BaseViewMngrWrapper*>(core.SavedViews()), nullptr);
    EXPECT_EQ(core.DatabaseVersion(), "9.0");
    EXPECT_TRUE(core.BuildNumber().IsEmpty());
    EXPECT_TRUE(core.BuildDate().IsEmpty());
    EXPECT_TRUE(core.WorkingDirectory().IsEmpty());
    EXPECT_FALSE(core.IsRecording());
    EXPECT_EQ(core.CurrentModel(), nullptr);
    EXPECT_EQ(core.CurrentResults(), nullptr);
    EXPECT_EQ(core.CurrentFlaw(), nullptr);
    EXPECT_EQ(core.CrackHistory(), nullptr);
    EXPECT_EQ(core.ModelType(), 0);
}

// What the model reset does to the members of the session and to those of one model.
TEST(CoreObject, TheResetKeepsTheSessionAndDropsTheModel)
{
    KELCore core;
    // The records planted from here to the integration record belong to the session and must
    // outlive the reset. Those planted after them belong to one model and must go.
    KelTest::ModelsOf(core).results = std::make_unique<KTools::FemResults>();
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    KelTest::AnalysisOf(core).sierraOptions = std::make_unique<SierraOutOptions>();
    // The addresses are taken as untyped pointers so that the checks after the reset ask for the
    // very same objects, not for new ones with equal contents.
    const void* results = core.CurrentResults();
    const void* variables = core.StoredGrowthVariables();
    const void* templates = core.StoredTemplates();
    const void* sierra = core.SierraOptions();
    core.SetBuildInfo("1234", "");
    KelTest::StringAttributesOf(core).Insert("input_model_type", "inp");
    // The outcome is set to critical because a new core starts at normal. With the starting value,
    // a reset that wrongly cleared the status would go unnoticed.
    KelTest::GrowthOf(core).growthStatus = KELCore::kGrowthCritical;
    KelTest::GrowthOf(core).growthStopReasons = KELCore::kStopKcrit;
    KelTest::GrowthOf(core).lastIntegration.totalCycles = 77;

    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::AnalysisOf(core).loadStepMap = std::make_unique<LoadStepMap>();
    KelTest::GrowthOf(core).growthPlan = std::make_unique<GrowthPlan>();
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>();
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // The two bits make the state word 0x2 | 0x4 = 0x6, so the zero expected after the reset is a
    // real change.
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches);
    KelTest::GrowthOf(core).currentStep = 3;
    core.NameModel("block");
    KelTest::FlawsOf(core).noCrackRegions.Append(2);
    KelTest::ModelsOf(core).nodeMap = std::make_unique<KTools::Dict<int, int>>();
    KelTest::ModelsOf(core).nodeMap->Insert(1, 101);
    KelTest::AnalysisOf(core).crackTractions->next_id = 4;
    // The three edge values differ both from the configured ones and from those a reset gives, so
    // a reset that left one alone would show.
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 120.0;
    KelTest::ModelsOf(core).edgeExtractParams.planar_angle = 170.0;
    KelTest::ModelsOf(core).edgeExtractParams.do_planar_seed = true;
    KelTest::AnalysisOf(core).analysisMeta->rsltFile = "old.rst";

    // This is the same call the constructor makes as its first step. What a new core has beyond
    // it, such as the growth outcome, is set by the constructor afterwards.
    core.ResetState();

    EXPECT_EQ(core.CurrentResults(), results);
    EXPECT_EQ(core.StoredGrowthVariables(), variables);
    EXPECT_EQ(core.StoredTemplates(), templates);
    EXPECT_EQ(core.SierraOptions(), sierra);
    EXPECT_EQ(core.BuildNumber(), "1234");
    EXPECT_NE(core.StringAttributes().Lookup("input_model_type"), nullptr);
    // Status and stop reasons are initialised in the constructor and not in the reset, so the
    // result of the last growth can still be read after the model is gone.
    EXPECT_EQ(core.GrowthStatus(), KELCore::kGrowthCritical);
    EXPECT_EQ(core.GrowthStopReasons(), KELCore::kStopKcrit);
    EXPECT_EQ(core.LastIntegration().totalCycles, 77);
    EXPECT_EQ(core.ConfigVariableTable().Count(), 30);

    EXPECT_EQ(core.CrackHistory(), nullptr);
    EXPECT_EQ(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.StepMap(), nullptr);
    EXPECT_EQ(core.StoredGrowthPlan(), nullptr);
    EXPECT_EQ(core.StoredSifParams(), nullptr);
    EXPECT_EQ(core.CurrentFlaw(), nullptr);
    EXPECT_EQ(core.CurrentModel(), nullptr);
    EXPECT_EQ(core.ModelState(), 0);
    EXPECT_EQ(core.CurrentCrackStep(), -1);
    EXPECT_TRUE(core.ModelName().IsEmpty());
    EXPECT_EQ(core.NoCrackRegions().Count(), 0);
    // The node map is emptied but not left null: the entry 1 to 101 is gone, while there is still
    // a map object to read.
    ASSERT_NE(core.SubmodelNodeMap(), nullptr);
    EXPECT_EQ(core.SubmodelNodeMap()->Count(), 0);
    // The counter was moved to 4 above. A reset starts the numbering of the tractions over
    // together with the empty list.
    EXPECT_EQ(core.CrackTractions()->next_id, 1);
    // A reset gives its own edge extraction, one degree above the configured kink angle.
    EXPECT_EQ(core.EdgeParams().kink_angle, 151.0);
    EXPECT_EQ(core.EdgeParams().planar_angle, 179.0);
    EXPECT_FALSE(core.EdgeParams().do_planar_seed);
    ASSERT_NE(core.StaticMeta(), nullptr);
    EXPECT_TRUE(core.StaticMeta()->rsltFile.IsEmpty());
}

// Each writable get, and each keep of a record, makes a default object on first use and keeps
// that same object afterwards.
TEST(CoreObject, AWritableGetMakesTheDefaultObjectOnceAndKeepsIt)
{
    KELCore core;
    // A case pairs a label for the failure message with a function that runs the creating call and
    // returns the address of the record the core then holds.
    struct Case {
        const char* member;
        std::function<const void*()> get;
    };
    // The cases run in this order on one core. The second one therefore receives the history that
    // the first has already made, which ties KeepCrackGrowth and CrackGrowthForChange to the same
    // member.
    const std::vector<Case> cases = {
        {"growth history",
         [&] {
             core.KeepCrackGrowth();
             return static_cast<const void*>(core.CrackHistory());
         }},
        {"growth history for change", [&] { return static_cast<const void*>(&core.CrackGrowthForChange()); }},
        {"growth parameters",
         [&] {
             core.KeepGrowthParams();
             return static_cast<const void*>(core.StoredGrowthParams());
         }},
        {"template parameters",
         [&] {
             core.KeepDefaultTemplates();
             return static_cast<const void*>(core.StoredTemplates());
         }},
        {"load-step map",
         [&] {
             core.KeepLoadStepMap();
             return static_cast<const void*>(core.StepMap());
         }},
    };
    for (const Case& c : cases) {
        // The first call has to create the record and the second, two lines down, has to find it.
        // A different address there would mean that the data kept in between had been replaced.
        const void* first = c.get();
        ASSERT_NE(first, nullptr) << c.member;
        EXPECT_EQ(c.get(), first) << c.member;
    }
    EXPECT_EQ(core.CrackHistory()->steps.Count(), 0);
    // The expected template values are read from a default object instead of being written as
    // numbers, so a change of the defaults does not break this check.
    const TemplateParams templates;
    EXPECT_EQ(core.StoredTemplates()->temp_type, templates.temp_type);
    EXPECT_EQ(core.StoredTemplates()->num_rings, templates.num_rings);
    EXPECT_EQ(core.StepMap()->NumLoadSteps(), 0);  // no model to build it from
}

// A read makes nothing: without a kept record it hands back a default one and the core still
// keeps none; with one it hands back what is kept.
TEST(CoreObject, AReadMakesNothingAndHandsBackTheKeptRecordOrADefault)
{
    KELCore core;
    // Local default records serve as the reference, because the reads return a shared static
    // default when the core keeps none.
    const GrowthVariables defaults;
    EXPECT_EQ(core.GetGrowthVariables().dist_step, defaults.dist_step);
    EXPECT_EQ(core.StoredGrowthVariables(), nullptr);
    EXPECT_EQ(core.GetFitDataList().Count(), 0);
    EXPECT_EQ(core.StoredFitData(), nullptr);
    // Unlike the other reads, this one computes its result on each call and returns it by value.
    // Without a stored record it starts from the defaults, and without initial strain files the
    // flag stays off.
    EXPECT_FALSE(core.GetSifCompParams().do_initial_strain);
    EXPECT_EQ(core.StoredSifParams(), nullptr);
    EXPECT_EQ(core.GetFrettingState().contact_pairs.Count(), 0);
    EXPECT_EQ(core.FrettingState(), nullptr);
    // SetSifCompParams raises this bit when it stores a record. A read must leave it down, or the
    // state word would claim parameters that are not kept.
    EXPECT_EQ(core.ModelState() & KELCore::kStateSifParams, 0);
    const TemplateParams templates;
    EXPECT_EQ(core.GetTemplateParams().num_rings, templates.num_rings);
    EXPECT_EQ(core.StoredTemplates(), nullptr);
    EXPECT_EQ(core.GetLoadStepMap().NumLoadSteps(), 0);
    EXPECT_EQ(core.StepMap(), nullptr);
    EXPECT_EQ(core.GetGrowthParams().growth_type, GrowthParams().growth_type);
    EXPECT_EQ(core.StoredGrowthParams(), nullptr);
    EXPECT_EQ(core.GetCrackGrowth().steps.Count(), 0);
    EXPECT_EQ(core.CrackHistory(), nullptr);

    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(core).growthVariables->dist_step = 0.125;
    // Equal addresses show that the read returns a reference to the kept record and not a copy, so
    // a later change of the record is visible through it.
    EXPECT_EQ(&core.GetGrowthVariables(), core.StoredGrowthVariables());
    EXPECT_EQ(core.GetGrowthVariables().dist_step, 0.125);
    KelTest::GrowthOf(core).frontFitData = std::make_unique<KTools::List<FitFrontParams::FitData>>();
    KelTest::GrowthOf(core).frontFitData->Append(FitFrontParams::FitData());
    EXPECT_EQ(&core.GetFitDataList(), core.StoredFitData());
    SifCompParams stored;
    stored.sif_method = SifCompParams::VCCT;
    core.SetSifCompParams(stored);
    // This is compared by value, since GetSifCompParams builds a new object on each call and has
    // no stable address to compare.
    EXPECT_EQ(core.GetSifCompParams().sif_method, SifCompParams::VCCT);
    TemplateParams nine;
    nine.num_rings = 9;
    core.SetTemplateDefaults(nine);
    EXPECT_EQ(&core.GetTemplateParams(), core.StoredTemplates());
    EXPECT_EQ(core.GetTemplateParams().num_rings, 9);
    core.KeepDefaultTemplates();  // a kept record stays as it is
    EXPECT_EQ(core.GetTemplateParams().num_rings, 9);
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    EXPECT_EQ(&core.GetGrowthParams(), core.StoredGrowthParams());
    core.KeepGrowthParams();
    EXPECT_EQ(core.GetGrowthParams().growth_type, GrowthParams::GrowthType::SUBCRITICAL);
    // The writable get creates the history, as none is kept at this point, and the appended step
    // then distinguishes it from the empty static default.
    core.CrackGrowthForChange().steps.Append(CrackStep());
    EXPECT_EQ(&core.GetCrackGrowth(), core.CrackHistory());
    core.KeepCrackGrowth();  // a kept history stays as it is
    EXPECT_EQ(core.GetCrackGrowth().steps.Count(), 1);
}

// The replacements give new default objects.
TEST(CoreObject, TheResetsGiveNewDefaultObjects)
{
    KELCore core;
    KelTest::GrowthOf(core).growthPlan = std::make_unique<GrowthPlan>();
    // Nine steps and one fit entry mark the old objects, so a reset that kept them would be seen
    // below. This is the difference from the Keep calls, which leave an existing record untouched.
    KelTest::GrowthOf(core).growthPlan->numSteps = 9;
    KelTest::GrowthOf(core).frontFitData = std::make_unique<KTools::List<FitFrontParams::FitData>>();
    KelTest::GrowthOf(core).frontFitData->Append(FitFrontParams::FitData());
    core.ResetGrowthPlan();
    core.ResetFitDataList();
    // The new plan is compared field by field with a default one, so the test does not depend on
    // what the default numbers are.
    const GrowthPlan plan;
    ASSERT_NE(core.StoredGrowthPlan(), nullptr);
    EXPECT_EQ(core.StoredGrowthPlan()->numSteps, plan.numSteps);
    EXPECT_EQ(core.StoredGrowthPlan()->checkFlags, plan.checkFlags);
    EXPECT_EQ(core.StoredGrowthPlan()->stepType, plan.stepType);
    ASSERT_NE(core.StoredFitData(), nullptr);
    EXPECT_EQ(core.StoredFitData()->Count(), 0);
}

// The load-step map comes from the current model: one entry per load step after the base step.
TEST(CoreObject, TheLoadStepMapIsBuiltFromTheModelAndRebuiltOnRequest)
{
    KELCore core;
    auto model = std::make_unique<KTools::FemModel>();
    while (model->loadSteps.Count() < 4) model->AddLoadStep();  // base step and load steps 1 to 3
    KelTest::ModelsOf(core).model = std::move(model);
    EXPECT_EQ(core.GetLoadStepMap().NumLoadSteps(), 0);  // a read builds nothing
    EXPECT_EQ(core.StepMap(), nullptr);
    // With no map kept, this call builds one from the model. The four steps of the model include
    // the base step, which leaves 4 - 1 = 3 load steps in the map.
    core.KeepLoadStepMap();
    const LoadStepMap& first = core.GetLoadStepMap();
    EXPECT_EQ(first.NumLoadSteps(), 3);
    EXPECT_EQ(&first, core.StepMap());
    // A second keep finds the map and does nothing, so references taken earlier, such as the one
    // above, stay valid. A rebuild replaces the object and would leave them dangling.
    core.KeepLoadStepMap();
    EXPECT_EQ(&core.GetLoadStepMap(), &first);

    // The model now has five steps with the base step, but the map is not linked to the model. It
    // still reports 3 until RebuildLoadStepMap makes a new one with 5 - 1 = 4.
    KelTest::ModelsOf(core).model->AddLoadStep();
    EXPECT_EQ(core.GetLoadStepMap().NumLoadSteps(), 3);  // kept until rebuilt
    EXPECT_EQ(core.RebuildLoadStepMap().NumLoadSteps(), 4);

    // The core has no growth history yet. The call rebuilds the map, creates the history on the
    // way and enters the map there for crack step 0.
    core.RebuildGrowthLoadStepMap();
    ASSERT_NE(core.CrackHistory(), nullptr);
    ASSERT_EQ(core.CrackHistory()->loadStepMaps.Count(), 1);
    EXPECT_EQ(core.CrackHistory()->loadStepMaps[0].first, 0);  // in force from crack step 0
    EXPECT_EQ(core.CrackHistory()->loadStepMaps[0].second.NumLoadSteps(), 4);
}

// The SIF computation parameters in force follow the model on every read; the stored ones stay
// as they were stored.
TEST(CoreObject, TheSifParametersFollowTheQuarterPointMarkAndTheInitialStrainFiles)
{
    // Each row describes what the core holds and what GetSifCompParams must then answer. The last
    // two fields default to false, so rows without pressure or contact terms can leave them out.
    struct Case {
        bool meta;
        bool notQuarterPoint;
        // A null name means that no strain record is stored at all, while an empty string means a
        // record with one of its two names missing. Initial strain needs both names, so either
        // case leaves it off.
        const char* coordFile;
        const char* strainFile;
        bool storedMidside;
        bool wantMidside;
        bool wantInitialStrain;
        bool pressure = false;
        bool contact = false;
    };
    // The order of the rules shows in the last row: pressure and contact first switch the mid-side
    // correction on, then the metadata, with notQuarterPoint false, switches it off again. The two
    // rows before it have no metadata, so there the correction stays on.
    const Case cases[] = {
        {true, true, nullptr, nullptr, false, true, false},
        {true, false, nullptr, nullptr, true, false, false},
        {false, false, nullptr, nullptr, true, true, false},  // no metadata: the stored value stays
        {true, false, "c.txt", "s.txt", false, false, true},
        {true, false, "c.txt", "", false, false, false},
        {true, false, "", "s.txt", false, false, false},
        // Pressure or contact terms switch the correction on; metadata still overrides it.
        {false, false, nullptr, nullptr, false, true, false, true, false},
        {false, false, nullptr, nullptr, false, true, false, false, true},
        {true, false, nullptr, nullptr, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        KELCore core;
        // A new core comes with metadata, so the rows without it have to remove it. Otherwise the
        // metadata would override the stored mid-side value that these rows are about.
        if (!c.meta) KelTest::AnalysisOf(core).analysisMeta.reset();
        else KelTest::AnalysisOf(core).analysisMeta->notQuarterPoint = c.notQuarterPoint;
        if (c.coordFile) {
            AnsysInitialStrainFiles strain;
            strain.coordFile = c.coordFile;
            strain.strainFile = c.strainFile;
            core.SetAnsysInitialStrain(strain);
        }
        KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
        KelTest::AnalysisOf(core).sifCompParams->do_midside_dc = c.storedMidside;
        KelTest::AnalysisOf(core).sifCompParams->do_press_terms = c.pressure;
        KelTest::AnalysisOf(core).sifCompParams->do_crack_face_contact = c.contact;
        // The call returns a new object, and binding it to a const reference keeps that object
        // alive to the end of the loop body.
        const SifCompParams& params = core.GetSifCompParams();
        EXPECT_EQ(params.do_midside_dc, c.wantMidside) << c.meta << c.notQuarterPoint;
        EXPECT_EQ(params.do_initial_strain, c.wantInitialStrain) << (c.coordFile ? c.coordFile : "-");
        // The adjustments are made on the returned copy. If they were written back, a value forced
        // by one model's metadata would stick after the metadata changed.
        EXPECT_EQ(core.StoredSifParams()->do_midside_dc, c.storedMidside) << "a read changes nothing";
        EXPECT_FALSE(core.StoredSifParams()->do_initial_strain) << "a read changes nothing";
    }
}

// Two rules are checked on one core: a stored record is independent of the caller's object, and
// dropping the results changes just the result bits and the changed bit of the state word.
TEST(CoreObject, ASetKeepsACopyAndDiscardingTheResultsClearsTheirBits)
{
    KELCore core;
    FlawGeometry flaw;
    flaw.symmetric = true;
    core.SetFlawGeometry(flaw);
    // The caller's object is changed after the store. The core must still report true, which it
    // would not if it had kept a reference.
    flaw.symmetric = false;
    ASSERT_NE(core.CurrentFlaw(), nullptr);
    EXPECT_TRUE(core.CurrentFlaw()->symmetric);

    core.SetFemResults(KTools::FemResults());
    ASSERT_NE(core.CurrentResults(), nullptr);
    KelTest::AnalysisOf(core).analysisMeta->rsltFile = "job.rst";
    // The word is written whole, since SetFemResults stores the results without touching the state
    // bits. All five result kinds are set, along with three bits that must survive, which gives
    // 0x5f6.
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches |
                                     KELCore::kStateDisplacements | KELCore::kStateTemperatures |
                                     KELCore::kStateCrackFacePressures | KELCore::kStateVoltages |
                                     KELCore::kStateContactPressures | KELCore::kStateSifParams);
    core.DiscardResults();
    EXPECT_EQ(core.CurrentResults(), nullptr);
    // From 0x5f6 the mask 0x1f0 is removed, leaving 0x406, and the changed bit makes it 0x407.
    EXPECT_EQ(core.ModelState(),
              KELCore::kStateChanged | KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateSifParams);
    // The metadata must not go on naming a results file whose contents the core has dropped.
    EXPECT_TRUE(core.StaticMeta()->rsltFile.IsEmpty());
}

// What a command changed before its run was cancelled goes back: the results (the same values),
// the metadata, the option records, the base name, the step number and the state word; what
// the kept core did not hold is gone again.
TEST(CoreObject, ACommandKeepPutsBackWhatTheCommandChanged)
{
    KELCore core;
    KTools::FemResults results;
    results.AddVector(7, 0, KTools::FemResults::kDisplacement, KTools::Vec3D(0.25, 0, 0), {1, -1});
    core.SetFemResults(results);
    KelTest::AnalysisOf(core).analysisMeta->rsltFile = "first.dtp";
    core.NameModel("first");
    core.SetCurrentStepNumber(3);
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    AbaqusOutOptions abaqus;
    abaqus.executable = "first";
    core.SetAbaqusOptions(abaqus);

    // The keep copies the records here, so it has to be made before the command changes anything.
    // Changes made afterwards do not reach the copies.
    KELCore::CommandKeep keep(core);
    core.DiscardResults();
    core.NameModel("second");
    core.SetCurrentStepNumber(0);
    abaqus.executable = "second";
    core.SetAbaqusOptions(abaqus);
    // The core held no record of this kind when the keep was made, so the keep holds null for it.
    // Putting null back is what removes the record again.
    core.SetNastranOptions(NastranOutOptions());
    KelTest::AnalysisOf(core).analysisMeta->rsltFile = "second.dtp";
    // The copies are moved into the core and the keep is emptied, so it can restore once; a
    // further call would return without doing anything.
    keep.PutBack(core);

    ASSERT_NE(core.CurrentResults(), nullptr);
    // The core now owns the copy and not the object it had before, so the test compares the
    // displacement itself and not the address of the results.
    EXPECT_EQ(core.CurrentResults()->GetVector(7, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, {1, -1}),
              KTools::Vec3D(0.25, 0, 0));
    EXPECT_EQ(std::string(core.StaticMeta()->rsltFile.CStr()), "first.dtp");
    EXPECT_EQ(std::string(core.ModelName().CStr()), "first");
    EXPECT_EQ(core.CurrentStepNumber(), 3);
    // The word went from 0x12 to 0x3 when the results were discarded: the displacement bit fell
    // and the changed bit rose. The restore writes the whole word back, so the changed bit
    // disappears as well.
    EXPECT_EQ(core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    ASSERT_NE(core.AbaqusOptions(), nullptr);
    EXPECT_EQ(std::string(core.AbaqusOptions()->executable.CStr()), "first");
    EXPECT_EQ(core.NastranOptions(), nullptr);
}

// The bits as the GUI and the database file read them.
TEST(CoreObject, TheStateAndStopReasonBitsHaveTheirFixedValues)
{
    // The result mask 0x1f0 is the sum of the five result kinds from 0x10 to 0x100, so a new
    // result kind would need a place in both. A changed value would make words already stored in a
    // database mean something else.
    const std::pair<int, int> bits[] = {
        {KELCore::kStateChanged, 0x1},         {KELCore::kStateMeshLoaded, 0x2},
        {KELCore::kStateFlawPatches, 0x4},     {KELCore::kStateFlawFronts, 0x8},
        {KELCore::kStateDisplacements, 0x10},  {KELCore::kStateTemperatures, 0x20},
        {KELCore::kStateCrackFacePressures, 0x40}, {KELCore::kStateVoltages, 0x80},
        {KELCore::kStateContactPressures, 0x100}, {KELCore::kStateOrigFromFdb, 0x200},
        {KELCore::kStateSifParams, 0x400},     {KELCore::kStateGrowthParams, 0x800},
        {KELCore::kGrowthStepMeshed, 0x1000},  {KELCore::kRetainLastFront, 0x400000},
        {KELCore::kAutoCutSurfNotRetained, 0x800000}, {KELCore::kStateGrowthAnalysis, 0x1000000},
        {KELCore::kStateResultBits, 0x1f0},
        {KELCore::kStopKcrit, 0x4},            {KELCore::kStopThresh, 0x10},
        {KELCore::kStopMaxSteps, 0x40},        {KELCore::kStopMaxCycles, 0x80},
        {KELCore::kStopMaxTime, 0x100},        {KELCore::kStopMaxDepth, 0x200},
        {KELCore::kStopHcfThresh, 0x400},
    };
    for (const auto& [bit, value] : bits) EXPECT_EQ(bit, value);
}

// The status is derived from groups of bits in the stop reason: the bits of 0xc mean critical,
// those of 0x30 threshold, and the rest leave the growth normal.
TEST(CoreObject, AnIntegrationSetsTheGrowthStatusFromItsStopReason)
{
    // The critical bits are tested first, so 0x14, which has 0x4 and 0x10 set, is critical and not
    // threshold. With 0x3 or 0x40 neither group matches and the status is normal.
    const std::pair<int, int> cases[] = {
        {0x0, KELCore::kGrowthNormal},    {0x1, KELCore::kGrowthNormal},   {0x4, KELCore::kGrowthCritical},
        {0x8, KELCore::kGrowthCritical},  {0x10, KELCore::kGrowthThreshold}, {0x20, KELCore::kGrowthThreshold},
        {0x14, KELCore::kGrowthCritical}, {0x40, KELCore::kGrowthNormal},  {0x3, KELCore::kGrowthNormal},
    };
    for (const auto& [stopReason, status] : cases) {
        KELCore core;
        // Starting from a status that no row expects makes sure that even the normal result was
        // written by the call and not simply left over.
        KelTest::GrowthOf(core).growthStatus = KELCore::kGrowthFrontFailed;
        KELCore::IntegrationResults record;
        record.stopReason = stopReason;
        record.stepCycles = 5;
        record.totalCycles = 12;
        record.totalPasses = 3;
        core.StoreIntegrationResults(record);
        EXPECT_EQ(core.GrowthStatus(), status) << "stop reason " << stopReason;
        EXPECT_EQ(core.LastIntegration().stopReason, stopReason);
        EXPECT_EQ(core.LastIntegration().totalCycles, 12);
        EXPECT_EQ(core.LastIntegration().totalPasses, 3);
    }
}

// The core's message templates, code by code.
const char* const kMessageTable = R"TABLE(
| 101 | "Cannot open file (%s)" |
| 102 | "Cannot execute program file (%s)" |
| 103 | "Cannot set directory path (%s)" |
| 104 | "Unrecognized file type (%s)" |
| 105 | "Unrecognized analysis flag (%s)" |
| 106 | "Unrecognized connection type (%s)" |
| 107 | "Unrecognized constraint type (%s)" |
| 108 | "Unrecognized contact type (%s)" |
| 109 | "Unrecognized element series type (%s)" |
| 110 | "Unrecognized fretting nucleation model (%s)" |
| 111 | "Unrecognized fretting nucleation averaging (%s)" |
| 112 | "Unrecognized subvolume extraction shape (%s)" |
| 113 | "Invalid fretting results (%s)" |
| 114 | "Unrecognized crack-front element type (%s)" |
| 115 | "Unrecognized include file flag (%s)" |
| 116 | "Unrecognized state mapping flags (%s)" |
| 117 | "Unrecognized volume meshing option (%s)" |
| 118 | "Unrecognized crack type (%s)" |
| 119 | "Unrecognized flaw type (%s)" |
| 120 | "Unrecognized void type (%s)" |
| 121 | "Unrecognized COD computation flag (%s)" |
| 122 | "Unrecognized SIF extraction techique (%s)" |
| 123 | "Unrecognized SIF computation flag (%s)" |
| 124 | "Unrecognized SIF history computation flag (%s)" |
| 125 | "Unrecognized smoothing option type (%s)" |
| 126 | "Unrecognized solver type (%s)" |
| 127 | "Unrecognized step information option (%s)" |
| 128 | "Unrecognized Submodeler option (%s)" |
| 129 | "Unrecognized symmetric surface type (%s)" |
| 130 | "Unrecognized BC transfer flag (%s)" |
| 131 | "Unrecognized User Extension flag (%s)" |
| 132 | "Unrecognized write COD flag (%s)" |
| 133 | "Unrecognized write fatigue data flag (%s)" |
| 134 | "Unrecognized write sif flag (%s)" |
| 135 | "Unrecognized write sif history flag (%s)" |
| 136 | "Unrecognized length units type (%s)" |
| 137 | "Unrecognized stress units type (%s)" |
| 138 | "Unrecognized temperature units type (%s)" |
| 139 | "Unrecognized ZIDODI units type (%s)" |
| 140 | "Error reading file (%s)" |
| 141 | "Unsupported model type (%s)" |
| 142 | "Unsupported results type (%s)" |
| 143 | "Error filtering file (%s)" |
| 144 | "No mesh data available for operation (%s)" |
| 145 | "No displacement data available for operation" |
| 146 | "No crack-face traction data available" |
| 147 | "Problem with input FE mesh data" |
| 148 | ".fdb file format error (%s)" |
| 149 | ".fdb file version error (%s)" |
| 150 | ".fdb file empty or invalid (%s)" |
| 151 | "Cannot compute SIF's because there is no mesh data" |
| 152 | "Cannot compute SIF's because there are no displacements" |
| 153 | "M-Integral and VCCT cannot be computed because there is no template around the crack front" |
| 154 | "Cannot compute SIF's because there is no crack front" |
| 155 | "M-Integral cannot be computed as there are an odd number of elements around the crack front" |
| 156 | "M-Integral cannot be computed as there are no materials defined" |
| 157 | "M-Integral cannot be computed as there are no temperatures defined for the template nodes" |
| 158 | "Error computing stress intensity factor" |
| 159 | "No SUBMODEL_NODE_MAP in fdb file" |
| 160 | "Cannot compute M-Integral and VCCT SIF's with tet-element template" |
| 161 | "Cannot compute VCCT SIF's with brick-element template" |
| 162 | "Cannot compute energy release rate because there is no mesh data" |
| 163 | "Cannot compute energy release rate because there are no voltages" |
| 164 | "Error computing J-integral" |
| 165 | "An error occurred while inserting or growing a flaw" |
| 166 | "Cannot insert a flaw into a retained mesh" |
| 167 | "Invalid flaw description" |
| 168 | "An error occurred during surface meshing" |
| 169 | "An error occurred during volume meshing" |
| 170 | "Maximum number of allowed elements exceeded" |
| 171 | "Maximum number of volume meshing restarts exceeded" |
| 172 | "Error adding pyramid element; try reducing Volume Octree Refinement Factor" |
| 173 | "ANSYS/ABAQUS meshing not supported for finite volume flaws" |
| 174 | "An error occurred while inserting the Volume Mesh" |
| 175 | "Wrong number of parameters for this flaw type" |
| 176 | "Invalid flaw type" |
| 177 | "Invalid or incomplete rotation data" |
| 178 | "Error computing the crack propagation data" |
| 179 | "Error reading the crack propagation data" |
| 180 | "Error fitting curve to crack front points" |
| 181 | "No crack growth occurred" |
| 182 | "Crack growth model error occurred." |
| 183 | "Crack extension cannot be computed because K >= Kc" |
| 184 | "An error occurred when evaluating a user defined python extension or angle" |
| 185 | "An error occurred conforming the template to a surface; try a smaller template radius" |
| 186 | "The flaw does not appear to be inside or intersect the input mesh" |
| 187 | "The specified file flaw was not created as a symmetry flaw" |
| 188 | "Cracks must have a template with a radius > 0" |
| 189 | "No previous model available for state mapping" |
| 190 | "No previous results available for state mapping" |
| 191 | "An error occurred during state mapping" |
| 192 | "No SIF data available for writing" |
| 193 | "No COD data available for writing" |
| 194 | "No elastic plastic J data available for writing" |
| 195 | "No SIF history path data available for writing" |
| 196 | "No electrostatic energy release data available for writing" |
| 197 | "Bad crack face traction item index" |
| 198 | "Bad contact type for this analysis code (%s)" |
| 199 | "No fatigue life data available for writing" |
| 200 | "No interactive GUI available" |
| 201 | "Error running ANSYS" |
| 202 | "Error running ABAQUS" |
| 203 | "Error running NASTRAN" |
| 205 | "No temperature data available for crack extension" |
| 206 | "No temperature dependence data available in load schedule" |
| 207 | "No yield stress data available for crack extension" |
| 208 | "Not all data available for crack extension" |
| 209 | "User extension python error" |
)TABLE";

// One row of the table above: the code and its message template, with the placeholder for the
// detail still in it.
struct CodeTemplate {
    int code;
    std::string text;
};

// Turns the table text into rows. Each line has to hold a code after its leading bar and a quoted
// template; a line without a number there would make std::stoi throw.
std::vector<CodeTemplate> ParsedMessageTable()
{
    std::vector<CodeTemplate> rows;
    std::istringstream in(kMessageTable);
    std::string line;
    while (std::getline(in, line)) {
        // The raw string begins with a line break, so the first line read is empty and has to be
        // passed over before a code is looked for.
        if (line.empty()) continue;
        const auto open = line.find('"');
        // The template is what lies between the first and the last quote of the line, so
        // punctuation inside a message, such as brackets or apostrophes, does not cut it short.
        const auto close = line.rfind('"');
        // Dropping the leading bar leaves text such as \" 101 | ...\". std::stoi skips the blank
        // and stops at the first character that is not a digit.
        rows.push_back({std::stoi(line.substr(1)), line.substr(open + 1, close - open - 1)});
    }
    return rows;
}

// Builds the expected message independently of the formatter under test. A template without a
// placeholder comes back unchanged, which means the detail is expected to be left out of such
// messages.
std::string Filled(std::string text, const std::string& detail)
{
    // The search resumes behind the inserted detail, so a detail that itself contains a
    // placeholder is not filled again. For code 101 and \"a.txt\" the placeholder is at 18 and the
    // search goes on at 18 + 5 = 23.
    for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + detail.size()))
        text.replace(at, 2, detail);
    return text;
}

TEST(CoreObject, EveryCoreCodeHasItsMessageOnceACoreIsMade)
{
    // The core is not used by name below. Constructing it fills the process-wide message table
    // that the checks read.
    const KELCore core;
    const std::vector<CodeTemplate> rows = ParsedMessageTable();
    // The codes run from 101 to 209, which is 109 numbers, and 204 is not among them, so 108 rows
    // remain. The count also guards against a table that parsed to nothing and would pass the loop
    // untested.
    ASSERT_EQ(rows.size(), 108u);
    KTools::String text;
    for (const CodeTemplate& row : rows)
        EXPECT_EQ(std::string(::GetExceptionMessages().Format(text, row.code, "x").CStr()), Filled(row.text, "x"))
            << "code " << row.code;
    EXPECT_EQ(std::string(::GetExceptionMessages().Format(text, 101, "a.txt").CStr()), "Cannot open file (a.txt)");
    // A code without an entry still gives a readable text with the code and the detail in it,
    // instead of an error or an empty string.
    EXPECT_EQ(std::string(::GetExceptionMessages().Format(text, 999, "x").CStr()),
              "Unknown exception code (999) with detail (x)");
    // 204 lies inside the range of known codes but has no entry, so it must take the same path as
    // 999.
    EXPECT_EQ(std::string(::GetExceptionMessages().Format(text, 204, "x").CStr()),
              "Unknown exception code (204) with detail (x)");
}

// OpenInputFile either leaves the stream open for reading or throws BadFilename with the system's
// reason, so a caller need not test the stream after it returns.
TEST(CoreObject, OpenInputFileOpensAFileAndRefusesWhatItCannotRead)
{
    const std::string dir = KelTest::TempDir("core_object_open");
    KelTest::WriteFile(dir + "/mesh.inp", "*NODE\n");
    std::ifstream in;
    KCore::OpenInputFile(in, (dir + "/mesh.inp").c_str());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "*NODE");

    // (name, the system's reason the refusal gives)
    const std::vector<std::pair<std::string, std::string>> refused = {
        {dir + "/absent.inp", "No such file or directory"}, {dir, "Is a directory"},
        {std::string(), "No such file or directory"}};
    // The reason comes from stat when the name is not a usable file. A missing path and an empty
    // name both fail with ENOENT, while a directory passes stat and is reported as EISDIR.
    for (const auto& [name, reason] : refused) {
        // Each name gets a stream of its own, so no open state or error flag carries over from the
        // name before.
        std::ifstream other;
        try {
            KCore::OpenInputFile(other, name.c_str());
            // This point is reached just when no exception was thrown. Without it, a call that
            // accepted a bad name would pass silently.
            ADD_FAILURE() << "opened " << name;
        } catch (const KCore::BadFilename& e) {
            // The fields are read from a copy because an exception may be copied on its way to a
            // handler, and code, name and reason must all survive that.
            const KCore::BadFilename copy = e;
            EXPECT_EQ(copy.code, 101);
            // The name and the reason are held apart: the message field is the bare file name that
            // fills the template of code 101, not the finished sentence.
            EXPECT_EQ(std::string(copy.message.CStr()), name);
            EXPECT_EQ(std::string(copy.reason.CStr()), reason) << name;
        }
    }
}

// A core destroyed while it records leaves its session record whole: every command recorded is
// in the file once the core is gone.
TEST(CoreObject, ADeletedRecordingCoreLeavesItsRecordComplete)
{
    const std::string path = KelTest::TempDir("core_object_record") + "/session.kcl";
    auto core = std::make_unique<KELCore>();
    // The core takes ownership of the stream, so the test keeps no handle with which it could
    // flush or close the file itself.
    core->StartSessionRecord(std::make_unique<std::ofstream>(path, std::ios::binary), path.c_str());
    // The recorder is driven directly, which puts exact commands and arguments into the record
    // without a model to run them on.
    KelTest::SettingsOf(*core).recorder.BeginCommand("CloseModel");
    KelTest::SettingsOf(*core).recorder.EndCommand();
    KelTest::SettingsOf(*core).recorder.BeginCommand("ComputeCOD");
    KelTest::SettingsOf(*core).recorder.AddArg("distance", 0.01);
    KelTest::SettingsOf(*core).recorder.AddArg("at_nodes", false);
    KelTest::SettingsOf(*core).recorder.EndCommand();
    // Destroying the core has to close the stream it owns. The file is read after this, because
    // text may sit in the stream's buffer until then.
    core.reset();
    // Each command is preceded by an empty line. One without arguments ends in a plain pair of
    // brackets, while arguments stand on lines of their own, indented by four blanks and separated
    // by commas, with the bracket closing after the last.
    EXPECT_EQ(KelTest::ReadFile(path), "\nCloseModel()\n\nComputeCOD(\n    distance=0.01,\n    at_nodes=false)\n");
}

// A view store that tells when it is destroyed.
struct CountedViews : KCore::KELCoreViewMngrWrapper {
    // The store holds a reference to the caller's counter, so the counter has to outlive the store
    // and with it the core that owns the store.
    explicit CountedViews(int& destroyed) : destroyed_(destroyed) {}
    ~CountedViews() override { ++destroyed_; }
    void ReadViews(KTools::FileIterator&) override {}
    void WriteViews(std::ostream& out) override { out << "views\n"; }
    int& destroyed_;
};

// Follows the ownership of a view store through its three ends: replaced by another, kept when a
// null is offered, and destroyed with the core.
TEST(CoreObject, TheCoreOwnsTheViewStoreThatReplacesItsOwn)
{
    // The counters stand outside the inner block because the second store is destroyed when the
    // core leaves that block and still writes to its counter then.
    int firstGone = 0;
    int secondGone = 0;
    {
        KELCore core;
        core.SetViewMngrWrapper(std::make_unique<CountedViews>(firstGone));
        core.SetViewMngrWrapper(std::make_unique<CountedViews>(secondGone));
        // Installing the second store destroyed the first at once, while the second, now owned by
        // the core, is untouched.
        EXPECT_EQ(firstGone, 1);
        EXPECT_EQ(secondGone, 0);
        core.SetViewMngrWrapper(nullptr);  // refused: the database writer needs a store
        std::ostringstream out;
        // Writing through the core's own member proves that the store is still there and usable
        // after the null was offered, not just that its counter stayed at zero.
        KelTest::SettingsOf(core).viewManager->WriteViews(out);
        EXPECT_EQ(out.str(), "views\n");
    }
    EXPECT_EQ(secondGone, 1);
}

// A test double of the GUI reaches every built command through the core's operations.
struct CoreDouble : KELCore {
    // The overrides append their names here in the order they are called, so one comparison at the
    // end covers both which operations arrived and in what sequence.
    std::vector<std::string> calls;
    void MapState(const KTools::List<MapFlags>&, int) override { calls.push_back("MapState"); }
    void MapStateGlobal() override { calls.push_back("MapStateGlobal"); }
    void OpenFdbModel(const KTools::String&, const KTools::String&, const KTools::List<KTools::FileName>&,
                      const KTools::String&, const KTools::String&, const KTools::String&) override
    {
        calls.push_back("OpenFdbModel");
    }
    void SaveFdbModel(const KTools::String&, const KTools::String&, const KTools::String&, const KTools::String&, int,
                      const KTools::List<AnalysisFlags>&) override
    {
        calls.push_back("SaveFdbModel");
    }
    void SetLoadSchedule(const KTools::String&) override { calls.push_back("SetLoadSchedule"); }
    void GetTemplateFrontData(const KTools::FemModel&, KTools::List<TemplateNodes::FrontData>&) override
    {
        calls.push_back("GetTemplateFrontData");
    }
    void EmptyOperation54() override { calls.push_back("54"); }
    void EmptyOperation59() override { calls.push_back("59"); }
};

TEST(CoreObject, TheCommandOperationsAreVirtualAndTheEmptySlotsDoNothing)
{
    CoreDouble derived;
    // The calls go through a reference to the base type. An operation that was not virtual would
    // run the core's own code and leave a gap in the recorded list.
    KELCore& core = derived;
    KTools::List<TemplateNodes::FrontData> fronts;
    core.MapState({}, 0);
    core.MapStateGlobal();
    core.OpenFdbModel("a.fdb", "", {}, "a.inp", "", "");
    core.SaveFdbModel("a.fdb", "a.inp", "", "", 4, {});
    core.SetLoadSchedule("m.txt");
    core.GetTemplateFrontData(KTools::FemModel(), fronts);
    core.EmptyOperation54();
    core.EmptyOperation59();
    // The complete list is compared, so a missing, repeated or reordered call fails as well as a
    // wrong one.
    EXPECT_EQ(derived.calls, (std::vector<std::string>{"MapState", "MapStateGlobal", "OpenFdbModel", "SaveFdbModel", "SetLoadSchedule",
                                                       "GetTemplateFrontData", "54", "59"}));

    // A core without overrides shows what the empty operations do by themselves. The state word is
    // given a value other than zero first, so that clearing it would be noticed.
    KELCore plain;
    KelTest::SetModelState(plain, KELCore::kStateMeshLoaded);
    plain.EmptyOperation54();
    plain.EmptyOperation59();
    EXPECT_EQ(plain.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_EQ(plain.CurrentCrackStep(), -1);
}

}  // namespace

// A failed growth step drops the fracture results of the last crack step only: its points keep
// their coordinates, the earlier step keeps its SIFs.
TEST(CoreObject, ClearingTheLastStepResultsLeavesEarlierStepsAndGeometry)
{
    // The steps below go from no history, through a step without fronts, to two full steps, so
    // both early exits of the call are passed before there is anything to clear.
    KCore::KELCore core;
    core.ClearLastStepResults();  // no history: nothing to do
    // Clearing must not create a history as a side effect, unlike the writable get on the next
    // line.
    EXPECT_EQ(core.CrackHistory(), nullptr);
    core.CrackGrowthForChange().steps.Append(CrackStep());
    core.ClearLastStepResults();  // a step without fronts
    for (int s = 0; s < 2; ++s) {
        // Step 0 was appended above, so another is added in the second round alone. The history
        // ends with two steps, and the last of them is the one to be cleared.
        if (s == 1) KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
        CrackStep& step = KelTest::GrowthOf(core).crackGrowth->steps[s];
        step.fronts.Clear();
        for (int f = 0; f < 2; ++f) {
            CrackFront front;
            FrontPoint point;
            // The mask bit states that the point carries SIFs and the list holds them. Both are
            // set, because clearing has to undo both.
            point.mask = FrontPoint::kKs;
            point.Ks.Append(KTools::Vec3D(1.0, 2.0, 3.0));
            // The coordinate encodes the position, with the front in x and the step in y, so that
            // a point mixed up with one of another front would be recognised.
            point.Coord = KTools::Vec3D(f, s, 0.5);
            front.points.Append(point);
            // The same point goes in twice, which gives each front two points and makes the
            // clearing loop run past the first.
            front.points.Append(point);
            step.fronts.Append(front);
        }
    }
    core.ClearLastStepResults();
    const CrackStep& first = core.CrackHistory()->steps[0];
    const CrackStep& last = core.CrackHistory()->steps[1];
    for (int f = 0; f < 2; ++f)
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(first.fronts[f].points[p].mask & FrontPoint::kKs, FrontPoint::kKs);
            EXPECT_EQ(first.fronts[f].points[p].Ks.Count(), 1);
            // A cleared mask with values left in the list, or the reverse, would make a point
            // contradict itself, so both are checked.
            EXPECT_EQ(last.fronts[f].points[p].mask & FrontPoint::kKs, 0);
            EXPECT_EQ(last.fronts[f].points[p].Ks.Count(), 0);
            EXPECT_EQ(last.fronts[f].points[p].Coord.x, static_cast<double>(f));
        }
    // The fitting parameters are replaced by defaults on request.
    EXPECT_EQ(core.FrontFitParams(), nullptr);
    core.ResetFitFrontParams();
    EXPECT_NE(core.FrontFitParams(), nullptr);
}

namespace {

// What the front ends' state operations leave in the state word: each changes its own bits.
TEST(CoreObject, TheFrontEndStateOperationsChangeOnlyTheirBits)
{
    const std::int32_t kAll = 0x1c01fff;  // every bit the word carries, growth-run bit included
    // A case gives the state word before, the operation and the whole word expected after.
    // Comparing the whole word also catches bits that the operation should have left alone.
    struct Case {
        const char* what;
        std::int32_t before;
        std::function<void(KELCore&)> run;
        std::int32_t after;
    };
    // In the step restored with results, the saved word 0x1000fe0 is masked to the kinds 0x1e0.
    // With the displacement bit and the 0x3 already there this makes 0x1f3, and clearing the
    // changed bit leaves 0x1f2. Without results the saved word is ignored: 0x1003 just loses its
    // changed bit.
    const Case cases[] = {
        {"growth-run mark cleared", kAll, [](KELCore& c) { c.ClearGrowthRunMark(); }, 0x0c01fff},
        {"growth-run mark cleared, none set", 0x2, [](KELCore& c) { c.ClearGrowthRunMark(); }, 0x2},
        {"failed growth run", 0x2, [](KELCore& c) { c.MarkGrowthRunFailed(); }, 0x1000003},
        {"meshed step bit cleared", kAll, [](KELCore& c) { c.ClearGrowthStepMeshed(); }, 0x1c00fff},
        // Displacements back, the other kinds of the saved word back, the unsaved bit off; the
        // saved word's other bits are not taken over.
        {"failed step with results", 0x3,
         [](KELCore& c) { c.RestoreStateAfterFailedGrowthStep(true, 0x1000fe0); }, 0x1f2},
        {"failed step with results, none saved", 0x1003,
         [](KELCore& c) { c.RestoreStateAfterFailedGrowthStep(true, 0); }, 0x1012},
        {"failed step without results", 0x1003,
         [](KELCore& c) { c.RestoreStateAfterFailedGrowthStep(false, 0x1f0); }, 0x1002},
        {"SIF parameters set", 0x3, [](KELCore& c) { c.SetSifCompParams(SifCompParams()); }, 0x403},
    };
    for (const Case& c : cases) {
        // A new core for each case keeps the bits and records left by one operation out of the
        // next.
        KELCore core;
        KelTest::SetModelState(core, c.before);
        c.run(core);
        EXPECT_EQ(core.ModelState(), c.after) << c.what;
    }
}

TEST(CoreObject, SettingTheSifParametersKeepsACopy)
{
    KELCore core;
    SifCompParams params;
    params.ref_temp = 21.5;
    core.SetSifCompParams(params);
    // The caller's value is overwritten after the store, so 21.5 can come just from a copy the
    // core made.
    params.ref_temp = 0.0;
    ASSERT_NE(core.StoredSifParams(), nullptr);
    EXPECT_EQ(core.StoredSifParams()->ref_temp, 21.5);
}

// A session record holds the commands run while it was the core's record, from its start to
// the start of the next record or its stop; the front ends' own operations write nothing.
TEST(CoreObject, ASessionRecordHoldsTheCommandsRunWhileItWasOpen)
{
    // Two record files are used so that commands can be traced to the record that was open when
    // they ran.
    const std::string dir = KelTest::TempDir("core_object_session");
    const std::string first = dir + "/first.kcl";
    const std::string second = dir + "/second.kcl";
    KELCore core;
    core.CloseModel();  // before any record: recorded nowhere

    core.StartSessionRecord(std::make_unique<std::ofstream>(first, std::ios::binary), first.c_str());
    EXPECT_TRUE(core.IsRecording());
    EXPECT_EQ(core.SessionLogName(), KTools::String(first.c_str()));
    core.CloseModel();
    // These four operations change the core while the record is open. The exact comparison of the
    // first file below fails if one of them writes a line.
    core.NameModel("plate.fdb");
    core.SetCurrentStepNumber(4);
    core.ReloadMeshingParameters();
    core.ClearGrowthRunMark();
    EXPECT_EQ(core.ModelName(), KTools::String("plate.fdb"));
    EXPECT_EQ(core.CurrentStepNumber(), 4);

    // The next record closes the first one.
    core.StartSessionRecord(std::make_unique<std::ofstream>(second, std::ios::binary), second.c_str());
    // Starting the second record deleted the first stream, which flushed and closed it, so the
    // file can be read while the core still lives.
    EXPECT_EQ(KelTest::ReadFile(first), "\nCloseModel()\n");
    EXPECT_EQ(core.SessionLogName(), KTools::String(second.c_str()));
    core.CloseModel();

    // No stream: refused, the open record kept.
    EXPECT_THROW(core.StartSessionRecord(nullptr, "lost.kcl"), std::invalid_argument);
    // The null stream is refused before the open one is deleted, so the failed call leaves the
    // stream, the flag and the log name as they were.
    EXPECT_TRUE(core.IsRecording());
    EXPECT_EQ(core.SessionLogName(), KTools::String(second.c_str()));

    core.StopSessionRecord();
    EXPECT_FALSE(core.IsRecording());
    EXPECT_TRUE(core.SessionLogName().IsEmpty());
    // The pointer must be null after the stop, because the next start or stop deletes whatever it
    // holds, and a stale pointer would be deleted twice.
    EXPECT_EQ(core.CommandRecorder().commandStream, nullptr);
    core.CloseModel();  // after the stop: recorded nowhere
    core.StopSessionRecord();  // nothing open: no error
    // The second file holds one command although CloseModel ran again after the stop. The first
    // file is read again to show that nothing was added to it later.
    EXPECT_EQ(KelTest::ReadFile(second), "\nCloseModel()\n");
    EXPECT_EQ(KelTest::ReadFile(first), "\nCloseModel()\n");
    // The second record's CloseModel reset the model's name and step number.
    EXPECT_TRUE(core.ModelName().IsEmpty());
    EXPECT_EQ(core.CurrentStepNumber(), 0);
}

// The Python script and the session record are separate streams with separate lifetimes, so a
// command goes to whichever of them is open when it runs.
TEST(CoreObject, APythonScriptGetsItsHeaderTheCommandsAndItsEnd)
{
    const std::string dir = KelTest::TempDir("core_object_python");
    const std::string record = dir + "/session.kcl";
    const std::string script = dir + "/session.py";
    KELCore core;
    EXPECT_THROW(core.StartPythonScript(nullptr), std::invalid_argument);
    core.StopPythonScript();  // none open: nothing happens
    core.StartSessionRecord(std::make_unique<std::ofstream>(record, std::ios::binary), record.c_str());
    // The header is written and flushed by the start itself, before a command has run, so the
    // record opened just above contains none of it.
    core.StartPythonScript(std::make_unique<std::ofstream>(script, std::ios::binary));
    core.CloseModel();
    // The stop writes the script's ending before it deletes the stream, so the file is complete
    // and can be read from here on.
    core.StopPythonScript();
    EXPECT_EQ(core.CommandRecorder().pythonStream, nullptr);
    core.CloseModel();  // into the session record only
    core.StopSessionRecord();
    const std::string text = KelTest::ReadFile(script);
    // Searching backwards from position 0 can match at the very beginning alone, so this tests
    // that the script starts with the header.
    EXPECT_EQ(text.rfind("\nimport PyKEL\n\nkel = PyKEL.KELApp()\n", 0), 0u) << text;
    // The first and the last place of the name being equal means that it does not occur twice. The
    // next check rules out that it is absent, in which case both searches would agree too.
    EXPECT_EQ(text.find("CloseModel"), text.rfind("CloseModel")) << text;
    EXPECT_NE(text.find("kel.CloseModel()"), std::string::npos) << text;
    // The session record stayed open across both calls and holds two commands, where the script,
    // stopped between them, holds one.
    EXPECT_EQ(KelTest::ReadFile(record), "\nCloseModel()\n\nCloseModel()\n");
}

TEST(CoreObject, NamingTheModelAndReloadingTheMeshingParameters)
{
    KELCore core;
    // The name and the step number are stored independently: the number within the name is not
    // read, so both have to be set.
    core.NameModel("wing_STEP_3.fdb");
    core.SetCurrentStepNumber(3);
    EXPECT_EQ(core.ModelName(), KTools::String("wing_STEP_3.fdb"));
    EXPECT_EQ(core.CurrentStepNumber(), 3);

    // A second object loaded from the same settings is the reference, so the test holds whatever
    // values the settings give on the machine.
    Msh3D::MeshParams fromSettings;
    fromSettings.LoadSettings();
    // Both fields are moved away from the loaded values, one by adding 17 and one by negation, so
    // the comparison after the reload cannot succeed unless the reload really wrote them.
    KelTest::MeshingParametersOf(core).max_generated_elems = fromSettings.max_generated_elems + 17;
    KelTest::MeshingParametersOf(core).do_surface_refine = !fromSettings.do_surface_refine;
    core.ReloadMeshingParameters();
    EXPECT_TRUE(core.MeshingParameters() == fromSettings);

    // Number and date are plain strings that the core keeps as given, without parsing or checking
    // them.
    core.SetBuildInfo("1234", "Dec 31 2026");
    EXPECT_EQ(core.BuildNumber(), KTools::String("1234"));
    EXPECT_EQ(core.BuildDate(), KTools::String("Dec 31 2026"));
}

}  // namespace
