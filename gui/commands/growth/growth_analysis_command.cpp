// The crack growth analysis command: an automatic growth run of the cracked model from the
// GUI. A chain of modal wizards collects the SIF, growth, fitting and template parameters, the
// growth plan and the analysis code; what changed goes to the core; the core's automatic growth
// then runs every step under one progress window, which stays alive during each step's analysis
// too. Afterwards the core points at the database of the last step that was written, and the
// user is told why the growth stopped.
#include <algorithm>
#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/startup_settings.hpp"
#include "gui/commands/base/analysis_command_steps.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/growth_plan/fit_temp_wizard.hpp"
#include "gui/growth_plan/options/growth_plan_wizard.hpp"
#include "gui/command_logic/grow_step_setup.hpp"
#include "gui/command_logic/growth_run_names.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KCore::KELCore;

constexpr const char* kGrowthFailedTitle = "Crack growth failed!";
constexpr const char* kNoLifeTitle = "Crack Growth Warning";

// Step 1: the SIF parameters, from the core once SIFs were computed, else from the model and the
// "Compute SIFs" dialog. False when the user does not accept the dialog.
bool GrowthSifParams(KelvaneObject& app, SifCompParams& sif)
{
    KELCore& core = *app.core;
    sif = KelCmd::AnalysisSifStart(core, false);
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0) return true;
    return RunComputeSifsDialog(app.mainWindow, sif, KCore::InsertFrontOf(core).StoredTemplates());
}

// The text of the stop reason of the last crack step of a subcritical run; null for none.
const char* StopReasonOf(const GrowthParams& params, const CrackGrowth* growth)
{
    if (params.growth_type != GrowthParams::GrowthType::SUBCRITICAL || growth == nullptr || growth->steps.Count() == 0)
        return nullptr;
    const CrackStep& last = growth->steps[growth->steps.Count() - 1];
    if ((last.mask & CrackStep::kStopReason) == 0) return nullptr;
    return KelCmd::GrowthStopReasonText(last.StopReason);
}

