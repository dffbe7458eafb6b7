// The crack growth analysis command on a display with a recording core whose automatic growth
// is a stand-in loop: it reports every step to the two progress windows as the core's loop
// does, counts the analyses it starts and writes one database file per step. The scripted
// prompter answers every wizard and box; the start step, the file names, the cancel in the
// growth window and the step the core is left at are checked against cases worked by hand.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/growth_plan/fit_temp_wizard.hpp"
#include "gui/growth_plan/options/growth_plan_wizard.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/growth/load_event.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/grow_command_testing.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
constexpr FX::FXuint kFinish = 1;
constexpr FX::FXuint kCancelDialog = 0;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

constexpr const char* kRereadText = "Reread the .fdb file for last step before attempting to grow again.";

FX::FXButton* FindButton(FX::FXWindow* parent, const char* label)
{
    for (FX::FXWindow* w = parent->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FX::FXButton)) && static_cast<FX::FXButton*>(w)->getText() == label)
            return static_cast<FX::FXButton*>(w);
        if (FX::FXButton* found = FindButton(w, label)) return found;
    }
    return nullptr;
}

// The press of a status window's own Cancel button, as the toolkit delivers it.
void PressCancel(KELStatusMessage* window)
{
    FX::FXButton* cancel = FindButton(window, "Cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->getTarget()->handle(cancel, FXSEL(FX::SEL_COMMAND, cancel->getSelector()), nullptr);
}

// The recording core with a stand-in for the automatic growth loop: the initial analysis of a
// model without results, then per step the growth report, the remeshing stages, the analysis
// reports, one analysis counted and the step's database written, as the core's loop orders
// them. `cancelAfter` presses the growth window's Cancel once that many steps are written.
class AutoGrowthCore : public KelTest::FakeCore {
public:
    void AutoGrowth(int modelType, int currentStep, const KTools::String& fileName, const SifCompParams& sif,
                    const GrowthPlan& plan, const TemplateParams& templates,
                    const KTools::List<FitFrontParams::FitData>& fits, const AnalysisOptions& options,
                    KCore::KELCoreStatusHandler* status, KCore::KELCoreGrowthStatus* growthStatus,
                    bool checkFit) override
    {
        FakeCore::AutoGrowth(modelType, currentStep, fileName, sif, plan, templates, fits, options, status,
                             growthStatus, checkFit);
        handedPlan = plan;
        auto* runWindow = dynamic_cast<AutoGrowthStatus*>(growthStatus);
        auto* meshWindow = dynamic_cast<AutoGrowInsStatus*>(status);
        ASSERT_NE(runWindow, nullptr);
        ASSERT_NE(meshWindow, nullptr);
        growthWindow = runWindow->window;
        insertWindow = meshWindow->window;
        meshingOuter = meshWindow->outer;
        plannedLast = runWindow->plannedSteps;

        growthStatus->Show();
        if ((ModelState() & kStateDisplacements) == 0) {
            growthStatus->Step(currentStep, 0);
            growthStatus->Step(currentStep, 1);
            Analyse(KCore::NumberFileName(fileName, currentStep, "STEP"));
        }
        const int steps = plan.numSteps + extraSteps;
        for (int i = 1; i <= steps; ++i) {
            const int n = currentStep + i;
            growthStatus->Step(n, 2);
            status->Show();
            for (int stage = 1; stage <= 5; ++stage) {
                status->Stage(stage, 0);
                if (stage == 4) seenAtSurfaceMeshing.push_back(Seen());
            }
            status->Hide();
            if (grownCrack) grownCrack(n);
            growthStatus->Step(n, 0);
            if (analysisStarts) analysisStarts(n);
            growthStatus->Step(n, 1);
            const KTools::String name = KCore::NumberFileName(fileName, n, "STEP");
            Analyse(name);
            std::ofstream(std::string(name.CStr()) + ".fdb") << "step " << n << "\n";
            SetCurrentStepNumber(n);
            if (i == cancelAfter) PressCancel(runWindow->window);
        }
        if (stopReason > 0 && CrackHistory() && CrackHistory()->steps.Count() > 0) {
            CrackStep& last = KelTest::GrowthOf(*this).crackGrowth->steps[KelTest::GrowthOf(*this).crackGrowth->steps.Count() - 1];
            last.mask |= CrackStep::kStopReason;
            last.StopReason = stopReason;
        }
        growthStatus->Hide();
    }
    void SetGrowthParams(const GrowthParams* params, const GrowthVariables& variables,
                         const KTools::String* file) override
    {
        FakeCore::SetGrowthParams(params, variables, file);
        if (params != nullptr) storedExtension = params->extension_type;
        storedVariables = variables;
    }
    void Analyse(const KTools::String& name)
    {
        analysed.push_back(name.CStr());
        // The step's analysis code as the core's driver runs it: an outside program to wait for.
        if (!codeRun.empty()) {
            KTools::List<KTools::String> words;
            for (const std::string& word : codeRun) words.Append(KTools::String(word.c_str()));
            KCore::CodeWrapper::RunProgram(words, KTools::String());
        }
        if (throwAfterRuns > 0 && static_cast<int>(analysed.size()) == throwAfterRuns)
            throw KCore::ExceptionBase(kFlawInsertOrGrowError, "step");
    }

    // What the user sees at a moment of the run: the status pop-ups shown, and the growth
    // window's progress line.
    struct Sight {
        int popups = 0;
        std::string progress;
    };
    Sight Seen() const
    {
        Sight seen;
        for (FX::FXWindow* w = FX::FXApp::instance()->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
            if (dynamic_cast<KELStatusMessage*>(w) != nullptr && w->shown()) ++seen.popups;
        if (growthWindow != nullptr) seen.progress = growthWindow->ProgressText().text();
        return seen;
    }

    int cancelAfter = 0;
    std::function<void(int)> grownCrack;      // puts step n's crack into the model after its remeshing
    std::function<void(int)> analysisStarts;  // looks at the run once step n's analysis is reported
    std::vector<Sight> seenAtSurfaceMeshing;
    std::vector<std::string> codeRun;  // the program each analysis waits for; none when empty
    int throwAfterRuns = 0;
    int stopReason = 0;
    int extraSteps = 0;  // steps past the plan's count, as an open count lets the core go on
    std::vector<std::string> analysed;  // the analyses the loop started, by step name
    GrowthPlan handedPlan;
    int plannedLast = -99;
    int storedExtension = -1;
    GrowthVariables storedVariables;
    KELStatusMessage* growthWindow = nullptr;  // gone once the command returns
    KELStatusMessage* insertWindow = nullptr;
    WorkStatusPopup* meshingOuter = nullptr;
};

// A prompter that lets a test see and change the wizards as they run, and look at the
// progress windows when the failure box comes.
class WizardPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (auto* plan = dynamic_cast<GrowthPlanWizard*>(&dialog)) {
            plan->GetPlan(seenPlan);
            if (planSteps > 0) plan->page->values.numSteps.Set(planSteps);
        }
        if (auto* setup = dynamic_cast<AnalysisOptsWizard*>(&dialog)) {
            seenStep = setup->GetInt("current_step");
            seenBase = setup->GetText("base_name").CStr();
            if (setupChange) setupChange(*setup);
        }
        if (auto* fit = dynamic_cast<FitTempWizard*>(&dialog)) {
            if (fitChange) fitChange(*fit);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    FX::FXuint Message(MessageKind kind, FX::FXWindow* owner, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint buttons = 0) override
    {
        if (onMessage) onMessage(text.text());
        return ScriptedPrompter::Message(kind, owner, title, text, buttons);
    }
    int planSteps = 0;
    GrowthPlan seenPlan;
    int seenStep = -99;
    std::string seenBase;
    std::function<void(AnalysisOptsWizard&)> setupChange;
    std::function<void(FitTempWizard&)> fitChange;
    std::function<void(const std::string&)> onMessage;
};

class GrowthAnalysisCommandTest : public KelTest::GrowCommandWindowTest<AutoGrowthCore> {
protected:
    void SetUp() override
    {
        GrowCommandWindowTest::SetUp();
        if (HasFatalFailure()) return;
        appObject->availableCodes = 2 | 4;
        appObject->workingDirSet = true;  // the test's folder is the current directory
        command = std::make_unique<CmdGrowthAnalysis>(appObject);

        // The growth commands' arranged core as an ANSYS model whose fronts are known and whose
        // newest crack step has no SIFs yet: only the fitting, plan and set-up wizards are asked.
        KelTest::ArrangeGrowthCore(core, 1);
        core.SetState((core.ModelState() | KELCore::kStateFlawFronts) & ~KELCore::kStateTemperatures);
        KelTest::SetModelType(core, 2);
        KelTest::SetOrigModelName(core, "block.cdb");
        core.NameModel("job.fdb");
        KelTest::GrowthOf(core).crackGrowth->steps[0] = CrackStep();
    }
    void TearDown() override
    {
        command.reset();
        GrowCommandWindowTest::TearDown();
    }
    // The answers of the three wizards, each run to its end.
    static void FinishWizards(KelTest::ScriptedPrompter& prompter)
    {
        prompter.Answer(kFinish);  // fitting and templates
        prompter.Answer(kFinish);  // growth plan
        prompter.Answer(kFinish);  // analysis set-up
    }

    KelTest::InTempDir dir{"growth_analysis"};
    std::unique_ptr<CmdGrowthAnalysis> command;
};

// A base name "Case_step_004" with unsaved changes and no results: the set-up wizard is preset
// to step 4 + 1 = 5 and base "Case", the file check runs on Case_STEP_005 (a folder of the
// deck's name makes it fail and names it), and with the check passing the run starts at step 5
// with its initial analysis named Case_STEP_005.
TEST_F(GrowthAnalysisCommandTest, AStepSuffixWithUnsavedChangesStartsAtTheNextStep)
{
    core.NameModel("Case_step_004.fdb");
    core.SetState((core.ModelState() & ~KELCore::kStateResultBits) | KELCore::kStateChanged);
    KelTest::ModelsOf(core).results.reset();
    std::filesystem::create_directory("Case_STEP_005.cdb");
    {
        WizardPrompter prompter;
        FinishWizards(prompter);
        prompter.Answer(kOk);  // the check's box
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_EQ(prompter.seenStep, 5);
        EXPECT_EQ(prompter.seenBase, "Case");
        ASSERT_EQ(prompter.asked.size(), 4u);
        EXPECT_EQ(prompter.asked[3].title, "Analysis File Error");
        EXPECT_NE(prompter.asked[3].text.find("Case_STEP_005.cdb"), std::string::npos) << prompter.asked[3].text;
    }
    EXPECT_EQ(core.CountOf("AutoGrowth"), 0);
    EXPECT_EQ(core.CountOf("SetAnsysOptions"), 0);  // nothing stored for a run that did not start

    std::filesystem::remove("Case_STEP_005.cdb");
    {
        WizardPrompter prompter;
        FinishWizards(prompter);
        EXPECT_EQ(command->Execute(), nullptr);
    }
    ASSERT_EQ(core.CountOf("AutoGrowth"), 1);
    const KelTest::FakeCore::Call& run = core.LastCall("AutoGrowth");
    EXPECT_EQ(run.args[0], "2");
    EXPECT_EQ(run.args[1], "5");
    EXPECT_EQ(run.args[2], "Case");
    EXPECT_EQ(command->startStep, 5);
    ASSERT_FALSE(core.analysed.empty());
    EXPECT_EQ(core.analysed[0], "Case_STEP_005");
    // One planned step, written: the core is at step 6.
    EXPECT_EQ(core.ModelName(), KTools::String("Case_STEP_006"));
    EXPECT_EQ(core.CurrentStepNumber(), 6);
}

// Cancel in the growth window after two written steps of four: no further analysis starts,
// the progress window is hidden when the user is told, the run counts as failed (the model is
// reread), and the core is at the second step's database.
TEST_F(GrowthAnalysisCommandTest, CancelAfterTwoStepsStartsNoFurtherAnalysis)
{
    core.cancelAfter = 2;
    bool bothHidden = false;
    {
        WizardPrompter prompter;
        prompter.planSteps = 4;
        prompter.onMessage = [&](const std::string& text) {
            if (text == kRereadText)
                bothHidden =
                    core.growthWindow != nullptr && core.insertWindow == nullptr && !core.growthWindow->shown();
        };
        FinishWizards(prompter);
        prompter.Answer(kOk);  // the failure box
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Fitting & template parameters", "Growth plan",
                                                              "Crack growth analysis", "Crack growth failed!"}));
        EXPECT_EQ(prompter.asked.back().text, kRereadText);
    }
    EXPECT_EQ(core.analysed, (std::vector<std::string>{"job_STEP_001", "job_STEP_002"}));
    EXPECT_TRUE(bothHidden);
    EXPECT_EQ(core.ModelName(), KTools::String("job_STEP_002"));
    EXPECT_EQ(core.CurrentStepNumber(), 2);
    EXPECT_NE(core.ModelState() & KELCore::kStateGrowthAnalysis, 0);
    EXPECT_NE(core.ModelState() & KELCore::kStateChanged, 0);
    // Quasi-static: the step count is the only stop check, the window counts to 0 + 4.
    EXPECT_EQ(core.handedPlan.checkFlags, GrowthPlan::kMaxSteps);
    EXPECT_EQ(core.plannedLast, 4);
}

