// The SingleCrystal and Electrical menus' commands: stress intensity factors resolved onto the
// slip systems or the direction of maximum shear of a cubic crystal, along the crack fronts or
// along a user path; the crystal lattice orientations; the electrostatic energy release rates.
// None changes the model: each prepares what its result needs and opens its window, which stays
// open after the command returns (the orientation panel is modal).
#include "gui/commands/crystal_commands.hpp"

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kel_object_get_node.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/crystal_dialogs.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/sif_results/result_window_steps.hpp"
#include "gui/commands/sif_results/sif_result_commands.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/results/view_orient.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace KelCmd {

bool AllMaterialsCubic(const KTools::FemModel& model)
{
    KTools::MaterialTable table(model);
    for (auto material = model.materials.Begin(); material.Valid(); material.Next()) {
        bool named = false;
        for (auto section = model.sections.Begin(); section.Valid(); section.Next()) {
            if (section.Value().material != material.Key()) continue;
            named = true;
            if (!table.IsCubic(section.Key())) return false;
        }
        if (!named) return false;
    }
    return true;
}

KTools::String ResolvedSifTitle(const char* base, int method)
{
    KTools::String title = KTools::Translate(base);
    // Resolved SIFs come from these three methods only; the others name no suffix here.
    if (method == SifCompParams::M_INTEGRAL || method == SifCompParams::DISP_CORR || method == SifCompParams::VCCT)
        title += SifMethodSuffix(method);
    return title;
}

}  // namespace KelCmd

namespace {

using KelCmd::FirstCrackCamera;
using KelCmd::OpenResultWindow;

// The resolved-SIF commands' first step, with a current model only: false, after the "Cubic
// Material Warning", when a material of the model is not cubic.
bool CubicMaterialsOrWarned(KelvaneObject& app)
{
    const KCore::KELCore& core = *app.core;
    if (!KCore::ModelFrontOf(core).CurrentModel() ||
        KelCmd::AllMaterialsCubic(*KCore::ModelFrontOf(core).CurrentModel()))
        return true;
    KelCmd::GrowthBox(MessageKind::Information, app.mainWindow, "Cubic Material Warning",
                      "Resolved SIF's currently only implemented for cubic materials.", MBOX_OK);
    return false;
}

// The front variants: the cubic check, the "Compute SIFs" dialog and computation (always asked),
// the growth parameters made sure of, then the window titled `base` and the method's suffix.
template <class Dialog>
void ResolvedOnFronts(KelvaneObject& app, const char* base)
{
    if (!CubicMaterialsOrWarned(app)) return;
    const bool computed = app.ComputeSifs();
    KCore::KELCore& core = *app.core;
    KCore::GrowthFrontOf(core).KeepGrowthParams();
    const CrackGrowth& growth = *app.GetCrackGrowth();
    if (!computed) return;
    const KELView::Camera camera = FirstCrackCamera(app);
    const SifCompParams options = KCore::FractureFrontOf(core).GetSifCompParams();
    OpenResultWindow(
        app, KelCmd::ResolvedSifTitle(base, options.sif_method), [&](FXComposite* frame, FXTopWindow* window) {
            auto* dialog = new Dialog(frame, window, camera, &growth, KCore::FractureFrontOf(core).StoredSifParams(),
                                      &KCore::SettingsFrontOf(core).FemUnits(),
                                      &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(),
                                      app.modelDisplay.get(), KCore::ModelFrontOf(core).CurrentModel(), &core);
            // "View Orientations": the crystal at a point of the chosen front, in material 1's
            // orientation (a material without one gives a zero matrix).
            KCore::KELCore* owner = &core;
            const CrackGrowth* history = &growth;
            dialog->viewOrientations = [owner, history, window](int step, int front) {
                double orientation[9] = {};
                if (KCore::ModelFrontOf(*owner).CurrentModel())
                    KTools::MaterialTable(*KCore::ModelFrontOf(*owner).CurrentModel()).GetOrientation(1, orientation);
                RunViewOrientPopup(window, step, front, history, orientation);
            };
        });
}

// The path variants: the cubic check, SIFs of the last crack step (or the load-step map) made
// sure of with the options `start` gives, then the window.
template <class Dialog>
void ResolvedOnPath(KelvaneObject& app, KelCmd::SifStart start)
{
    if (!CubicMaterialsOrWarned(app)) return;
    const CrackGrowth* growth = KelCmd::GrowthStepSifs(app, true, start);
    if (growth == nullptr) return;
    KCore::KELCore& core = *app.core;
    const KELView::Camera camera = FirstCrackCamera(app);
    OpenResultWindow(app, KTools::Translate(" Resolved stress intensity factors"),
                     [&](FXComposite* frame, FXTopWindow* window) {
                         new Dialog(frame, window, camera, growth, KCore::FractureFrontOf(core).StoredSifParams(),
                                    &KCore::SettingsFrontOf(core).FemUnits(),
                                    &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(),
                                    app.modelDisplay.get(), KCore::ModelFrontOf(core).CurrentModel(), &core);
                     });
}

constexpr FXint kOrientSpace = 10;

}  // namespace

Kui::KuiStateToken* CmdResolvedSlipSysKs::Execute()
{
    ResolvedOnFronts<KsResolvedSlipSysDialog>(*App(), "Resolved slip system stress intensity factors");
    return nullptr;
}

Kui::KuiStateToken* CmdResolvedMaxDirKs::Execute()
{
    ResolvedOnFronts<KsResolvedMaxDirDialog>(*App(), "Resolved Max shear direction stress intensity factors");
    return nullptr;
}

Kui::KuiStateToken* CmdResolvedSIFPath::Execute()
{
    ResolvedOnPath<KsResolvedPathDialog>(*App(), KelCmd::SifStart::kModelDefaults);
    return nullptr;
}

Kui::KuiStateToken* CmdResolvedMaxDirPath::Execute()
{
    ResolvedOnPath<KsResolvedPathMaxDirDialog>(*App(), KelCmd::SifStart::kPlainDefaults);
    return nullptr;
}

Kui::KuiStateToken* CmdCrystalOrient::Execute()
{
    KelvaneObject& app = *App();
    KELPopupFrame frame(app.mainWindow, KTools::Translate("Crystal orientation"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE,
                        0, 0, 0, 0, kOrientSpace, kOrientSpace, kOrientSpace, kOrientSpace, kOrientSpace, kOrientSpace);
    KELObjectGetNode nodes(&app);
    new CrystalOrient(frame.contentFrame, KelCmd::CurrentViewRecord(app.mainWindow), app.modelDisplay.get(), &nodes);
    UiPrompter::Current().RunModal(frame);
    return nullptr;
}

Kui::KuiStateToken* CmdElectrostaticERR::Execute()
{
    KelvaneObject& app = *App();
    KCore::KELCore& core = *app.core;
    // The computation refuses models without electrostatic results or fronts: its error is shown
    // here and no window opens.
    try {
        KCore::FractureFrontOf(core).ComputeElectrostaticERR();
    } catch (const KCore::ExceptionBase& error) {
        app.ShowError(error);
        return nullptr;
    }
    const CrackGrowth& growth = *app.GetCrackGrowth();
    const KELView::Camera camera = FirstCrackCamera(app);
    OpenResultWindow(app, KTools::Translate("Electrostatic energy release rate"),
                     [&](FXComposite* frame, FXTopWindow* window) {
                         new ESERRDialog(frame, window, camera, &growth, &KCore::SettingsFrontOf(core).FemUnits(),
                                         &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(),
                                         app.modelDisplay.get(), &core);
                     });
    return nullptr;
}
