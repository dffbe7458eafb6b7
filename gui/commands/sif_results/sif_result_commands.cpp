// The Cracks menu's result commands: SIFs of the current step, SIFs along a path and for all
// fronts over the growth steps, and J-integrals by element rings. Each computes what is missing
// and opens a result window of its own; the command returns while the window stays open.
#include "gui/commands/sif_results/sif_result_commands.hpp"

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "display/display_object.hpp"
#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/app/compute_sifs_dialog.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/sifs_under_status.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/command_logic/command_availability.hpp"
#include "gui/command_logic/sif_options.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/commands/sif_results/result_window_steps.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

KTools::String SifMethodSuffix(int method)
{
    switch (method) {
    case SifCompParams::M_INTEGRAL: return KTools::Translate(" (interaction / M-integral)");
    case SifCompParams::DISP_CORR: return KTools::Translate(" (displacement correlation)");
    // The names of these three methods read the same in every language.
    case SifCompParams::VCCT: return " (VCCT)";
    case SifCompParams::VCE: return " (VCE)";
    case SifCompParams::EDI_J: return " (EDI-J)";
    default: return KTools::String();
    }
}

KTools::String SifWindowTitle(int method)
{
    KTools::String title = KTools::Translate("Stress intensity factors");
    title += SifMethodSuffix(method);
    return title;
}

KsDialog* NewSifDialog(KelvaneObject& app, FXComposite* frame, FXTopWindow* window, const KELView::Camera& camera,
                       const CrackGrowth* growth, DisplayObject* display)
{
    KCore::KELCore& core = *app.core;
    // The SIF window shows the results with the parameters in force: the stored ones are brought
    // in line with the model (as the database then records them) before the window reads them.
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0 &&
        KCore::FractureFrontOf(core).StoredSifParams() != nullptr)
        KCore::FractureFrontOf(core).SetSifCompParams(KCore::FractureFrontOf(core).GetSifCompParams());
    return new KsDialog(frame, window, camera, growth, KCore::FractureFrontOf(core).StoredSifParams(),
                        &KCore::SettingsFrontOf(core).FemUnits(), &KCore::SettingsFrontOf(core).DisplayUnits(),
                        app.UpdateCrackFrames(), display, &core);
}

int FrontSetCount(const KTools::FemModel& model)
{
    KTools::List<KTools::String> names;
    model.GetNodeSetNames(names);
    int count = 0;
    for (const KTools::String& name : names) {
        if (KelCmd::IsFrontNodeSetName(name)) ++count;
    }
    return count;
}

namespace {

using KelCmd::FirstCrackCamera;
using KelCmd::GrowthStepSifs;
using KelCmd::MainViewCamera;
using KelCmd::OpenResultWindow;

void InformationBox(KelvaneObject& app, const char* title, const char* text)
{
    UiPrompter::Current().Message(MessageKind::Information, app.mainWindow, KTools::Translate(title),
                                  FXString(KTools::Translate(text)), MBOX_OK);
}

constexpr FXuint kDialogSpace = 10;

// The J options after "J-Integral Stresses": the stresses J is computed from and, for the
// nonlinear ones, finite strains. `options.do_epj` is set only when the results hold nonlinear
// stresses; starting on the linear choice, the nonlinear one cannot be picked. False on Cancel.
bool AskJStresses(KelvaneObject& app, SifCompParams& options)
{
    KELDialogBox dialog(app.mainWindow, KTools::Translate("J-Integral Stresses"), DECOR_TITLE, 0, 0, 0, 0,
                        kDialogSpace, kDialogSpace, kDialogSpace, kDialogSpace, kDialogSpace, kDialogSpace);
    JStressesPanel* panel = new JStressesPanel(dialog.container, &dialog);
    const int choice = options.do_epj ? JStressesPanel::kNonlinear : JStressesPanel::kLinearElastic;
    panel->stressChoice.Set(choice);
    panel->finiteStrains.Set(choice == JStressesPanel::kNonlinear && options.finite_strains);
    if (choice == JStressesPanel::kLinearElastic) panel->nonlinearButton->disable();
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    options.do_epj = panel->stressChoice.Get() == JStressesPanel::kNonlinear;
    options.finite_strains = panel->finiteStrains.Get();
    return true;
}

}  // namespace

Kui::KuiStateToken* CmdSIFWizard::Execute()
{
    KelvaneObject& app = *App();
    if (!app.ComputeSifs()) return nullptr;
    ShowNewestSifs(app);
    return nullptr;
}