TEST_F(GrowthAnalysisCommandTest, CancelDuringAStepsAnalysisEndsTheCodeAndTheRunAsFailed)
{
    // The first step's analysis code would run for 300 s; the growth window's Cancel, pressed
    // from the events its wait takes once the analysis has started, ends it, and the run ends as
    // a failed one. The bounds are far below the code's own time and far above what a loaded
    // machine takes to end it.
    core.codeRun = {"sleep", "300"};
    using Clock = std::chrono::steady_clock;
    Clock::time_point pressed{};
    bool pressedInTheAnalysis = false;
    KelTest::TimedAction press([&] {
        // Until the analysis is under way (a loaded machine may take long to get there), look again.
        if (core.analysed.empty()) {
            app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 50);
            return;
        }
        ASSERT_NE(core.growthWindow, nullptr);
        EXPECT_TRUE(core.growthWindow->shown());
        PressCancel(core.growthWindow);
        pressed = Clock::now();
        pressedInTheAnalysis = true;
    });
    WizardPrompter prompter;
    prompter.planSteps = 3;
    FinishWizards(prompter);
    prompter.Answer(kOk);  // the failure box
    app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 50);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(command->Execute(), nullptr);
    const Clock::time_point end = Clock::now();
    app->removeTimeout(&press, KelTest::TimedAction::ID_RUN);
    ASSERT_TRUE(pressedInTheAnalysis) << "no event was taken while the code ran";
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(end - pressed).count(), 60000);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count(), 200000);
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Fitting & template parameters", "Growth plan",
                                                          "Crack growth analysis", "Crack growth failed!"}));
    EXPECT_EQ(prompter.asked.back().text, kRereadText);
    EXPECT_EQ(core.analysed.size(), 1u);
    EXPECT_NE(core.ModelState() & KELCore::kStateGrowthAnalysis, 0);
}

