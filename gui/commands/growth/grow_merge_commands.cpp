// The grow-and-merge and read-growth commands: one growth step each, on the skeleton of the grow
// crack command. Grow-and-merge grows the fronts from SIFs and merges those that meet (meant for
// nearly coplanar surface cracks); read growth takes the new front points from files, so it
// needs no SIFs and no growth parameters.
#include <memory>

#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/commands/growth/read_growth_param_dialogs.hpp"
#include "gui/growth_plan/grow_merge_wizard.hpp"
#include "gui/growth_plan/read_growth_wizard.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KCore::KELCore;

void GrowAndMerge(KelvaneObject* app)
{
    KELCore* core = app->core;
    KELMainWindow* window = app->mainWindow;
    if (core == nullptr) return;
    KelCmd::GrowthBox(MessageKind::Information, window, "Caution!", "Caution: Use with near-coplanar surface cracks.",
                      FX::MBOX_OK);

    CrackGrowth* growth = nullptr;
    SifCompParams sif;
    if (!KelCmd::MakeSureOfSifs(*app, growth, sif)) return;
    // The load-step count only decides whether the user is warned; the wizard does not take it.
    int loadSteps = 0;
    if (!KelCmd::CheckLoadSteps(*app, *growth, loadSteps)) return;
    GrowthParams params;
    GrowthVariables variables;
    if (!KelCmd::MakeSureOfGrowthParams(*app, growth, params, variables)) return;

    // The wizard's set-up: the radii, the step length and the fitting go in as the core has them.
    const FlawGeometry* flaw = KCore::InsertFrontOf(*core).CurrentFlaw();
    if (flaw == nullptr) return;  // not cracked: the command is not offered then
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    TemplateParams templates = KCore::InsertFrontOf(*core).GetTemplateParams();
    KelCmd::GrowthFitting fitting(*core, *flaw, templates);
    // The wizard's front fitter: the core's record over the flaw, with the model surface and the
    // fixed template radius of the fitting context.
    std::unique_ptr<FlawFront> fitter;
    try {
        fitter = KCore::FractureFrontOf(*core).MakeFlawFront();
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return;
    }
    fitter->SetSurfaceTree(fitting.context.surfaceTree);
    fitter->templateRadius = fitting.context.templateRadius;
    GrowMergeData merge;
    const DisplayObject noDisplay;
    const DisplayObject* shown = window->CurrentDisplay();
    GrowMergeWizard wizard(window, FX::FXString(KTools::Translate("Crack growth & merge")),
                           shown != nullptr ? *shown : noDisplay, KelCmd::CurrentViewRecord(window), app,
                           KCore::ModelFrontOf(*core).ModelForChange(), *growth, fitter.get(), &merge);
    wizard.SetTemplateDialogs(
        GrowthTemplateDialogs(window, KCore::ModelFrontOf(*core).CurrentModel(), flaw->symmetric));
    wizard.SetBool("do_file", KTools::Settings::Instance().ReadBool("prog_defs", "save_crk_file"));
    wizard.SetFinishText(FX::FXString(KTools::Translate("&Next")));
    const KelCmd::GrowthWizardInputs inputs = KelCmd::LoadGrowthWizardInputs(*core);
    try {
        wizard.SetInputs(params, variables, inputs.mesh, templates);
        wizard.SetFlaw(*flaw);
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return;
    } catch (...) {  // a command of the toolkit: nothing may end the program
        // A growth computation that fails outside the core's codes (missing point data) ends
        // the command with a box, never the program.
        KTools::LogCaughtException("Grow and merge command");
        app->ShowError(KTools::String(KTools::Translate("Crack extension cannot be computed.")));
        return;
    }
    if (UiPrompter::Current().RunModal(wizard) == 0) {
        app->UpdateWindowTitle();
        return;
    }

    // What the wizard chose goes to the core; the other growth variables stay as stored.
    int stepKind = 0;
    double distStep = 0.01;
    double cyclesStep = 1000.0;
    KTools::List<double> factors;
    TemplateParams stepTemplates;
    KTools::List<FitFrontParams::FitData> stepFits;
    Msh3D::MeshParams stepMesh;
    stepMesh.LoadSettings();
    wizard.GetResults(stepKind, distStep, cyclesStep, stepFits, stepMesh, stepTemplates, factors);
    KCore::InsertFrontOf(*core).SetMeshingParameters(stepMesh);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(stepTemplates);
    variables.dist_step = distStep;
    variables.cycles_step = cyclesStep;
    variables.front_mult = factors;
    params.extension_type = stepKind == 1 ? GrowthParams::ExtensionType::CYCLES : GrowthParams::ExtensionType::DIST;
    KCore::GrowthFrontOf(*core).SetGrowthParams(&params, variables, nullptr);

    const KTools::String flawFile = KelCmd::AskFlawFile(window, wizard.GetBool("do_file", true));
    KelCmd::RunGrowthStep(*app, {"Growing/merging the cracks ...", true}, [&](KCore::KELCoreStatusHandler* status) {
        KCore::GrowthFrontOf(*core).GrowMergeCrack(sif, variables, stepTemplates, stepFits, flawFile, status);
    });
}

