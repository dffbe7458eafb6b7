// The grow crack command: one interactive crack growth step on an analysed, cracked model. It
// makes sure SIFs and complete growth parameters exist, lets the user set the step up in the
// grow wizard (gui/growth_plan), and has the core fit the new fronts and remesh under a progress
// window. A step that fails puts the model, flaw and results back as they were before it.
#include <memory>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/growth/grow_wizards.hpp"
#include "gui/commands/growth/growth_page_host.hpp"
#include "gui/command_logic/grow_step_setup.hpp"
#include "gui/growth_plan/grow_now_wizard.hpp"
#include "gui/growth_plan/growth_display_panel.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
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

int StepFronts(const CrackGrowth& growth, int fromEnd)
{
    const int index = growth.steps.Count() - 1 - fromEnd;
    return index >= 0 ? growth.steps[index].fronts.Count() : 0;
}

void GrowOneStep(KelvaneObject* app)
{
    KELCore* core = app->core;
    KELMainWindow* window = app->mainWindow;
    if (core == nullptr) return;

    // The history, the load-step map, and SIFs for the newest step.
    CrackGrowth* growth = nullptr;
    SifCompParams sif;
    if (!KelCmd::MakeSureOfSifs(*app, growth, sif)) return;

    // The load steps, the same in every crack step or the user takes the risk; then the growth
    // parameters, the stored ones when complete, else from their wizard.
    GrowthParams params;
    GrowthVariables variables;
    int loadSteps = 0;
    if (!KelCmd::CheckLoadSteps(*app, *growth, loadSteps)) return;
    if (!KelCmd::MakeSureOfGrowthParams(*app, growth, params, variables)) return;

    // The grow wizard's set-up.
    const FlawGeometry* flaw = KCore::InsertFrontOf(*core).CurrentFlaw();
    if (flaw == nullptr) return;  // not cracked: the command is not offered then
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    TemplateParams templates = KCore::InsertFrontOf(*core).GetTemplateParams();
    KelCmd::GrowthFitting fitting(*core, *flaw, templates);
    KelCmd::TrimTemplateRadii(templates, flaw->fronts.Count());
    variables.dist_step = KelCmd::StartingDistStep(variables.dist_step, templates, flaw->template_params);
    KelCmd::GrowthWizardInputs inputs = KelCmd::LoadGrowthWizardInputs(*core);

    const KelCmd::FitReset reset = KelCmd::FittingReset(flaw->fronts.Count(), StepFronts(*growth, 0),
                                                        StepFronts(*growth, 1), growth->steps.Count(), inputs.fits);
    const bool radiiReduced =
        KelCmd::ApplyFittingReset(reset, StepFronts(*growth, 0), inputs.fits, variables, templates);

    // The wizard's front fitter: the core's record over the flaw, with the model surface and
    // the fixed template radius of the fitting context.
    std::unique_ptr<FlawFront> fitter;
    try {
        fitter = KCore::FractureFrontOf(*core).MakeFlawFront();
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return;
    }
    fitter->SetSurfaceTree(fitting.context.surfaceTree);
    fitter->templateRadius = fitting.context.templateRadius;
    const DisplayObject noDisplay;
    const DisplayObject* shown = window->CurrentDisplay();
    // The display page reaches the core's load steps and the SIF window through the host, which
    // outlives the wizard.
    KelCmd::GrowthPageCommandHost host(*app);
    GrowNowWizard wizard(window, FX::FXString(KTools::Translate("Crack growth")), shown != nullptr ? *shown : noDisplay,
                         KelCmd::CurrentViewRecord(window), app, KCore::ModelFrontOf(*core).ModelForChange(), *growth,
                         fitter.get());
    wizard.SetTemplateDialogs(
        GrowthTemplateDialogs(window, KCore::ModelFrontOf(*core).CurrentModel(), flaw->symmetric));
    if (wizard.dispPage != nullptr) wizard.dispPage->SetHost(&host);
    wizard.SetBool("do_file", KTools::Settings::Instance().ReadBool("prog_defs", "save_crk_file"));
    wizard.SetFinishText(FX::FXString(KTools::Translate("&Next")));
    try {
        if (!wizard.Initialise(inputs.fits, params, variables, inputs.mesh, templates, inputs.units, inputs.closed))
            return;
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return;
    } catch (...) {  // a command of the toolkit: nothing may end the program
        // A growth computation that fails outside the core's codes (missing point data) ends
        // the command with a box, never the program.
        KTools::LogCaughtException("Crack growth command");
        app->ShowError(KTools::String(KTools::Translate("Crack extension cannot be computed.")));
        return;
    }
    wizard.SetFlawGeometry(*flaw);
    if (UiPrompter::Current().RunModal(wizard) == 0) {
        app->UpdateWindowTitle();
        return;
    }

    // What the wizard chose goes to the core.
    TemplateParams stepTemplates;
    KTools::List<FitFrontParams::FitData> stepFits;
    Msh3D::MeshParams stepMesh;
    stepMesh.LoadSettings();
    int units = 0;
    wizard.CollectResults(stepFits, params, variables, stepMesh, stepTemplates, units);
    if (!stepTemplates.use_templates) {
        KelCmd::GrowthBox(MessageKind::Information, window, "Crack growth failed!",
                          "Cracks without templates no longer supported.", FX::MBOX_OK_CANCEL);
        return;
    }
    KCore::InsertFrontOf(*core).SetMeshingParameters(stepMesh);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(stepTemplates);
    KelCmd::StoreGrowthModelUnits(*core, units);
    KCore::GrowthFrontOf(*core).SetGrowthParams(&params, variables, nullptr);

    const KTools::String flawFile = KelCmd::AskFlawFile(window, wizard.GetBool("do_file", true));

    // The growth step, with the model, flaw and results of before it kept to go back to.
    KelCmd::RunGrowthStep(
        *app, {"Growing the crack ...", true},
        [&](KCore::KELCoreStatusHandler* status) {
            KCore::GrowthFrontOf(*core).GrowCrack(sif, variables, stepTemplates, stepFits, flawFile, status, false);
        },
        [&] {
            if (!radiiReduced) return;
            for (int i = 0; i < stepTemplates.radii.Count(); ++i) stepTemplates.radii[i] *= 2.0;
            KCore::InsertFrontOf(*core).SetTemplateDefaults(stepTemplates);
        });
}

}  // namespace

Kui::KuiStateToken* CmdGrowCrackWizard::Execute()
{
    GrowOneStep(App());
    return nullptr;
}