// One pop-up for the whole run: the remeshing of a step shows its stage in the growth window's
// progress line and opens no window of its own; while a step's analysis code runs (3 s) the
// line names the analysis and counts its seconds. The capture shows the pop-up over the main
// window once the line has counted a second of the analysis.
TEST_F(GrowthAnalysisCommandTest, AGrowthStepShowsOnePopupWithItsStageAndSeconds)
{
    core.codeRun = {"sleep", "3"};
    const std::regex analysisLine(R"(Running analysis \(ANSYS\): [1-9][0-9]* s( \([0-9]+ s in all\))?)");
    AutoGrowthCore::Sight duringAnalysis;
    std::unique_ptr<FX::FXPNGImage> shot;
    bool looked = false;
    KelTest::TimedAction look([&] {
        duringAnalysis = core.Seen();
        // Until the analysis has run a second (a loaded machine may take long to get there), look again.
        if (core.analysed.empty() || !std::regex_match(duringAnalysis.progress, analysisLine)) {
            app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 50);
            return;
        }
        looked = true;
        if (core.growthWindow != nullptr) shot = CaptureScreenAround(core.growthWindow, appObject->mainWindow);
    });
    WizardPrompter prompter;
    prompter.planSteps = 1;
    FinishWizards(prompter);
    app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 50);
    EXPECT_EQ(command->Execute(), nullptr);
    app->removeTimeout(&look, KelTest::TimedAction::ID_RUN);
    ASSERT_TRUE(looked) << "the progress line never counted a second of the analysis; last seen: \""
                        << duringAnalysis.progress << "\"";
    EXPECT_EQ(core.insertWindow, nullptr);
    EXPECT_EQ(core.meshingOuter, core.growthWindow);
    ASSERT_EQ(core.seenAtSurfaceMeshing.size(), 1u);
    EXPECT_EQ(core.seenAtSurfaceMeshing[0].popups, 1);
    EXPECT_TRUE(std::regex_match(core.seenAtSurfaceMeshing[0].progress,
                                 std::regex(R"(Inserting grown flaw \(surface meshing\): 0 s)")))
        << core.seenAtSurfaceMeshing[0].progress;
    EXPECT_EQ(duringAnalysis.popups, 1);
    ASSERT_NE(shot, nullptr);
    Keep(*shot, (dir.old / "growth_step_status.png").string());
    EXPECT_EQ(core.analysed, (std::vector<std::string>{"job_STEP_001"}));
}

