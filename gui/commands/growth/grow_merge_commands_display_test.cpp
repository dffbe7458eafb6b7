// The grow-and-merge and read-growth commands on a display with a recording core: the scripted
// prompter answers every box and wizard; the core's step succeeds, throws, is cancelled or
// returns without a new mesh, and what the core holds afterwards is checked against what the
// test set before.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/read_growth_pages.hpp"
#include "gui/growth_plan/read_growth_wizard.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/growth_plan/grow_merge_display_panel.hpp"
#include "gui/growth_plan/grow_merge_wizard.hpp"
#include "gui/growth_plan/merge_template_display_panel.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/grow_command_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KCore::KELCore;
constexpr FX::FXuint kFinish = 1;
constexpr FX::FXuint kCancelDialog = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;
constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;

// The recording core that also keeps what the growth steps and the parameter store were handed
// and what the status line showed meanwhile, and runs the test's stand-in for the core's step.
class StepCore : public KelTest::FakeCore {
public:
    void GrowMergeCrack(const SifCompParams& sif, const GrowthVariables& variables, const TemplateParams& templates,
                        const KTools::List<FitFrontParams::FitData>& fits, const KTools::String& fileName,
                        KCore::KELCoreStatusHandler* status) override
    {
        Seen(sif, templates, fits, status);
        grownVariables = variables;
        if (step) step();
        FakeCore::GrowMergeCrack(sif, variables, templates, fits, fileName, status);
    }
    void GrowCrackFromFile(const KTools::Dict<int, KTools::String>& files, const SifCompParams& sif,
                           const TemplateParams& templates, const KTools::List<FitFrontParams::FitData>& fits,
                           const KTools::String& saveFile, KCore::KELCoreStatusHandler* status) override
    {
        Seen(sif, templates, fits, status);
        frontFiles = files;
        if (step) step();
        FakeCore::GrowCrackFromFile(files, sif, templates, fits, saveFile, status);
    }
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                         const KTools::String* file) override
    {
        if (params != nullptr) storedExtensionType = params->extension_type;
        storedVariables = variables;
        FakeCore::SetGrowthParams(params, variables, file);
    }
    void Seen(const SifCompParams& sif, const TemplateParams& templates,
              const KTools::List<FitFrontParams::FitData>& fits, KCore::KELCoreStatusHandler* status)
    {
        grownSifMethod = sif.sif_method;
        grownRadii = templates.radii;
        grownFits = fits;
        growStatus = dynamic_cast<GrowStatus*>(status) != nullptr;
        if (window != nullptr) statusDuring = window->StatusBar()->getStatusLine()->getNormalText().text();
    }
    std::function<void()> step;
    KELMainWindow* window = nullptr;
    std::string statusDuring;
    bool growStatus = false;
    int grownSifMethod = -1;
    KTools::List<double> grownRadii;
    KTools::List<FitFrontParams::FitData> grownFits;
    GrowthVariables grownVariables;
    KTools::Dict<int, KTools::String> frontFiles;
    int storedExtensionType = -1;
    GrowthVariables storedVariables;
};

// A prompter that lets the test look at and change a wizard's records when it runs.
class WizardPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (auto* wizard = dynamic_cast<GrowMergeWizard*>(&dialog)) {
            if (merge) merge(*wizard);
        }
        if (auto* wizard = dynamic_cast<ReadCrackGrowthWizard*>(&dialog)) {
            if (read) read(*wizard);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    std::function<void(GrowMergeWizard&)> merge;
    std::function<void(ReadCrackGrowthWizard&)> read;
};

// A change of the merge wizard's display values the page does not recompute on (as while it
// loads them itself).
void Quietly(GrowMergeWizard& w, const std::function<void()>& change)
{
    w.dispPage->updating = true;
    change();
    w.dispPage->updating = false;
}

using KelTest::FlawWithFronts;
using KelTest::SifStep;
using KelTest::Without;

