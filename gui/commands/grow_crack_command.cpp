// The grow crack command: one interactive crack growth step on an analysed, cracked model. It
// makes sure SIFs and complete growth parameters exist, lets the user set the step up in the
// grow wizard, and has the core fit the new fronts and remesh under a progress window. A step
// that fails puts the model, flaw and results back as they were before it.
#include <cmath>
#include <fstream>
#include <memory>

#include "core/app/exception_messages.hpp"
#include "core/app/front_fit_context.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/flaw_geometry.hpp"
#include "flaws/geom_recon.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/command_set.hpp"
#include "gui/commands/grow_wizards.hpp"
#include "gui/commands/logic/grow_step_setup.hpp"
#include "gui/commands/progress_status.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/kel_canvas.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using KCore::KELCore;

// The result kinds a failed step gives back as they were (displacements are always set again).
constexpr std::int32_t kRestoredResultKinds = KELCore::kStateTemperatures | KELCore::kStateCrackFacePressures |
                                              KELCore::kStateVoltages | KELCore::kStateContactPressures;

FX::FXuint Box(MessageKind kind, FX::FXWindow* owner, const char* title, const char* text, FX::FXuint buttons)
{
    return UiPrompter::Current().Message(kind, owner, KTools::Translate(title), FX::FXString(KTools::Translate(text)),
                                         buttons);
}

// The newest crack step has a front, that front a point, and the point SIF values.
bool NewestStepHasSifs(const CrackGrowth* growth)
{
    if (growth == nullptr || growth->steps.Count() == 0) return false;
    const CrackStep& step = growth->steps[growth->steps.Count() - 1];
    if (step.fronts.Count() == 0 || step.fronts[0].points.Count() == 0) return false;
    return (step.fronts[0].points[0].mask & FrontPoint::kKs) != 0;
}

int StepFronts(const CrackGrowth& growth, int fromEnd)
{
    const int index = growth.steps.Count() - 1 - fromEnd;
    return index >= 0 ? growth.steps[index].fronts.Count() : 0;
}

KTools::String CoreMessage(const KTools::ExceptBase& error)
{
    KTools::String message;
    GetExceptionMessages().Format(message, error.Code(), error.Message());
    return message;
}

// Asks for a file and writes the parameters to it as a GROWTH_PARAMS block. A file that
// cannot be written completely is reported: the user must not believe a partial file saved.
void OfferToSaveGrowthParams(KelvaneObject& app, const GrowthParams& params)
{
    if (Box(MessageKind::Question, app.mainWindow, "Save Parameters", "Save growth parameters to a file?",
            FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES)
        return;
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(app.mainWindow, "txt", KTools::Translate("growth parameters"), out, path)) return;
    params.Write(out, "");
    out.close();
    if (!out) ShowWriteError(app.mainWindow, path);
}

// The core's model, flaw and results as they were before the step, and its state word.
struct StepBackup {
    explicit StepBackup(const KELCore& core)
        : model(core.model ? std::make_unique<KTools::FemModel>(*core.model) : nullptr),
          flaw(core.flawGeometry ? std::make_unique<FlawGeometry>(*core.flawGeometry) : nullptr),
          results(core.results ? std::make_unique<KTools::FemResults>(*core.results) : nullptr),
          state(core.modelState)
    {
    }
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<FlawGeometry> flaw;
    std::unique_ptr<KTools::FemResults> results;
    std::int32_t state;
};

}  // namespace