// The core's error during the run: the error box with the core's message, the failure box, and
// the core pointed at the highest step that exists; without any step written, at nothing new.
TEST_F(GrowthAnalysisCommandTest, ACoreErrorKeepsTheStepsWrittenSoFar)
{
    struct Case {
        const char* what;
        int throwAfterRuns;
        const char* modelName;
        int step;
    };
    const Case cases[] = {
        {"after two steps", 3, "job_STEP_002", 2},
        {"before any step", 1, "job.fdb", 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("job_STEP_001.fdb");
        std::filesystem::remove("job_STEP_002.fdb");
        core.NameModel("job.fdb");
        core.SetCurrentStepNumber(0);
        core.SetState(core.ModelState() & ~(KELCore::kStateGrowthAnalysis | KELCore::kStateChanged));
        core.throwAfterRuns = c.throwAfterRuns;
        core.analysed.clear();
        WizardPrompter prompter;
        prompter.planSteps = 4;
        FinishWizards(prompter);
        prompter.Answer(kOk);  // the error box
        prompter.Answer(kOk);  // the failure box
        EXPECT_EQ(command->Execute(), nullptr);
        ASSERT_EQ(prompter.asked.size(), 5u) << c.what;
        EXPECT_EQ(prompter.asked[3].title, "KELVANE Error") << c.what;
        EXPECT_EQ(prompter.asked[4].text, kRereadText) << c.what;
        EXPECT_EQ(core.ModelName(), KTools::String(c.modelName)) << c.what;
        EXPECT_EQ(core.CurrentStepNumber(), c.step) << c.what;
        EXPECT_NE(core.ModelState() & KELCore::kStateGrowthAnalysis, 0) << c.what;
    }
}

// A subcritical run that ends normally tells why it stopped (code 6: the crack depth). Its
// open step count let the core go one step past the plan's two: the core is at step 3.
TEST_F(GrowthAnalysisCommandTest, ASubcriticalRunTellsWhyItStopped)
{
    KelTest::GrowthOf(core).growthParams->growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    KelTest::GrowthOf(core).growthParams->fem_units = 0x1111;
    KelTest::GrowthOf(core).growthParams->load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    KelTest::GrowthOf(core).growthParams->load_step_map = std::make_unique<LoadStepMap>();
    auto rate = std::make_unique<CrackGrowthRate>();
    KelTest::GrowthOf(core).growthParams->current_growth_model = rate.get();
    KelTest::GrowthOf(core).growthParams->growth_models.Insert(GrowthModelKey{}, std::move(rate));
    core.stopReason = 6;
    core.extraSteps = 1;
    {
        WizardPrompter prompter;
        prompter.planSteps = 2;
        FinishWizards(prompter);
        prompter.Answer(kOk);  // the stop reason
        EXPECT_EQ(command->Execute(), nullptr);
        ASSERT_EQ(prompter.asked.size(), 4u);
        EXPECT_EQ(prompter.asked[3].title, "Stop Reason");
        EXPECT_EQ(prompter.asked[3].text,
                  "Automatic crack growth was terminated because\nthe maximum specified crack depth was reached.");
    }
    EXPECT_EQ(core.ModelName(), KTools::String("job_STEP_003"));
    EXPECT_EQ(core.CurrentStepNumber(), 3);
    EXPECT_EQ(core.ModelState() & KELCore::kStateGrowthAnalysis, 0);
    EXPECT_EQ(core.plannedLast, -1);  // subcritical with the default checks: an open count
}

// A subcritical growth on a load schedule of one cycle (the schedule wizard's repeat count of 1)
// gives no fatigue life: the warning comes before any wizard or analysis and names the repeat
// count; No ends the command with nothing run, Yes grows as asked. A schedule repeated five
// times is grown without the question.
TEST_F(GrowthAnalysisCommandTest, AScheduleOfOneCycleIsWarnedAboutBeforeTheGrowthSolves)
{
    constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
    constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;
    struct Case {
        const char* what;
        int repeatCount;
        bool warned;
        FX::FXuint answer;
        int runs;
    };
    const Case cases[] = {
        {"repeat count 1, stopped", 1, true, kNo, 0},
        {"repeat count 1, grown anyway", 1, true, kYes, 1},
        {"repeat count 5", 5, false, 0, 1},
    };
    for (const Case& c : cases) {
        KelTest::ArrangeGrowthCore(core, 1);
        core.SetState((core.ModelState() | KELCore::kStateFlawFronts) & ~KELCore::kStateTemperatures);
        KelTest::GrowthOf(core).crackGrowth->steps[0] = CrackStep();
        core.analysed.clear();
        GrowthParams& params = *KelTest::GrowthOf(core).growthParams;
        params.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
        params.fem_units = 0x1111;
        params.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
        auto cycle = std::make_unique<SimpleCyclic>();
        cycle->kmaxCases = LoadStepList(LoadStepList::LoadStepItem{});
        params.load_schedule_data->AddEvent(std::move(cycle));
        params.load_schedule_data->SetRepeatCount(c.repeatCount);
        params.load_step_map = std::make_unique<LoadStepMap>();
        auto rate = std::make_unique<CrackGrowthRate>();
        params.current_growth_model = rate.get();
        params.growth_models.Insert(GrowthModelKey{}, std::move(rate));

        WizardPrompter prompter;
        bool solvedBeforeWarning = false;
        prompter.onMessage = [&](const std::string& text) {
            if (text.find("one load cycle") != std::string::npos) solvedBeforeWarning = !core.analysed.empty();
        };
        if (c.warned) prompter.Answer(c.answer);
        if (c.runs > 0) FinishWizards(prompter);
        EXPECT_EQ(command->Execute(), nullptr) << c.what;
        EXPECT_EQ(core.CountOf("AutoGrowth"), c.runs) << c.what;
        EXPECT_FALSE(solvedBeforeWarning) << c.what;
        if (c.warned) {
            ASSERT_FALSE(prompter.asked.empty()) << c.what;
            EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning) << c.what;
            EXPECT_EQ(prompter.asked[0].title, "Crack Growth Warning") << c.what;
            EXPECT_NE(prompter.asked[0].text.find("repeat count is 1"), std::string::npos) << prompter.asked[0].text;
            EXPECT_EQ(prompter.asked[0].buttons, static_cast<FX::FXuint>(FX::MBOX_YES_NO)) << c.what;
        } else {
            for (const auto& asked : prompter.asked)
                EXPECT_EQ(asked.title.find("Warning"), std::string::npos) << c.what << ": " << asked.title;
        }
        if (c.runs == 0) {
            EXPECT_EQ(prompter.asked.size(), 1u) << c.what << ": no wizard after No";
            EXPECT_TRUE(core.analysed.empty()) << c.what;
        } else {
            EXPECT_FALSE(core.analysed.empty()) << c.what;
        }
        params.current_growth_model = nullptr;
    }
}