const char* const kCaution = "Caution: Use with near-coplanar surface cracks.";
const char* const kTryAgain = "You can try again with different growth or fitting settings.";

class GrowMergeCommandsTest : public KelTest::GrowCommandWindowTest<StepCore> {
protected:
    void SetUp() override
    {
        GrowCommandWindowTest::SetUp();
        if (HasFatalFailure()) return;
        merge = std::make_unique<CmdMergeCrackWizard>(appObject);
        read = std::make_unique<CmdReadCrackGrowthWizard>(appObject);
        Arrange();
    }
    // The growth commands' arranged core with two fronts, time extension, three absolute
    // template radii (more than the fronts) and a stored step length of exactly 0. Run again,
    // it puts the core back.
    void Arrange()
    {
        KelTest::ArrangeGrowthCore(core, 2);
        core.step = nullptr;
        KelTest::GrowthOf(core).growthParams->extension_type = GrowthParams::ExtensionType::TIME;
        KelTest::GrowthOf(core).growthVariables->dist_step = 0.0;
        KelTest::GrowthOf(core).growthVariables->scale_node = 0.7;
        KelTest::GrowthOf(core).growthVariables->time_step = 4.5;
        KelTest::GrowthOf(core).growthVariables->front_mult = {1.0, 2.0};
        KelTest::FlawsOf(core).templateParams->radii = {0.1, 0.2, 0.3};
        appObject->mainWindow->ShowStatusText("Ready.");
    }
    void TearDown() override
    {
        merge.reset();
        read.reset();
        GrowCommandWindowTest::TearDown();
    }
    // A successful core step leaves a flaw of one front.
    void StepSucceeds() { GrowCommandWindowTest::StepSucceeds(1); }
    // The ways a core step fails, each after spoiling what the core holds.
    struct Failure {
        const char* what;
        std::function<void(StepCore&, const char* op)> arm;
        bool errorBox;
    };
    static std::vector<Failure> Failures()
    {
        return {
            {"core error",
             [](StepCore& c, const char* op) { c.ThrowOn(op, KelTest::FakeCore::kFlawInsertOrGrowError, "x"); }, true},
            {"cancel in the progress window",
             [](StepCore& c, const char*) {
                 auto before = c.step;
                 c.step = [before] {
                     before();
                     throw KelvaneObject::CancelException();
                 };
             },
             false},
            {"no new mesh",
             [](StepCore& c, const char*) {
                 auto before = c.step;
                 c.step = [before, &c] {
                     before();
                     KelTest::SetModelState(c, c.ModelState() & ~KELCore::kGrowthStepMeshed);
                 };
             },
             false},
        };
    }
    void SpoilingStep()
    {
        StepSucceeds();
        auto spoil = core.step;
        core.step = [this, spoil] {
            spoil();
            KelTest::ModelsOf(core).results.reset();
            KelTest::SetModelState(core, core.ModelState() & ~(KELCore::kStateResultBits));
            KelTest::SetModelState(core, core.ModelState() | KELCore::kStateChanged);
        };
    }
    void ExpectModelAndFlawOfBefore()
    {
        ASSERT_NE(core.CurrentModel(), nullptr);
        EXPECT_FALSE(core.CurrentModel()->HasNode(2));
        EXPECT_TRUE(core.CurrentModel()->HasNode(1));
        ASSERT_NE(core.CurrentFlaw(), nullptr);
        EXPECT_EQ(core.CurrentFlaw()->fronts.Count(), 2);
        const FrontPoint& p = core.CrackHistory()->steps[0].fronts[0].points[0];
        EXPECT_EQ(p.mask & FrontPoint::kKs, 0);  // the newest step's fracture results are gone
        EXPECT_EQ(p.Ks.Count(), 0);
        EXPECT_EQ(core.ModelState() & (KELCore::kStateChanged | KELCore::kGrowthStepMeshed), 0);
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }

    std::unique_ptr<CmdMergeCrackWizard> merge;
    std::unique_ptr<CmdReadCrackGrowthWizard> read;
};

