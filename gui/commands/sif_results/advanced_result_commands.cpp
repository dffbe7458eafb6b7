// The Advanced menu's result commands: the contour-integral output of the analysis code, the
// crack opening displacements, the standard template data file and the crack-face tractions of
// an external stress field; and the two commands that choose the external files of an initial
// stress or strain field for the next SIF computation. Each reports its own failures.
#include <memory>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/analysis_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/tractions_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/sifs_under_status.hpp"
#include "gui/commands/sif_results/advanced_result_dialogs.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/sif_results/result_window_steps.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "gui/tractions/traction_wizard.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/tractions/crack_traction.hpp"

using namespace FX;
using KCore::KELCore;
using KTools::Translate;

namespace {

constexpr FXint kSpace = 10;

void InformationBox(KelvaneObject& app, const char* title, const char* text)
{
    UiPrompter::Current().Message(MessageKind::Information, app.mainWindow, Translate(title),
                                  FXString(Translate(text)), MBOX_OK);
}

int AnalysisCode(const KELCore& core)
{
    return KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0;
}

// The six values of an external field as the wizard exchanges them.
struct ExternalField {
    int analysisCode = 0;
    KTools::String meshFile;
    KTools::String stressFile;
    int step = 0;
    int substep = -1;
    double scale = 1.0;
};

// The initial-stress (or, with `strain`, initial-strain) group of the SIF options.
ExternalField InitialField(const SifCompParams& options, bool strain)
{
    if (strain)
        return {options.strain_model_type, options.strain_mesh_file, options.strain_file,
                options.strain_step,       options.strain_substep,   options.strain_scale};
    return {options.initial_model_type,  options.initial_mesh_file,      options.initial_stress_file,
            options.initial_stress_step, options.initial_stress_substep, options.initial_stress_scale};
}

void SetInitialField(SifCompParams& options, bool strain, const ExternalField& field)
{
    if (strain) {
        options.do_initial_strain = true;
        options.strain_model_type = field.analysisCode;
        options.strain_mesh_file = field.meshFile;
        options.strain_file = field.stressFile;
        options.strain_step = field.step;
        options.strain_substep = field.substep;
        options.strain_scale = field.scale;
        return;
    }
    options.init_stress = true;
    options.initial_model_type = field.analysisCode;
    options.initial_mesh_file = field.meshFile;
    options.initial_stress_file = field.stressFile;
    options.initial_stress_step = field.step;
    options.initial_stress_substep = field.substep;
    options.initial_stress_scale = field.scale;
}

// Runs the external-file wizard titled `title` in the mode of `strain`, prefilled from the core's
// initial-stress (strain) group when that group is in use. False on Cancel; else `field` holds
// the values the user finished with.
bool AskExternalField(KelvaneObject& app, const char* title, bool strain, ExternalField& field)
{
    KELCore& core = *app.core;
    CrackTractExternalWizard wizard(app.mainWindow, KTools::String(Translate(title)), app.availableCodes,
                                    AnalysisCode(core), false, !strain);
    wizard.SetInt("has_temp", 0);  // a field of its own: no temperature goes with it
    const SifCompParams& options = KCore::FractureFrontOf(core).GetSifCompParams();
    if (strain ? options.do_initial_strain : options.init_stress) {
        const ExternalField stored = InitialField(options, strain);
        wizard.SetInt("analysis_code", stored.analysisCode);
        wizard.SetText("external_mesh_file", stored.meshFile);
        wizard.SetText("external_stress_file", stored.stressFile);
        wizard.SetInt("external_step", stored.step);
        wizard.SetInt("external_substep", stored.substep);
        wizard.SetDouble("external_scale", stored.scale);
    }
    if (!wizard.Execute()) return false;
    field.analysisCode = wizard.GetInt("analysis_code");
    field.meshFile = wizard.GetText("external_mesh_file");
    field.stressFile = wizard.GetText("external_stress_file");
    field.step = wizard.GetInt("external_step");
    field.substep = wizard.GetInt("external_substep");
    field.scale = wizard.GetDouble("external_scale");
    return true;
}

// The initial-stress and initial-strain commands: the chosen field replaces the group of a copy
// of the core's SIF options, which becomes the core's; it takes effect at the next SIF run.
void ChooseInitialField(KelvaneObject& app, const char* title, bool strain)
{
    ExternalField field;
    if (!AskExternalField(app, title, strain, field)) return;
    KELCore& core = *app.core;
    SifCompParams options = KCore::FractureFrontOf(core).GetSifCompParams();
    SetInitialField(options, strain, field);
    KCore::FractureFrontOf(core).SetSifCompParams(options);
}

// The distance behind the fronts at which the crack opening is measured: a third of the first
// absolute template radius, else a third of the growth distance step, else 0.01.
double CodDistance(KELCore& core)
{
    double distance = 0.0;
    const TemplateParams* templates = KCore::InsertFrontOf(core).StoredTemplates();
    if (templates != nullptr && templates->use_templates && templates->radius_type == TemplateParams::ABSOLUTE &&
        templates->radii.Count() > 0)
        distance = templates->radii[0] / 3.0;
    if (distance <= 0.0 && (KCore::ModelFrontOf(core).ModelState() & KCore::kStateGrowthParams) != 0)
        distance = KCore::GrowthFrontOf(core).GetGrowthVariables().dist_step / 3.0;
    if (distance <= 0.0) distance = 0.01;
    return distance;
}

// Why COD cannot be shown for the core's flaw and templates; null when it can.
const char* CodRefusal(const KELCore& core)
{
    if (KCore::InsertFrontOf(core).CurrentFlaw() && KCore::InsertFrontOf(core).CurrentFlaw()->symmetric)
        return "Not available yet for symmetry cracks.";
    const TemplateParams* templates = KCore::InsertFrontOf(core).StoredTemplates();
    if (templates == nullptr) return nullptr;
    if (templates->temp_type == TemplateParams::NOTCH) return "Not available for notches.";
    if (templates->front_elem_type == TemplateParams::COLLAPSED_BRICK && !templates->constrained_front)
        return "Not available for 'blunt' brick template elements.";
    return nullptr;
}

}  // namespace