// Cancelling a wizard ends the command: before the plan nothing reaches the core, after it the
// meshing parameters stay stored; no run either way.
TEST_F(GrowthAnalysisCommandTest, ACancelledWizardEndsTheCommand)
{
    struct Case {
        const char* what;
        int finished;  // wizards run to their end before the cancelled one
        int meshingStored;
    };
    const Case cases[] = {
        {"fitting", 0, 0},
        {"plan", 1, 1},
        {"set-up", 2, 1},
    };
    for (const Case& c : cases) {
        core.calls.clear();
        WizardPrompter prompter;
        for (int i = 0; i < c.finished; ++i) prompter.Answer(kFinish);
        prompter.Answer(kCancelDialog);
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_EQ(core.CountOf("SetMeshingParameters"), c.meshingStored) << c.what;
        EXPECT_EQ(core.CountOf("AutoGrowth"), 0) << c.what;
        EXPECT_EQ(core.CountOf("SetGrowthParams"), 0) << c.what;
    }
}

// Growth without templates is refused after the fitting wizard, before anything is stored.
TEST_F(GrowthAnalysisCommandTest, TemplatesSwitchedOffAreRefused)
{
    WizardPrompter prompter;
    prompter.fitChange = [](FitTempWizard& wizard) { wizard.page->templateOptions.params.use_templates = false; };
    prompter.Answer(kFinish);
    prompter.Answer(kOk);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Fitting & template parameters", "Crack growth failed!"}));
    EXPECT_EQ(prompter.asked[1].text, "Cracks without templates no longer supported.");
    EXPECT_EQ(core.CountOf("SetMeshingParameters"), 0);
}