// ---- grow and merge ----

// The main road: the caution first, then only the wizard; it gets the radii, the step length
// and the fitting as the core has them (nothing trimmed, defaulted or reset), and the core
// gets the wizard's records in order, then the step under the progress window.
TEST_F(GrowMergeCommandsTest, MergeWarnsThenStoresTheWizardsRecordsAndGrows)
{
    StepSucceeds();
    WizardPrompter prompter;
    int wizardRadii = -1;
    double contextRadius = -1.0;
    bool wizardHasFlaw = false;
    prompter.merge = [&](GrowMergeWizard& w) {
        wizardRadii = w.templPage->templateOptions.params.radii.Count();
        contextRadius = w.Fitter() != nullptr ? w.Fitter()->templateRadius : -1.0;
        wizardHasFlaw = w.dispPage->flaw != nullptr && w.dispPage->flaw->fronts.Count() == 2;
        Quietly(w, [&] { w.dispPage->median.Set(0.04); });
        w.dispPage->step.factors = {GrowthFactor{true, 1.5}, GrowthFactor{true, 0.5}};
    };
    prompter.Answer(kOk);
    prompter.Answer(kFinish);
    EXPECT_EQ(merge->Execute(), nullptr);

    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Caution!", "Crack growth & merge"}));
    EXPECT_EQ(prompter.asked[0].text, kCaution);
    EXPECT_EQ(wizardRadii, 3);
    EXPECT_DOUBLE_EQ(contextRadius, 0.1);
    EXPECT_TRUE(wizardHasFlaw);
    // The rebuilt view asks for the grown model's templates last.
    EXPECT_EQ(Without(core.Ops(), "GetFrontNodeLists"),
              (std::vector<std::string>{"SetMeshingParameters", "SetTemplateDefaults", "SetGrowthParams",
                                        "GrowMergeCrack", "GetTemplateFrontData"}));
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
    EXPECT_EQ(core.CountOf("SetUnits"), 0);
    const KelTest::FakeCore::Call& grow = core.LastCall("GrowMergeCrack");
    ASSERT_EQ(grow.args.size(), 6u);  // no fit-check flag
    EXPECT_EQ(grow.args[4], "");      // "do_file" off: no flaw file
    EXPECT_EQ(grow.args[5], "set");   // the progress window
    EXPECT_TRUE(core.growStatus);
    EXPECT_EQ(core.statusDuring, "Growing/merging the cracks ...");
    ASSERT_EQ(core.grownRadii.Count(), 3);  // not doubled, not trimmed
    EXPECT_EQ(core.grownFits.Count(), 1);   // one fitting for all fronts
    EXPECT_DOUBLE_EQ(core.grownVariables.dist_step, 0.04);
    ASSERT_EQ(core.grownVariables.front_mult.Count(), 2);
    EXPECT_EQ(core.grownVariables.front_mult[0], 1.5);
    EXPECT_EQ(core.grownVariables.front_mult[1], 0.5);

    EXPECT_EQ(core.CurrentResults(), nullptr);
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_NE(core.ModelState() & KELCore::kStateChanged, 0);
    ASSERT_NE(core.CurrentFlaw(), nullptr);
    EXPECT_EQ(core.CurrentFlaw()->fronts.Count(), 1);
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
}

// A flaw that became one front while the newest step has two: the grow command would start
// the fitting over and scale the radii; the merge step makes no such reset and no doubling.
TEST_F(GrowMergeCommandsTest, MergeMakesNoFittingResetForASplitFront)
{
    StepSucceeds();
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>(FlawWithFronts(1));
    KelTest::FlawsOf(core).templateParams->radii = {0.1};
    KelTest::LogCapture log;
    WizardPrompter prompter;
    prompter.Answer(kOk);
    prompter.Answer(kFinish);
    merge->Execute();
    ASSERT_EQ(core.grownRadii.Count(), 1);
    EXPECT_EQ(core.grownRadii[0], 0.1);
    EXPECT_EQ(core.grownFits.Count(), 1);
    EXPECT_EQ(core.grownFits[0].discardStart, 0);  // not the reset fitting
    EXPECT_EQ(core.CountOf("SetTemplateDefaults"), 1);  // nothing stored again after the step
    EXPECT_EQ(log.WarningsContaining("Reset fitting"), 0);
}