Kui::KuiStateToken* CmdAContourIntegral::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const char* filter = "All files(*)";
    if (AnalysisCode(core) == KCore::kModelAnsys) filter = "ANSYS results(*.out,*.OUT)\nAll files(*)";
    else if (AnalysisCode(core) == KCore::kModelAbaqus) filter = "ABAQUS results(*.dat,*.DAT)\nAll files(*)";

    KELDialogBox dialog(app.mainWindow, Translate("Analysis output data"), DECOR_TITLE, 0, 0, 0, 0, kSpace, kSpace,
                        kSpace, kSpace, kSpace, kSpace);
    auto* panel = new ReadDispPanel(dialog.container, &dialog, KTools::String(Translate(filter)));
    panel->forward_target = &dialog;
    panel->forward_message = FXDialogBox::ID_ACCEPT;
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    const KTools::String file = dialog.GetText("file_name");
    const bool mapResults = dialog.GetBool("do_map_results", true);

    KTools::List<KTools::Vec3D> points;
    KTools::List<KTools::List<double>> values;
    app.mainWindow->SetStatusText(KTools::String::Format("Reading contour integral data from (%s) ...", file.CStr()));
    try {
        KCore::AnalysisFrontOf(core).ReadCIData(file, points, values, mapResults);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    app.mainWindow->ClearStatusText();

    if (points.Count() == 0) {
        InformationBox(app, "No CI Data", "There is no contour integral data.");
        return nullptr;
    }
    const CrackGrowth& growth = *app.GetCrackGrowth();
    const KELView::Camera camera = KelCmd::FirstCrackCamera(app);
    KelCmd::OpenResultWindow(app, Translate("Contour integral data"), [&](auto* frame, auto* window) {
        new CIdataDialog(frame, window, camera, points, values, &growth, &KCore::SettingsFrontOf(core).FemUnits(),
                         &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(), app.modelDisplay.get(),
                         &core);
    });
    return nullptr;
}