void CmdSIFWizard::ShowNewestSifs(KelvaneObject& app)
{
    KCore::KELCore& core = *app.core;
    KCore::GrowthFrontOf(core).KeepGrowthParams();
    const CrackGrowth& growth = *app.GetCrackGrowth();
    if (growth.steps.Count() == 0 || growth.steps[growth.steps.Count() - 1].fronts.Count() == 0) {
        InformationBox(app, "SIFs cannot be computed", "SIFs cannot be computed.\nThere are no crack fronts defined.");
        return;
    }
    const SifCompParams options = KCore::FractureFrontOf(core).GetSifCompParams();
    const KELView::Camera camera = MainViewCamera(app);
    OpenResultWindow(app, SifWindowTitle(options.sif_method), [&](FXComposite* frame, FXTopWindow* window) {
        NewSifDialog(app, frame, window, camera, &growth, app.modelDisplay.get());
    });
}

Kui::KuiStateToken* CmdSIFAll::Execute()
{
    KelvaneObject& app = *App();
    const CrackGrowth* growth = GrowthStepSifs(app, false);
    if (growth == nullptr) return nullptr;
    KCore::KELCore& core = *app.core;
    const KELView::Camera camera = FirstCrackCamera(app);
    OpenResultWindow(app, KTools::Translate("Stress Intensity Factors"), [&](FXComposite* frame, FXTopWindow* window) {
        new KsAllDialog(frame, window, camera, growth, KCore::FractureFrontOf(core).StoredSifParams(),
                        &KCore::SettingsFrontOf(core).FemUnits(), &KCore::SettingsFrontOf(core).DisplayUnits(),
                        app.UpdateCrackFrames(), app.modelDisplay.get(), &core);
    });
    return nullptr;
}

Kui::KuiStateToken* CmdSIFPath::Execute()
{
    KelvaneObject& app = *App();
    const CrackGrowth* growth = GrowthStepSifs(app, true);
    if (growth == nullptr) return nullptr;
    KCore::KELCore& core = *app.core;
    const KELView::Camera camera = FirstCrackCamera(app);
    OpenResultWindow(app, KTools::Translate("Stress intensity factors"), [&](FXComposite* frame, FXTopWindow* window) {
        new KsPathDialog(frame, window, camera, growth, KCore::FractureFrontOf(core).StoredSifParams(),
                         &KCore::SettingsFrontOf(core).FemUnits(), &KCore::SettingsFrontOf(core).DisplayUnits(),
                         app.UpdateCrackFrames(), app.modelDisplay.get(), &core);
    });
    return nullptr;
}

Kui::KuiStateToken* CmdJRings::Execute()
{
    KelvaneObject& app = *App();
    KCore::KELCore& core = *app.core;
    const char* refusal = nullptr;
    if (!KCore::InsertFrontOf(core).StoredTemplates() || !KCore::InsertFrontOf(core).StoredTemplates()->use_templates)
        refusal = "Cannot compute J without a template.";
    else if (!KCore::ModelFrontOf(core).CurrentModel() || FrontSetCount(*KCore::ModelFrontOf(core).CurrentModel()) == 0)
        refusal = "Cannot compute J without a front template.";
    if (refusal != nullptr) {
        InformationBox(app, "Cannot compute J", refusal);
        return nullptr;
    }

    const CrackGrowth* growth = app.GetCrackGrowth();
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateDisplacements) != 0) {
        SifCompParams options = KCore::FractureFrontOf(core).GetSifCompParams();
        app.DefaultSifOptions(options);
        if (!KCore::GrowthFrontOf(core).HasElasticPlasticJData()) options.do_epj = false;
        if (KCore::ModelFrontOf(core).StaticMeta() &&
            KCore::ModelFrontOf(core).StaticMeta()->analType == KCore::kModelSierra)
            options.finite_strains = true;
        if (!AskJStresses(app, options)) return nullptr;
        try {
            if (!ComputeSifsUnderStatus(app, [&] { KCore::FractureFrontOf(core).ComputeJRings(options, true); }))
                return nullptr;
        } catch (const KCore::ExceptionBase& error) {
            app.ShowError(error);
            return nullptr;
        }
        growth = app.GetCrackGrowth();
    }

    const KELView::Camera camera = FirstCrackCamera(app);
    OpenResultWindow(app, KTools::Translate("J-integral by Element Rings"),
                     [&](FXComposite* frame, FXTopWindow* window) {
                         new JsDialog(frame, window, camera, growth, &KCore::SettingsFrontOf(core).FemUnits(),
                                      &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(),
                                      app.modelDisplay.get(), &core);
                     });
    return nullptr;
}