namespace {

void GrowOneStep(KelvaneObject* app)
{
    KELCore* core = app->core;
    KELMainWindow* window = app->mainWindow;
    if (core == nullptr) return;

    // The history and the load-step map of the current model and results.
    CrackGrowth* growth = app->GetCrackGrowth();
    core->RebuildLoadStepMap();

    // SIF options; SIFs are computed first when the newest step has none.
    SifCompParams sif;
    const bool sifParamsSet = (core->modelState & KELCore::kStateSifParams) != 0;
    if (NewestStepHasSifs(growth)) {
        if (sifParamsSet) sif = core->GetSifCompParams();
        else app->DefaultSifOptions(sif);
    } else {
        if (sifParamsSet) {
            sif = core->GetSifCompParams();
        } else {
            app->DefaultSifOptions(sif);
            if (!RunComputeSifsDialog(window, sif, core->templateParams.get())) return;
        }
        const TemplateParams* templates = core->templateParams.get();
        if (templates != nullptr && templates->front_elem_type == TemplateParams::COLLAPSED_BRICK &&
            !templates->constrained_front) {
            Box(MessageKind::Information, window, "SIFs cannot be computed",
                "SIFs cannot be computed \nwith 'blunt' brick elements.", FX::MBOX_OK);
            return;
        }
        sif.do_epj = false;
        try {
            core->ComputeSif(sif, true);
        } catch (const KTools::ExceptBase&) {
            Box(MessageKind::Information, window, "No SIFs", "SIFs could not be computed.", FX::MBOX_OK_CANCEL);
            return;
        }
        growth = app->GetCrackGrowth();
    }
    if (!NewestStepHasSifs(growth)) {
        Box(MessageKind::Information, window, "No SIFs", "Growth cannot be computed.", FX::MBOX_OK_CANCEL);
        return;
    }

    // The load steps, the same in every crack step or the user takes the risk.
    GrowthParams params;
    GrowthVariables variables;
    int loadSteps = growth->LoadStepCountCheck();
    if (loadSteps < 0) {
        if (Box(MessageKind::Warning, window, "Inconsistent loads",
                "Inconsistent number of load steps/substeps amoung crack steps.\nComputed crack growth will "
                "probably be invalid. \nContinue ?",
                FX::MBOX_YES_NO) != KELMessageBox::ID_CLICKED_YES)
            return;
        loadSteps = -loadSteps;
    }

    // Growth parameters: the stored ones when complete, else from their wizard.
    bool complete = false;
    if ((core->modelState & KELCore::kStateGrowthParams) != 0) {
        params = core->GetGrowthParams();
        variables = core->GetGrowthVariables();
        complete = KelCmd::GrowthParamsComplete(params);
    }
    if (!complete) {
        const int coreUnits = static_cast<int>(core->femUnits.code);
        const int analysisType = core->analysisMeta ? core->analysisMeta->analType : 0;
        LoadStepMap& map = core->GetLoadStepMap();
        GrowthParamWizard wizard(window, app->availableCodes, analysisType, growth, &map, false, true);
        params.load_step_map = std::make_unique<LoadStepMap>(map);
        params.fem_units = coreUnits;
        wizard.SetParams(params);
        if (!wizard.Execute()) return;
        wizard.GetParams(params);
        params.fem_units = KelCmd::WithCoreUpperUnits(params.fem_units, coreUnits);
        if (params.saved_file_name.IsEmpty()) OfferToSaveGrowthParams(*app, params);
    }

    // The grow wizard's set-up.
    FlawGeometry* flaw = core->flawGeometry.get();
    if (flaw == nullptr) return;  // not cracked: the command is not offered then
    const KTools::FemModel* model = core->model.get();
    const KTools::FemResults* results = core->results.get();
    FrontFitContext context;
    const std::unique_ptr<KTools::SearchTreeSpline> surfaceTree =
        core->geomRecon ? core->BuildSurfaceSearchTree(*core->geomRecon) : nullptr;
    context.surfaceTree = surfaceTree.get();
    context.lengthTolerance = std::sqrt(flaw->MeanPatchArea()) / 100.0;

    TemplateParams templates = core->GetTemplateParams();
    if (templates.radius_type == TemplateParams::ABSOLUTE && templates.radii.Count() > 0)
        context.templateRadius = templates.radii[0];
    KelCmd::TrimTemplateRadii(templates, flaw->fronts.Count());
    variables.dist_step = KelCmd::StartingDistStep(variables.dist_step, templates, flaw->template_params);

    KTools::List<FitFrontParams::FitData> fits = core->GetFitDataList();
    Msh3D::MeshParams mesh = core->meshParams;
    const int coreUnits = static_cast<int>(core->femUnits.code);
    KTools::List<bool> closed;
    core->GetFrontNodeLists(closed);
    core->GetFitFrontParams();
    core->GetFitDataList();

    const KelCmd::FitReset reset = KelCmd::FittingReset(flaw->fronts.Count(), StepFronts(*growth, 0),
                                                        StepFronts(*growth, 1), growth->steps.Count(), fits);
    const bool radiiReduced = KelCmd::ApplyFittingReset(reset, StepFronts(*growth, 0), fits, variables, templates);

    ViewCameraSet view;
    if (window->Canvas() != nullptr && window->Canvas()->GetViewController() != nullptr &&
        window->Canvas()->GetViewController()->GetViewRecord() != nullptr)
        view = *window->Canvas()->GetViewController()->GetViewRecord();
    GrowNowWizard wizard(window, FX::FXString(KTools::Translate("Crack growth")), window->CurrentDisplay(), view, app,
                         core->geomRecon.get(), model, results, growth, context, app, loadSteps, false);
    wizard.doFile = KTools::Settings::Instance().ReadBool("prog_defs", "save_crk_file", false);
    wizard.SetFinishText(FX::FXString(KTools::Translate("&Next")));
    try {
        if (!wizard.Initialise(fits, params, variables, mesh, templates, coreUnits, closed)) return;
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(CoreMessage(error));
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
        Box(MessageKind::Information, window, "Crack growth failed!", "Cracks without templates no longer supported.",
            FX::MBOX_OK_CANCEL);
        return;
    }
    core->SetMeshingParameters(stepMesh);
    core->SetTemplateDefaults(stepTemplates);
    if (units == 0 && coreUnits != 0) {
        units = coreUnits;
        KTools::Logger::Instance().Warning(
            "%s", KTools::Translate("Unknown growth model units automatically switched to FEM units"));
    }
    units = KelCmd::WithCoreUpperUnits(units, coreUnits);
    if (units != coreUnits) core->SetUnits(units);
    core->SetGrowthParams(&params, variables, nullptr);

    KTools::String flawFile;
    if (wizard.GetBool("do_file", true)) {
        std::ofstream out;
        KTools::String path;
        if (AskSaveFile(window, "crk", KTools::Translate("Flaw definition"), out, path)) {
            out.close();
            flawFile = path;
        }
    }

    // The growth step, with the model, flaw and results of before it kept to go back to.
    GrowStatus status(window);
    window->SetStatusText(KTools::Translate("Growing the crack ..."));
    StepBackup backup(*core);
    // Only a remesh that the core reports finished counts as a step made.
    core->modelState &= ~KELCore::kGrowthStepMeshed;
    auto failed = [&] {
        status.Hide();
        core->modelState &= ~KELCore::kGrowthStepMeshed;
    };
    try {
        core->GrowCrack(sif, variables, stepTemplates, stepFits, flawFile, &status, false);
    } catch (const KTools::ExceptBase& error) {
        failed();
        app->ShowError(CoreMessage(error));
    } catch (const KelvaneObject::CancelException&) {
        failed();
    } catch (const KELCore::CancelException&) {
        failed();
    } catch (const std::exception& error) {
        failed();
        app->ShowError(error.what());
    }

    if ((core->modelState & KELCore::kGrowthStepMeshed) != 0) {
        app->RebuildDisplay();
        if (radiiReduced) {
            for (int i = 0; i < stepTemplates.radii.Count(); ++i) stepTemplates.radii[i] *= 2.0;
            core->SetTemplateDefaults(stepTemplates);
        }
        core->DiscardResults();
        window->ClearStatusText();
        app->UpdateWindowTitle();
        return;
    }
    if (backup.model) core->SetFemModel(*backup.model);
    if (backup.flaw) core->SetFlawGeometry(*backup.flaw);
    if (backup.results) core->SetFemResults(*backup.results);
    core->modelState |= KELCore::kStateDisplacements;
    core->modelState |= backup.state & kRestoredResultKinds;
    core->ClearLastStepResults();
    core->modelState &= ~KELCore::kStateChanged;
    window->ClearStatusText();
    Box(MessageKind::Information, window, "Crack growth failed!",
        "You can try again with different growth or fitting settings.", FX::MBOX_OK_CANCEL);
}

}  // namespace

Kui::KuiStateToken* CmdGrowCrackWizard::Execute()
{
    GrowOneStep(App());
    return nullptr;
}