// The wizard's step kind decides the stored extension type (cycles for 1, distance for
// anything else); its distance and cycles go in as DIST_STEP and CYCLES_STEP (1000 when the
// wizard leaves it), the other growth variables stay as stored.
TEST_F(GrowMergeCommandsTest, MergeStoresTheStepKindAndStepSizesOfTheWizard)
{
    struct Case {
        int kind;
        double cycles;  // < 0: the wizard leaves its own
        int extension;
        double storedCycles;
    };
    const std::vector<Case> cases = {
        {1, -1.0, GrowthParams::ExtensionType::CYCLES, 1000.0},
        {1, 250.0, GrowthParams::ExtensionType::CYCLES, 250.0},
        {0, 500.0, GrowthParams::ExtensionType::DIST, 500.0},
        {2, -1.0, GrowthParams::ExtensionType::DIST, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.cycles);
        Arrange();
        StepSucceeds();
        WizardPrompter prompter;
        prompter.merge = [&](GrowMergeWizard& w) {
            Quietly(w, [&] {
                w.dispPage->kind.Set(c.kind);
                if (c.cycles >= 0.0) w.dispPage->cycles.Set(c.cycles);
            });
        };
        prompter.Answer(kOk);
        prompter.Answer(kFinish);
        merge->Execute();
        EXPECT_EQ(core.storedExtensionType, c.extension);
        EXPECT_DOUBLE_EQ(core.storedVariables.cycles_step, c.storedCycles);
        // The wizard's own start for a stored step of 0: 1.5 times the first absolute radius 0.1.
        EXPECT_DOUBLE_EQ(core.storedVariables.dist_step, 0.15);
        EXPECT_DOUBLE_EQ(core.storedVariables.scale_node, 0.7);
        EXPECT_DOUBLE_EQ(core.storedVariables.time_step, 4.5);
        EXPECT_EQ(core.CountOf("GrowMergeCrack"), 1);
    }
}

// A front the user leaves out grows by 0; a chosen front with factor 0 is logged (and passed on).
TEST_F(GrowMergeCommandsTest, MergeHandsTheFrontFactorsOnAndLogsAChosenZero)
{
    StepSucceeds();
    KelTest::LogCapture log;
    WizardPrompter prompter;
    prompter.merge = [](GrowMergeWizard& w) {
        w.dispPage->step.factors = {GrowthFactor{true, 0.0}, GrowthFactor{false, 3.0}};
    };
    prompter.Answer(kOk);
    prompter.Answer(kFinish);
    merge->Execute();
    ASSERT_EQ(core.grownVariables.front_mult.Count(), 2);
    EXPECT_EQ(core.grownVariables.front_mult[0], 0.0);
    EXPECT_EQ(core.grownVariables.front_mult[1], 0.0);
    EXPECT_EQ(log.WarningsContaining("Crack growth flag is true, but factor = 0.0"), 1);
}

// Yes to the inconsistent loads goes on to the wizard and the step; templates without
// templates are not refused here (the core's own check decides).
TEST_F(GrowMergeCommandsTest, MergeGoesOnAfterYesToInconsistentLoadsAndDoesNotCheckTemplates)
{
    StepSucceeds();
    KelTest::GrowthOf(core).crackGrowth->steps.Append(SifStep(2, 2));
    KelTest::FlawsOf(core).templateParams->use_templates = false;
    WizardPrompter prompter;
    prompter.merge = [](GrowMergeWizard& w) { w.templPage->templateOptions.params.use_templates = false; };
    prompter.Answer(kOk);
    prompter.Answer(kYes);
    prompter.Answer(kFinish);
    merge->Execute();
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Caution!", "Inconsistent loads", "Crack growth & merge"}));
    EXPECT_EQ(core.CountOf("GrowMergeCrack"), 1);
}