void ReadGrowth(KelvaneObject* app)
{
    KELCore* core = app->core;
    KELMainWindow* window = app->mainWindow;
    if (core == nullptr) return;

    // The new fronts come from files: no SIFs are computed and none are needed.
    KCore::GrowthFrontOf(*core).KeepCrackGrowth();
    KCore::AnalysisFrontOf(*core).RebuildLoadStepMap();
    SifCompParams sif;
    KelCmd::ChooseSifOptions(*app, sif);

    const FlawGeometry* flaw = KCore::InsertFrontOf(*core).CurrentFlaw();
    if (flaw == nullptr) return;  // not cracked: the command is not offered then
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    const TemplateParams& coreTemplates = KCore::InsertFrontOf(*core).GetTemplateParams();
    KelCmd::GrowthFitting fitting(*core, *flaw, coreTemplates);
    const Msh3D::MeshParams mesh = KCore::InsertFrontOf(*core).MeshingParameters();
    const KTools::List<FitFrontParams::FitData> noFits;

    // The wizard fits on its own copy of the core's fitter, over the model surface.
    std::unique_ptr<FlawFront> fitter;
    try {
        fitter = KCore::FractureFrontOf(*core).MakeFlawFront();
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return;
    }
    fitter->SetSurfaceTree(fitting.context.surfaceTree);
    ReadCrackGrowthWizard wizard(window, FX::FXString(KTools::Translate("Read Crack Growth")),
                                 KelCmd::CurrentViewRecord(window), app, window->CurrentDisplay(), std::move(fitter));
    wizard.SetMeshParams(mesh);
    wizard.SetFitParams(noFits);
    wizard.SetTemplateParams(coreTemplates);
    wizard.SetFlawGeometry(flaw);
    FlawParamDialogs paramDialogs(KCore::ModelFrontOf(*core).CurrentModel());
    wizard.SetParamDialogs(&paramDialogs);
    if (UiPrompter::Current().RunModal(wizard) == 0) {
        app->UpdateWindowTitle();
        return;
    }

    KCore::InsertFrontOf(*core).SetMeshingParameters(wizard.GetMeshParams());
    const KTools::List<FitFrontParams::FitData> fits = wizard.GetFitParams();
    const TemplateParams templates = wizard.GetTemplateParams();
    if (!templates.use_templates) {
        KelCmd::GrowthBox(MessageKind::Information, window, "Crack growth failed!",
                          "Cracks without templates no longer supported.", FX::MBOX_OK_CANCEL);
        return;
    }
    KCore::InsertFrontOf(*core).SetTemplateDefaults(templates);
    const KTools::String flawFile = KelCmd::AskFlawFile(window, wizard.GetBool("read_do_file", true));
    KTools::Dict<int, KTools::String> frontFiles;
    wizard.GetFrontFiles(frontFiles);

    // The results are the core's to keep or drop: a failed step gives back model and flaw only.
    KelCmd::RunGrowthStep(*app, {"Growing the crack ...", false}, [&](KCore::KELCoreStatusHandler* status) {
        KCore::GrowthFrontOf(*core).GrowCrackFromFile(frontFiles, sif, templates, fits, flawFile, status);
    });
}

}  // namespace

Kui::KuiStateToken* CmdMergeCrackWizard::Execute()
{
    GrowAndMerge(App());
    return nullptr;
}

Kui::KuiStateToken* CmdReadCrackGrowthWizard::Execute()
{
    ReadGrowth(App());
    return nullptr;
}