void RunGrowthAnalysis(KelvaneObject* app, int& startStep)
{
    KELCore* core = app->core;
    KELMainWindow* window = app->mainWindow;
    if (core == nullptr || !KCore::ModelFrontOf(*core).CurrentModel()) return;

    // 1. SIF parameters.
    SifCompParams sif;
    if (!GrowthSifParams(*app, sif)) return;

    // 2. Growth parameters: the stored ones, their load-step map rebuilt.
    GrowthParams params;
    GrowthVariables variables;
    bool changed = false;
    bool complete = false;
    const CrackGrowth* growth = app->GetCrackGrowth();
    if ((KCore::ModelFrontOf(*core).ModelState() & KCore::kStateGrowthParams) != 0) {
        KCore::GrowthFrontOf(*core).KeepGrowthParams();
        params = KCore::GrowthFrontOf(*core).GetGrowthParams();
        params.load_step_map = std::make_unique<LoadStepMap>(KCore::AnalysisFrontOf(*core).RebuildLoadStepMap());
        variables = KCore::GrowthFrontOf(*core).GetGrowthVariables();
        complete = KelCmd::GrowthParamsComplete(params);
    }

    // 3. The growth-parameter wizard when they are not complete.
    if (!complete) {
        // The map is rebuilt before the wizard gets it: rebuilding replaces the core's map
        // object, which would leave the wizard holding a deleted one.
        const LoadStepMap& map = KCore::AnalysisFrontOf(*core).RebuildLoadStepMap();
        const int analysisType =
            KCore::ModelFrontOf(*core).StaticMeta() ? KCore::ModelFrontOf(*core).StaticMeta()->analType : 0;
        GrowthParamWizard wizard(window, app->availableCodes, analysisType, growth, &map, true, true);
        params.load_step_map = std::make_unique<LoadStepMap>(map);
        params.fem_units = static_cast<int>(KCore::SettingsFrontOf(*core).FemUnits().code);
        wizard.SetGrowthParams(params);
        if (!RunGrowthParamWizard(wizard)) return;
        wizard.GetGrowthParams(params);
        changed = true;
        if (params.saved_file_name.IsEmpty()) KelCmd::OfferToSaveGrowthParams(*app, params);
        params.fem_units = KelCmd::StoreGrowthModelUnits(*core, params.fem_units);
    }

    // A load schedule of one cycle gives no fatigue life, however many steps are grown and
    // analysed: the user hears it before the first analysis and may stop. Parameters entered
    // just now are kept then, so that only the schedule needs mending.
    if (KelCmd::ScheduleGivesNoLife(params) &&
        UiPrompter::Current().Message(MessageKind::Warning, window, KTools::Translate(kNoLifeTitle),
                                      FX::FXString(KelCmd::NoLifeScheduleWarning().CStr()),
                                      FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES) {
        if (changed) KCore::GrowthFrontOf(*core).SetGrowthParams(&params, variables, nullptr);
        return;
    }

    // 4. Fitting, template and meshing parameters.
    KTools::List<FitFrontParams::FitData> fits = KCore::GrowthFrontOf(*core).GetFitDataList();
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    TemplateParams templates = KCore::InsertFrontOf(*core).GetTemplateParams();
    Msh3D::MeshParams mesh;
    mesh.LoadSettings();
    mesh = KCore::InsertFrontOf(*core).MeshingParameters();
    {
        FitTempWizard wizard(window, FX::FXString(KTools::Translate("Fitting & template parameters")), growth);
        const bool symmetric =
            KCore::InsertFrontOf(*core).CurrentFlaw() && KCore::InsertFrontOf(*core).CurrentFlaw()->symmetric;
        wizard.SetTemplateDialogs(GrowthTemplateDialogs(window, KCore::ModelFrontOf(*core).CurrentModel(), symmetric));
        wizard.SetInputs(params, fits, mesh, templates, params.extension_type, variables.scale_node,
                         variables.front_mult);
        wizard.SetFinishText(FX::FXString(KTools::Translate("&Next")));
        if (UiPrompter::Current().RunModal(wizard) == 0) return;
        int extension = params.extension_type;
        double scaleNode = variables.scale_node;
        KTools::List<double> multipliers;
        wizard.GetResults(fits, mesh, templates, extension, scaleNode, multipliers);
        if (extension != params.extension_type) {
            params.extension_type = extension;
            changed = true;
        }
        if (scaleNode != variables.scale_node) {
            variables.scale_node = scaleNode;
            changed = true;
        }
        if (KelCmd::MergeFrontMultipliers(variables.front_mult, multipliers)) changed = true;
    }

    // 5. Growth without templates is not offered any more.
    if (!templates.use_templates) {
        KelCmd::GrowthBox(MessageKind::Information, window, kGrowthFailedTitle,
                          "Cracks without templates no longer supported.", FX::MBOX_OK_CANCEL);
        return;
    }

    // 6. The meshing parameters stay with the core even when a later wizard is cancelled.
    KCore::InsertFrontOf(*core).SetMeshingParameters(mesh);

    // 7. The growth plan: constant steps of the chosen extension.
    GrowthPlan plan;
    {
        GrowthPlanWizard wizard(window, FX::FXString(KTools::Translate("Growth plan")), params);
        KelCmd::PrepareGrowthPlan(plan, params.extension_type,
                                  params.growth_type == GrowthParams::GrowthType::QUASI_STATIC, variables, templates,
                                  KCore::InsertFrontOf(*core).CurrentFlaw());
        wizard.SetFinishText(FX::FXString(KTools::Translate("&Next")));
        wizard.SetPlan(plan);
        if (UiPrompter::Current().RunModal(wizard) == 0) return;
        wizard.GetPlan(plan);
    }

    // 8. The analysis code and its options.
    AnalysisOptsWizard wizard(window, FX::FXString(KTools::Translate("Crack growth analysis")), false,
                              app->availableCodes, KCore::ModelFrontOf(*core).CurrentModel());
    KelCmd::AnalysisRecords records;
    KelCmd::LoadAnalysisRecords(*core, records);
    KelCmd::SetWizardOptions(wizard, *core, records);

    // 9. Start step and base name.
    KelCmd::GrowthStartFacts facts;
    facts.modelState = KCore::ModelFrontOf(*core).ModelState();
    facts.currentStepNumber = KCore::ModelFrontOf(*core).CurrentStepNumber();
    facts.crackSteps = growth != nullptr ? growth->steps.Count() : 0;
    facts.namesResultsFile =
        KCore::ModelFrontOf(*core).StaticMeta() && !KCore::ModelFrontOf(*core).StaticMeta()->rsltFile.IsEmpty();
    facts.baseFileName = KCore::ModelFrontOf(*core).ModelName();
    facts.uncrackedFile = KCore::ModelFrontOf(*core).OrigModelName();
    const KelCmd::GrowthStart start = KelCmd::GrowthStartOf(facts);
    wizard.SetCurrentStep(start.step);
    wizard.SetBaseName(start.name);
    if (UiPrompter::Current().RunModal(wizard) == 0) return;

    // 10. What the wizard chose.
    const KTools::String base = KelCmd::WizardBaseName(wizard);
    startStep = wizard.GetInt("current_step");
    const KTools::String checkName = KelCmd::GrowthStepName(base, startStep);
    if (changed) KCore::GrowthFrontOf(*core).SetGrowthParams(&params, variables, nullptr);
    if (!app->workingDirSet) app->SetWorkingDirectory(KCore::ModelFrontOf(*core).OrigModelName().DirName());
    window->SetStatusText(KTools::Translate("Running crack growth analysis ..."));

    // 11. The run, with a working copy of the chosen code's options.
    const int code = wizard.GetAnalysisCode();
    std::unique_ptr<AnalysisOptions> options = KelCmd::ChosenRecordCopy(wizard, code, records);
    if (!options) {
        window->ClearStatusText();
        return;
    }
    if ((KCore::ModelFrontOf(*core).ModelState() & KCore::kStateDisplacements) == 0 &&
        !KelCmd::CheckAnalysisFilesShown(*app, *options, checkName, KelLogic::OpenAnalysisOf(*core))) {
        window->ClearStatusText();
        return;
    }
    KelCmd::StoreAnalysisOptions(*core, *options);
    // The run's window stays until the command ends; a run that ends early hides it. It is the
    // one window of the run: the remeshing of each step shows its stages there (the run's window
    // is made first, so that the remeshing finds it).
    AutoGrowthStatus growthStatus(window, KelCmd::PlannedLastStep(plan, startStep), KCore::ModelTypeName(code).CStr());
    // The crack views frame the crack of every step as it goes in, not the insertion's.
    growthStatus.onGrownCrack = [app] { KelCmd::RemakeCrackViews(*app); };
    AutoGrowInsStatus insertStatus(window);
    bool failed = false;
    const auto hideBoth = [&] {
        insertStatus.Hide();
        growthStatus.Hide();
        failed = true;
    };
    try {
        // While a step's analysis code runs, the run's window keeps the main window painting and
        // its Cancel ends the code's processes.
        const LongWorkWatch watch(*growthStatus.window);
        KCore::GrowthFrontOf(*core).AutoGrowth(code, startStep, base, sif, plan, templates, fits, *options,
                                               &insertStatus, &growthStatus, true);
    } catch (const KTools::ExceptBase& error) {
        hideBoth();
        app->ShowError(error);
    } catch (const KCore::CancelException&) {
        // The user stopped the run between two reports. The core's model may be part way
        // through a step, so the run counts as failed: the last step written is to be reread.
        hideBoth();
    } catch (const KelvaneObject::CancelException&) {
        hideBoth();  // a cancel that came through a remeshing without being turned into an error
    } catch (const std::exception& error) {
        hideBoth();
        app->ShowError(error.what());
    }

    // 12. The outcome.
    window->ClearStatusText();
    if (failed) {
        KCore::GrowthFrontOf(*core).MarkGrowthRunFailed();
        KelCmd::GrowthBox(MessageKind::Information, window, kGrowthFailedTitle,
                          "Reread the .fdb file for last step before attempting to grow again.", FX::MBOX_OK_CANCEL);
    }

    // 13. The model display, and the crack views over the crack as grown.
    app->RebuildDisplay();
    KelCmd::RemakeCrackViews(*app);

    // 14. The core points at the last step database written.
    // An open step count lets the core grow past the plan's count: the steps it reports as
    // reached are searched too, so the core is not pointed back at an earlier step.
    const int searched = std::max(plan.numSteps, KCore::ModelFrontOf(*core).CurrentStepNumber() - startStep);
    const int k = KelCmd::LastWrittenGrowthStep(base, startStep, searched);
    if (!failed || k > 0) {
        KCore::ModelFrontOf(*core).NameModel(KelCmd::GrowthStepName(base, k + startStep));
        KCore::ModelFrontOf(*core).SetCurrentStepNumber(k + startStep);
        app->UpdateWindowTitle();
    }

    // 15. Why the growth stopped.
    if (const char* reason = StopReasonOf(params, app->GetCrackGrowth()))
        KelCmd::GrowthBox(MessageKind::Information, window, "Stop Reason", reason, FX::MBOX_OK);
}

}  // namespace

Kui::KuiStateToken* CmdGrowthAnalysis::Execute()
{
    RunGrowthAnalysis(App(), startStep);
    return nullptr;
}