// Stored growth parameters that are not complete (no kink-angle criterion) go through their
// wizard, the user is offered to save them, and the edited parameters reach the core before
// the run.
TEST_F(GrowthAnalysisCommandTest, IncompleteGrowthParametersRunTheirWizardAndAreStored)
{
    KelTest::GrowthOf(core).growthParams->kink_angle_strategy = GrowthParams::KinkAngleStrategy::UNSET;
    {
        WizardPrompter prompter;
        prompter.Answer(kFinish);                        // growth parameters
        prompter.Answer(KELMessageBox::ID_CLICKED_NO);  // not saved to a file
        FinishWizards(prompter);
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Growth Type", "Save Parameters",
                                                              "Fitting & template parameters", "Growth plan",
                                                              "Crack growth analysis"}));
    }
    const std::vector<std::string> ops = core.Ops();
    const auto at = [&](const char* op) { return std::find(ops.begin(), ops.end(), op) - ops.begin(); };
    ASSERT_EQ(core.CountOf("SetGrowthParams"), 1);
    ASSERT_EQ(core.CountOf("AutoGrowth"), 1);
    EXPECT_LT(at("SetMeshingParameters"), at("SetGrowthParams"));
    EXPECT_LT(at("SetGrowthParams"), at("AutoGrowth"));
}