// Before the step: the caution comes first on every run, and each refusal ends the command
// with nothing stored in the core.
TEST_F(GrowMergeCommandsTest, MergeRefusalsBeforeTheStepStoreNothing)
{
    using Case = KelTest::StepRefusal;
    std::vector<Case> cases = KelTest::SifAndParameterRefusals(2);
    const std::vector<Case> own = {
        {"merge wizard cancelled", [](KelTest::FakeCore&) {}, {{"Crack growth & merge", kCancelDialog}}, ""},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrange();
        c.arrange(core);
        WizardPrompter prompter;
        prompter.Answer(kOk);
        for (const auto& box : c.boxes) prompter.Answer(box.second);
        merge->Execute();
        std::vector<std::string> titles = {"Caution!"};
        for (const auto& box : c.boxes) titles.push_back(box.first);
        EXPECT_EQ(Titles(prompter), titles);
        EXPECT_EQ(prompter.asked[0].text, kCaution);
        if (!c.lastText.empty()) {
            EXPECT_EQ(prompter.asked.back().text, c.lastText);
        }
        for (const char* op : {"SetMeshingParameters", "SetTemplateDefaults", "SetGrowthParams", "SetUnits",
                               "GrowMergeCrack"})
            EXPECT_EQ(core.CountOf(op), 0) << op;
        EXPECT_EQ(Status(), "Ready.");
        EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
    }
}

// Every way the merge step can fail puts back the model, flaw and results of before it with
// their result kinds (displacements always), and says so after any error box.
TEST_F(GrowMergeCommandsTest, AFailedMergeStepRestoresModelFlawAndResults)
{
    for (const Failure& f : Failures()) {
        SCOPED_TRACE(f.what);
        Arrange();
        KelTest::SetModelState(core, core.ModelState() | KELCore::kStateVoltages);
        KelTest::SetModelState(core, core.ModelState() & ~KELCore::kStateChanged);
        SpoilingStep();
        f.arm(core, "GrowMergeCrack");
        WizardPrompter prompter;
        prompter.Answer(kOk);
        prompter.Answer(kFinish);
        if (f.errorBox) prompter.Answer(kOk);
        prompter.Answer(kOk);
        merge->Execute();

        std::vector<std::string> expected = {"Caution!", "Crack growth & merge"};
        if (f.errorBox) expected.push_back("KELVANE Error");
        expected.push_back("Crack growth failed!");
        EXPECT_EQ(Titles(prompter), expected);
        if (f.errorBox) {
            KTools::String message;
            GetExceptionMessages().Format(message, KelTest::FakeCore::kFlawInsertOrGrowError, "x");
            EXPECT_EQ(prompter.asked[2].text, std::string("Error: \n") + message.CStr());
        }
        EXPECT_EQ(prompter.asked.back().text, kTryAgain);
        ExpectModelAndFlawOfBefore();
        EXPECT_NE(core.CurrentResults(), nullptr);
        EXPECT_EQ(core.ModelState() &
                      (KELCore::kStateDisplacements | KELCore::kStateTemperatures | KELCore::kStateVoltages),
                  KELCore::kStateDisplacements | KELCore::kStateTemperatures | KELCore::kStateVoltages);
        EXPECT_EQ(core.ModelState() & (KELCore::kStateCrackFacePressures | KELCore::kStateContactPressures), 0);
    }
}