Kui::KuiStateToken* CmdWriteCODData::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    if (const char* refusal = CodRefusal(core)) {
        InformationBox(app, "Display COD", refusal);
        return nullptr;
    }
    try {
        // A cancelled computation opens no window: the user stopped the command.
        if (!ComputeSifsUnderStatus(app, [&] { KCore::FractureFrontOf(core).ComputeCOD(CodDistance(core), false); }))
            return nullptr;
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    // The window opens all the same: it shows what the last crack step holds.
    const CrackGrowth& growth = *app.GetCrackGrowth();
    const KELView::Camera camera = KelCmd::FirstCrackCamera(app);
    KelCmd::OpenResultWindow(app, Translate("Crack opening displacements"), [&](auto* frame, auto* window) {
        new CODDialog(frame, window, camera, &growth, &KCore::SettingsFrontOf(core).FemUnits(),
                      &KCore::SettingsFrontOf(core).DisplayUnits(), app.UpdateCrackFrames(), app.modelDisplay.get(),
                      &core);
    });
    return nullptr;
}

Kui::KuiStateToken* CmdWriteStdTempData::Execute()
{
    KelvaneObject& app = *App();
    // Only the name is asked: the core replaces the file in one step once its data is complete,
    // so a failed write neither leaves an empty file nor empties the one it was to replace.
    KTools::String path;
    if (!AskSaveFileName(app.mainWindow, "std", Translate("Std temp data"), path)) return nullptr;
    try {
        KCore::ModelFrontOf(*app.core).WriteStdTempData(path);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdInitStressFile::Execute()
{
    ChooseInitialField(*App(), "Initial stress file", false);
    return nullptr;
}

Kui::KuiStateToken* CmdInitStrainFile::Execute()
{
    ChooseInitialField(*App(), "Initial strain file", true);
    return nullptr;
}

Kui::KuiStateToken* CmdPlotCFTStressFile::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    ExternalField field;
    if (!AskExternalField(app, "CFT stress file", false, field)) return nullptr;

    ExternalCrackTraction traction;
    traction.model_type = field.analysisCode;
    traction.mesh_file = field.meshFile;
    traction.stress_file = field.stressFile;
    traction.external_step = field.step;
    traction.external_substep = field.substep;
    traction.stress_scale = field.scale;

    // The external field is read before any window opens: a code without a reader, a file that
    // does not read and a core error each end the command in the error box.
    KTools::List<ResidElemTract> faces;
    const std::unique_ptr<KCore::CodeWrapper> wrapper = KCore::CodeWrapper::Create(field.analysisCode);
    if (!wrapper) {
        app.ShowError(KTools::String(Translate("There is no reader for the analysis code of the stress file.")));
        return nullptr;
    }
    try {
        KCore::CodeWrapper::FemModelPtr mesh;
        KCore::CodeWrapper::FemResultsPtr results;
        if (!wrapper->ReadMeshStress(field.meshFile, field.stressFile, mesh, results) || !mesh || !results) {
            app.ShowError(KTools::String::Format(Translate("Error reading the mesh (%s) or the stresses (%s)"),
                                                 field.meshFile.CStr(), field.stressFile.CStr()));
            return nullptr;
        }
        faces = KCore::TractionsFrontOf(core).ComputeExternalFaceTractions(traction, *mesh, *results, -1);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
        return nullptr;
    }

    // The viewer starts from the first crack's camera and keeps its own view state from there.
    ViewCameraSet view;
    view.current = KelCmd::FirstCrackCamera(app);
    view.reference = view.current;
    KelCmd::OpenResultWindow(app, Translate("Response"), [&](auto* frame, auto*) {
        auto* dialog = new CFTViewDialog(frame, view, KCore::ModelFrontOf(core).CurrentModel());
        if (faces.Count() > 0)
            dialog->SetTractionData(faces, field.meshFile, field.stressFile, field.step, field.substep, field.scale,
                                    field.analysisCode);
    });
    return nullptr;
}