// Without SIF parameters the "Compute SIFs" dialog comes first; declining it ends the command
// before any other question and with nothing stored.
TEST_F(GrowthAnalysisCommandTest, DecliningTheSifDialogEndsTheCommand)
{
    core.SetState(core.ModelState() & ~KELCore::kStateSifParams);
    WizardPrompter prompter;
    prompter.Answer(kCancelDialog);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(Titles(prompter), (std::vector<std::string>{"Compute SIFs"}));
    EXPECT_TRUE(core.calls.empty());
}

// The plan's constant step by what the fitting wizard hands back, with the step stored: a
// changed extension type (or a zero step that takes its default) reaches the core with the
// growth parameters; an unchanged set stores nothing.
TEST_F(GrowthAnalysisCommandTest, ThePlanStepFollowsTheExtensionType)
{
    struct Case {
        const char* what;
        int extension;
        TemplateParams::RadiusType radii;
        double distStep;
        double planStep;
        bool stored;
    };
    const Case cases[] = {
        {"distance as stored", GrowthParams::ExtensionType::DIST, TemplateParams::ABSOLUTE, 0.05, 0.05, false},
        // 2 x the first template radius 0.1.
        {"distance from absolute radii", GrowthParams::ExtensionType::DIST, TemplateParams::ABSOLUTE, 0.0, 0.2,
         false},
        // 1.5 x the flaw's largest radius 0.08.
        {"distance from relative radii", GrowthParams::ExtensionType::DIST, TemplateParams::RELATIVE, 0.0, 0.12,
         false},
        {"cycles", GrowthParams::ExtensionType::CYCLES, TemplateParams::ABSOLUTE, 0.05, 1000.0, true},
    };
    KelTest::FlawsOf(core).flawGeometry->template_params.radii = {0.02, 0.08, 0.05};
    for (const Case& c : cases) {
        core.calls.clear();
        KelTest::GrowthOf(core).growthVariables->dist_step = c.distStep;
        KelTest::FlawsOf(core).templateParams->radius_type = c.radii;
        WizardPrompter prompter;
        prompter.fitChange = [&](FitTempWizard& wizard) { wizard.page->extensionType.Set(c.extension); };
        FinishWizards(prompter);
        EXPECT_EQ(command->Execute(), nullptr);
        EXPECT_NEAR(prompter.seenPlan.constStepSize, c.planStep, 1e-12) << c.what;
        EXPECT_EQ(prompter.seenPlan.stepType, GrowthPlan::SCONST) << c.what;
        EXPECT_EQ(core.CountOf("SetGrowthParams"), c.stored ? 1 : 0) << c.what;
        if (c.stored) {
            EXPECT_EQ(core.storedExtension, c.extension) << c.what;
            EXPECT_EQ(core.storedVariables.cycles_step, 1000.0) << c.what;
        }
    }
}

// Three fronts in the newest crack step: the fitting wizard shows one factor per front, and
// front 2 set to 0.5 with front 3 not grown reaches the core as the multipliers 1.0, 0.5 and 0.
TEST_F(GrowthAnalysisCommandTest, TheFittingWizardsFactorsReachTheCore)
{
    for (int f = 0; f < 3; ++f) KelTest::GrowthOf(core).crackGrowth->EnsureFront(0, f);
    WizardPrompter prompter;
    int shown = -1;
    prompter.fitChange = [&](FitTempWizard& wizard) {
        FitTempPanel& page = *wizard.page;
        shown = page.growthFactors.Count();
        page.growthFactors.Value(1) = 0.5;
        page.growthFactors.SetChecked(2, false);
    };
    FinishWizards(prompter);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(shown, 3);
    ASSERT_EQ(core.CountOf("SetGrowthParams"), 1);
    ASSERT_EQ(core.storedVariables.front_mult.Count(), 3);
    EXPECT_EQ(core.storedVariables.front_mult[0], 1.0);
    EXPECT_EQ(core.storedVariables.front_mult[1], 0.5);
    EXPECT_EQ(core.storedVariables.front_mult[2], 0.0);
}

// With results present no file check runs: a folder in the way of the start step's deck does
// not stop the run.
TEST_F(GrowthAnalysisCommandTest, WithResultsNoFileCheckRuns)
{
    std::filesystem::create_directory("job_STEP_000.cdb");
    WizardPrompter prompter;
    FinishWizards(prompter);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(prompter.seenStep, 0);
    EXPECT_EQ(prompter.seenBase, "job");
    EXPECT_EQ(core.CountOf("AutoGrowth"), 1);
    EXPECT_EQ(core.analysed, (std::vector<std::string>{"job_STEP_001"}));
    EXPECT_EQ(core.ModelName(), KTools::String("job_STEP_001"));
}