// "do_file" from the settings: the flaw file is asked for, made at once and named to the core.
TEST_F(GrowMergeCommandsTest, MergeAsksForTheFlawFileWithDoFile)
{
    StepSucceeds();
    KTools::Settings::Instance().WriteString("prog_defs", "save_crk_file", "true");
    const std::string path = home + "/merged.crk";
    WizardPrompter prompter;
    bool doFileSeen = false;
    prompter.merge = [&](GrowMergeWizard& w) { doFileSeen = w.GetBool("do_file", false); };
    prompter.Answer(kOk);
    prompter.Answer(kFinish);
    prompter.AnswerFile(path.c_str());
    merge->Execute();
    EXPECT_TRUE(doFileSeen);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
    EXPECT_EQ(core.LastCall("GrowMergeCrack").args[4], path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// ---- read growth ----

// The main road on a newest step without SIFs: no SIF dialog and no computation; the wizard's
// meshing and template records and its front files go to the core, with the core's SIF
// options when they are set; the flaw file name stays empty with "read_do_file" off.
TEST_F(GrowMergeCommandsTest, ReadGrowthNeedsNoSifsAndHandsTheFrontFilesOn)
{
    StepSucceeds();
    KelTest::GrowthOf(core).crackGrowth->steps[0].fronts[0].points[0].mask = 0;
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::VCCT;
    WizardPrompter prompter;
    int wizardRadii = -1;
    int fitterFronts = -1;
    prompter.read = [&](ReadCrackGrowthWizard& w) {
        wizardRadii = w.displayPage->templateParams.radii.Count();
        fitterFronts = w.fitter->oldPoints.Count();
        w.frontFiles.Insert(1, "front one.txt");
        w.frontFiles.Insert(2, "front_two.txt");
        w.displayPage->radiusType.Set(TemplateParams::ABSOLUTE);
        w.displayPage->templateRadius.Set(0.25);
    };
    prompter.Answer(kFinish);
    EXPECT_EQ(read->Execute(), nullptr);

    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Read Crack Growth"}));
    EXPECT_EQ(wizardRadii, 3);
    EXPECT_EQ(fitterFronts, 2) << "the wizard fits on its copy of the core's two fronts";
    // The rebuilt view asks for the grown model's templates last.
    EXPECT_EQ(core.Ops(), (std::vector<std::string>{"SetMeshingParameters", "SetTemplateDefaults", "GrowCrackFromFile",
                                                    "GetTemplateFrontData"}));
    const KelTest::FakeCore::Call& grow = core.LastCall("GrowCrackFromFile");
    ASSERT_EQ(grow.args.size(), 6u);
    EXPECT_EQ(grow.args[4], "");
    EXPECT_EQ(grow.args[5], "set");
    EXPECT_TRUE(core.growStatus);
    EXPECT_EQ(core.statusDuring, "Growing the crack ...");
    EXPECT_EQ(core.grownSifMethod, SifCompParams::VCCT);
    ASSERT_EQ(core.grownRadii.Count(), 1);
    EXPECT_EQ(core.grownRadii[0], 0.25);
    ASSERT_EQ(core.frontFiles.Count(), 2);
    ASSERT_NE(core.frontFiles.Lookup(1), nullptr);
    EXPECT_EQ(std::string(core.frontFiles.Lookup(1)->CStr()), "front one.txt");
    ASSERT_NE(core.frontFiles.Lookup(2), nullptr);
    EXPECT_EQ(std::string(core.frontFiles.Lookup(2)->CStr()), "front_two.txt");

    EXPECT_EQ(core.CurrentResults(), nullptr);
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    EXPECT_NE(core.ModelState() & KELCore::kStateChanged, 0);
    EXPECT_EQ(Status(), "Ready.");
    EXPECT_EQ(appObject->mainWindow->StatusDepth(), 0);
}

// SIF options not set and no SIFs: no "Compute SIFs" dialog; the application's defaults go to
// the core, not the stale stored ones.
TEST_F(GrowMergeCommandsTest, ReadGrowthTakesDefaultSifOptionsWhenNoneAreSet)
{
    StepSucceeds();
    KelTest::GrowthOf(core).crackGrowth->steps[0].fronts[0].points[0].mask = 0;  // no SIFs: still no dialog
    KelTest::SetModelState(core, core.ModelState() & ~KELCore::kStateSifParams);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::VCCT;
    WizardPrompter prompter;
    prompter.Answer(kFinish);
    read->Execute();
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Read Crack Growth"}));
    EXPECT_EQ(core.CountOf("GrowCrackFromFile"), 1);
    EXPECT_NE(core.grownSifMethod, SifCompParams::VCCT);
    EXPECT_EQ(core.CountOf("ComputeSif"), 0);
}

// A failed read step puts back model and flaw only: the results and their bits stay as the
// core left them; the newest step's fracture results are cleared.
TEST_F(GrowMergeCommandsTest, AFailedReadStepRestoresModelAndFlawButNotResults)
{
    for (const Failure& f : Failures()) {
        SCOPED_TRACE(f.what);
        Arrange();
        KelTest::SetModelState(core, core.ModelState() & ~KELCore::kStateChanged);
        SpoilingStep();
        f.arm(core, "GrowCrackFromFile");
        WizardPrompter prompter;
        prompter.Answer(kFinish);
        if (f.errorBox) prompter.Answer(kOk);
        prompter.Answer(kOk);
        read->Execute();

        std::vector<std::string> expected = {"Read Crack Growth"};
        if (f.errorBox) expected.push_back("KELVANE Error");
        expected.push_back("Crack growth failed!");
        EXPECT_EQ(Titles(prompter), expected);
        EXPECT_EQ(prompter.asked.back().text, kTryAgain);
        ExpectModelAndFlawOfBefore();
        // The spoiling step dropped the results and their bits; they stay dropped.
        EXPECT_EQ(core.CurrentResults(), nullptr);
        EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0);
    }
}

// Wizard declined, or its templates switched off: the command ends; without templates it says
// so after the meshing parameters were stored, and nothing else reaches the core.
TEST_F(GrowMergeCommandsTest, ReadGrowthEndsOnCancelAndWithoutTemplates)
{
    {
        WizardPrompter prompter;
        prompter.Answer(kCancelDialog);
        read->Execute();
        EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Read Crack Growth"}));
        EXPECT_TRUE(core.Ops().empty());
    }
    WizardPrompter prompter;
    prompter.read = [](ReadCrackGrowthWizard& w) {
        w.displayPage->useTemplate.Set(false);
        w.displayPage->templateParams.use_templates = false;
    };
    prompter.Answer(kFinish);
    prompter.Answer(kOk);
    read->Execute();
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Read Crack Growth", "Crack growth failed!"}));
    EXPECT_EQ(prompter.asked.back().text, "Cracks without templates no longer supported.");
    EXPECT_EQ(core.Ops(), (std::vector<std::string>{"SetMeshingParameters"}));
    EXPECT_EQ(Status(), "Ready.");
}

// "read_do_file" on: the flaw file is asked for and named to the core; the settings' save
// switch does not preset it.
TEST_F(GrowMergeCommandsTest, ReadGrowthAsksForTheFlawFileOnlyWithReadDoFile)
{
    StepSucceeds();
    KTools::Settings::Instance().WriteString("prog_defs", "save_crk_file", "true");
    {
        WizardPrompter prompter;
        bool preset = true;
        prompter.read = [&](ReadCrackGrowthWizard& w) { preset = w.GetBool("read_do_file", true); };
        prompter.Answer(kFinish);
        read->Execute();
        EXPECT_FALSE(preset);
        EXPECT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(core.LastCall("GrowCrackFromFile").args[4], "");
    }
    Arrange();
    StepSucceeds();
    const std::string path = home + "/read.crk";
    WizardPrompter prompter;
    prompter.read = [](ReadCrackGrowthWizard& w) { w.SetBool("read_do_file", true); };
    prompter.Answer(kFinish);
    prompter.AnswerFile(path.c_str());
    read->Execute();
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].dialog, KelTest::ScriptedPrompter::Dialog::SaveFile);
    EXPECT_EQ(core.LastCall("GrowCrackFromFile").args[4], path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