// Without a working directory chosen since the start, the run takes the uncracked model's
// folder; once one was chosen it is kept.
TEST_F(GrowthAnalysisCommandTest, TheUncrackedModelsFolderBecomesTheWorkingDirectoryOnce)
{
    KelTest::SetOrigModelName(core, "/data/models/block.cdb");
    for (const bool chosen : {false, true}) {
        core.calls.clear();
        appObject->workingDirSet = chosen;
        WizardPrompter prompter;
        FinishWizards(prompter);
        EXPECT_EQ(command->Execute(), nullptr);
        if (chosen) {
            EXPECT_EQ(core.CountOf("SetWorkingDirectory"), 0);
        } else {
            ASSERT_EQ(core.CountOf("SetWorkingDirectory"), 1);
            EXPECT_EQ(core.LastCall("SetWorkingDirectory").args[0], "/data/models");
        }
        EXPECT_EQ(core.CountOf("AutoGrowth"), 1);
    }
}

// The "(crack)" view frames the crack of every step as it goes in: once step n's crack (a square
// of side n + 1 in z = 0, its front the far edge) is in the model and its analysis reported, the
// view is the frame of that crack with the history's fronts, and that frame's box holds front n.
TEST_F(GrowthAnalysisCommandTest, TheCrackViewFramesTheCrackOfEveryStep)
{
    core.SetState(core.ModelState() | KELCore::kStateFlawPatches);
    const auto square = [](double side) {
        auto flaw = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, 0, TemplateParams());
        flaw->AddPatch(1, 2, 3, FlawTesting::FlatPatch({0, 0, 0}, {side, 0, 0}, {0, side, 0}));
        flaw->AddPatch(2, 4, 3, FlawTesting::FlatPatch({side, 0, 0}, {side, side, 0}, {0, side, 0}));
        flaw->RebuildVertices();
        return flaw;
    };
    const auto front = [](double side) {
        CrackStep s;
        CrackFront f;
        for (const KTools::Vec3D& p : {KTools::Vec3D(side, 0, 0), KTools::Vec3D(side, side, 0)}) {
            FrontPoint fp;
            fp.mask = FrontPoint::kCoord;
            fp.Coord = p;
            f.points.Append(fp);
        }
        s.fronts.Append(f);
        return s;
    };
    KelTest::FlawsOf(core).flawGeometry = square(1.0);
    ViewMngrBase::Instance().Reset();
    std::vector<int> framed;
    core.grownCrack = [&](int n) {
        KelTest::FlawsOf(core).flawGeometry = square(n + 1.0);
        KelTest::GrowthOf(core).crackGrowth->steps.Append(front(n + 1.0));
    };
    core.analysisStarts = [&](int n) {
        KELView::Camera seen;
        ASSERT_TRUE(ViewMngrBase::Instance().GetViewCamera("(crack)", seen)) << n;
        const FlawGeometry::LocalSegmentOrientList frames =
            KelvaneObject::CrackViewFrames(*core.CurrentFlaw(), &core.GetCrackGrowth());
        ASSERT_EQ(frames.orients.Count(), 1);
        const FlawGeometry::LocalSegmentOrient& f = frames.orients[0];
        const KELView::Camera expected = KelvaneObject::FrameCamera(f, seen.perspective);
        EXPECT_NEAR(seen.centre.x, expected.centre.x, 1e-12) << n;
        EXPECT_NEAR(seen.centre.y, expected.centre.y, 1e-12) << n;
        EXPECT_NEAR(seen.eye.x, expected.eye.x, 1e-12) << n;
        EXPECT_NEAR(seen.eye.y, expected.eye.y, 1e-12) << n;
        EXPECT_NEAR(seen.eye.z, expected.eye.z, 1e-12) << n;
        // The box holds the step's front: the crack's far corner (n + 1, n + 1, 0).
        const KTools::Vec3D axes[3] = {f.axis1, f.axis2, f.axis3};
        const double halves[3] = {0.5 * f.size.x, 0.5 * f.size.y, 0.5 * f.size.z};
        const KTools::Vec3D corner(n + 1.0, n + 1.0, 0.0);
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(std::fabs(axes[a].Dot(corner - f.center)), halves[a] + 1e-9) << n << " axis " << a;
        framed.push_back(n);
    };
    WizardPrompter prompter;
    prompter.planSteps = 3;
    FinishWizards(prompter);
    EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(framed, (std::vector<int>{1, 2, 3}));
}

}  // namespace
