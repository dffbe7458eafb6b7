// The Fretting menu's commands: the contact model with its results read, the nucleation test
// data imported, the nucleation lives computed, and the model coloured by boundary region. Each
// works on its own whole copy of the core's fretting record, lets its window work on that copy
// and stores a copy of it back; the core's record is never edited in place.
#include <fstream>
#include <memory>

#include "core/app/exception_messages.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/app/state/fretting_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "display/display_object.hpp"
#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/bcs/contact_pairs.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/fretting_dialogs.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/file_display/model_io_dialogs.hpp"
#include "gui/fretting/models/fret_nucleation.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

using namespace FX;
using KCore::KELCore;
using KTools::String;

namespace {

constexpr int kAnsysModel = 2;
constexpr int kAbaqusModel = 4;
constexpr int kNastranModel = 8;

// The status line text of a command, put back whichever way the command ends.
class CommandStatusText {
public:
    CommandStatusText(KELMainWindow* window, const String& text) : window_(window)
    {
        if (window_ != nullptr) window_->SetStatusText(text);
    }
    ~CommandStatusText()
    {
        if (window_ != nullptr) window_->ClearStatusText();
    }
    CommandStatusText(const CommandStatusText&) = delete;
    CommandStatusText& operator=(const CommandStatusText&) = delete;

private:
    KELMainWindow* window_;
};

// A translated format with the model file's name (and extension) in it.
String FileStatus(const char* format, const String& path)
{
    return String::Format(KTools::Translate(format), path.FileName().CStr());
}

// The model file chooser's types, the preferred code first; none for an unknown preference.
// NASTRAN decks come with either of two extensions.
void ModelFileTypes(const String& preferred, KelStrings& names, KTools::List<KelStrings>& patterns)
{
    names.Clear();
    patterns.Clear();
    const KelStrings ansys{"cdb"}, abaqus{"inp"}, nastran{"bdf", "nas"};
    if (preferred == "ANSYS") {
        names = KelStrings{"ANSYS", "ABAQUS", "NASTRAN"};
        patterns = KTools::List<KelStrings>{ansys, abaqus, nastran};
    } else if (preferred == "ABAQUS") {
        names = KelStrings{"ABAQUS", "ANSYS", "NASTRAN"};
        patterns = KTools::List<KelStrings>{abaqus, ansys, nastran};
    } else if (preferred == "NASTRAN") {
        names = KelStrings{"NASTRAN", "ANSYS", "ABAQUS"};
        patterns = KTools::List<KelStrings>{nastran, ansys, abaqus};
    }
}

// The model code of a lower-cased extension; 0 for one that names no model reader.
int ModelTypeOf(const String& extension)
{
    if (extension == "cdb") return kAnsysModel;
    if (extension == "inp") return kAbaqusModel;
    if (extension == "bdf" || extension == "nas") return kNastranModel;
    return 0;
}

// The model of `path` read for the contact selection, with its node-to-element map. The
// readers' errors reach the caller.
std::unique_ptr<KTools::FemModel> ReadSelectionModel(KelvaneObject& app, int modelType, const String& path)
{
    auto model = std::make_unique<KTools::FemModel>();
    {
        CommandStatusText status(app.mainWindow, FileStatus("Importing (%s)", path));
        if (modelType == kAnsysModel) {
            ReadAnsysModel(*model, path, kAnsysReadOrdinary, 0, false);
        } else if (modelType == kAbaqusModel) {
            ReadAbaqusModel(*model, path, kAbaqusReadOrdinary, 0, false);
        } else {
            std::ifstream in(path.CStr());
            ReadNastranModel(in, *model, path, 0, 0);
        }
    }
    model->BuildNodeElemMap();
    return model;
}

// The core's boundary geometry, or null when the core has none to give.
const GeomRecon* BoundaryGeometry(KELCore& core)
{
    if (!KCore::ModelFrontOf(core).ModelRecon() && !KCore::ModelFrontOf(core).OrigModel() &&
        !KCore::ModelFrontOf(core).CurrentModel())
        return nullptr;
    try {
        KCore::InsertFrontOf(core).KeepGeomRecon();
        return &KCore::InsertFrontOf(core).GetGeomRecon();
    } catch (const KCore::ExceptionBase&) {
        return nullptr;
    }
}

// The main display rebuilt from the core's boundary geometry with colour by region as given; the
// old display goes once the window holds the new one. False, nothing changed, without geometry.
bool ShowRegionDisplay(KelvaneObject& app, const GeomRecon& recon, bool colorRegions)
{
    std::unique_ptr<DisplayObject> display = BuildModelDisplay(recon, app.GetCrackGrowth(),
                                                               app.splineTree, app.polyTree, colorRegions);
    if (app.mainWindow != nullptr) app.mainWindow->SetDisplay(display.get());
    app.modelDisplay = std::move(display);
    return true;
}

// The mesh show flag of the main view's record set to `value`; when it changed, the solid or the
// mesh is shown as the flag says and drawn. The panel's Mesh check button is left as it is.
void SetViewMeshFlag(KelvaneObject& app, bool value)
{
    KELViewOptPanel* panel = app.mainWindow != nullptr ? app.mainWindow->SidePanel() : nullptr;
    if (panel == nullptr) return;
    ViewCameraSet* record = panel->GetViewRecord();
    if (record == nullptr || record->showMesh == value) return;
    record->showMesh = value;
    app.SetMeshOn(value, true);
}

// The camera fitted and kept as the reset view when a display is shown, then the mesh off.
void FitViewWithoutMesh(KelvaneObject& app)
{
    KELMainWindow* window = app.mainWindow;
    if (window != nullptr && window->CurrentDisplay() != nullptr && window->SidePanel() != nullptr)
        window->SidePanel()->ResetView(true);
    SetViewMeshFlag(app, false);
}

}  // namespace

Kui::KuiStateToken* CmdFrettingDataRead::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const std::unique_ptr<Fretting::FretModelData> state = KelCmd::CopyFrettingState(KelCmd::CoreFrettingState(core));

    FrettingReadDataWizard wizard(app.mainWindow, KTools::Translate("Fretting read data"), &state->raw_data);
    if (UiPrompter::Current().RunModal(wizard) == 0) return nullptr;
    const String dataFile = wizard.GetText("fretting_data_file");
    const int fitType = wizard.GetInt("fretting_life_fitfunc_type");
    const int fitId = wizard.GetInt("fretting_life_fitfunc_id");

    app.StartSessionLog(dataFile);
    KelCmd::StoreFrettingState(core, *state);
    try {
        KCore::FrettingFrontOf(core).FretNucleationDataImport(dataFile, fitType, fitId);
    } catch (const KCore::ExceptionBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdFrettingModelRead::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;

    KelStrings names;
    KTools::List<KelStrings> patterns;
    ModelFileTypes(KTools::Settings::Instance().ReadString("prog_defs", "fe_input"), names, patterns);
    String modelPath;
    {
        // Only the path is wanted here: the stream the chooser opened is closed at once.
        std::ifstream chosen;
        if (!AskOpenFile(app.mainWindow, BuildFilePatterns(patterns, names), chosen, modelPath)) return nullptr;
    }
    if (modelPath.Length() == 0) return nullptr;
    const String extension = modelPath.Extension().ToLower();

    FrettingResultsReadWizard results(app.mainWindow, KTools::Translate("Fretting read results"), extension);
    if (UiPrompter::Current().RunModal(results) == 0) return nullptr;
    const int resultsOption = results.GetInt("results_option");
    KelStrings resultFiles;
    KTools::List<KTools::ResultsId> loadCases;
    if (resultsOption != 0) {
        resultFiles.Append(results.GetText("fretting_dtp_file"));
        loadCases.Append(KTools::ResultsId{-1, -1});
    } else {
        const bool wanted[2] = {results.GetBool("fretting_lc1"), results.GetBool("fretting_lc2")};
        const auto* files = static_cast<const KelStrings*>(results.DataOfKind("fretting_file", KELDataMixin::kStringList));
        const auto* cases = static_cast<const KTools::List<KTools::ResultsId>*>(
            results.DataOfKind("fretting_lcs", FretGui::kResultsIdListKind));
        for (int i = 0; files != nullptr && cases != nullptr && i < files->Count() && i < 2; ++i) {
            if (!wanted[i] || (*files)[i].Length() == 0) continue;
            resultFiles.Append((*files)[i]);
            if (i < cases->Count()) loadCases.Append((*cases)[i]);
        }
        if (resultFiles.Count() == 0) return nullptr;
    }
    const int modelType = ModelTypeOf(extension);
    if (modelType == 0) return nullptr;

    KelStrings pairs;
    {
        const std::unique_ptr<KTools::FemModel> selection = ReadSelectionModel(app, modelType, modelPath);
        const KTools::String title(KTools::Translate("Select contact-pair surface"));
        ContactSelectWizard select(OwnerOrRoot(app.mainWindow), title, KelCmd::CurrentViewRecord(app.mainWindow),
                                   selection.get());
        // Its only step is its last: Finish ends the modal run with result 1, and it is enabled
        // only while exactly one pair is checked.
        KELWizardDBox& step = *select.steps[0];
        step.SetNextText(select.finishText.CStr());
        select.panel->Activate();
        if (UiPrompter::Current().RunModal(step) == 0) return nullptr;
        pairs = select.CheckedPairs();
    }

    app.StartSessionLog(modelPath);
    {
        CommandStatusText status(app.mainWindow, FileStatus("Processing (%s)", modelPath));
        try {
            KCore::FrettingFrontOf(core).FretModelImport(modelType, modelPath, resultFiles, loadCases, pairs,
                                                         resultsOption);
        } catch (const KCore::ExceptionBase& error) {
            app.ShowError(error);
        }

        // Shown whether or not the import went through: what the core read is on display.
        const std::unique_ptr<Fretting::FretModelData> state =
            KelCmd::CopyFrettingState(KelCmd::CoreFrettingState(core));
        state->color_regions = true;
        KCore::ModelFrontOf(core).NameModel(modelPath.BaseName());
        if (const GeomRecon* recon = BoundaryGeometry(core)) ShowRegionDisplay(app, *recon, true);
        FitViewWithoutMesh(app);
        app.UpdateWindowTitle();
        KelCmd::StoreFrettingState(core, *state);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdFrettingNucleation::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    CommandStatusText status(app.mainWindow, KTools::Translate("Computing fretting..."));
    const std::unique_ptr<Fretting::FretModelData> state = KelCmd::CopyFrettingState(KelCmd::CoreFrettingState(core));
    if (state->load_case_count == 0) return nullptr;

    if (state->load_case_count > 2) {
        KELDialogBox pairDialog(app.mainWindow, KTools::Translate("Load step_substep"));
        auto* panel = new ChooseLcPanel(pairDialog.container, &pairDialog, state.get());
        if (UiPrompter::Current().RunModal(pairDialog) == 0) return nullptr;
        int mode = 0;
        KTools::List<KTools::ResultsId> cases;
        panel->GetSelection(mode, cases);
        state->first_load_case = cases.Count() > 0 ? cases[0] : KTools::ResultsId{};
        state->last_load_case = cases.Count() > 1 ? cases[1] : KTools::ResultsId{};
        state->multi_step = mode != 0;
    }

    // The wizard's own copies: its previews and point queries never touch the core's model.
    std::unique_ptr<KTools::SearchTreeSpline> splineTree;
    std::unique_ptr<KTools::SearchTreePoly> polyTree;
    const GeomRecon* recon = BoundaryGeometry(core);
    std::unique_ptr<DisplayObject> display;
    if (recon != nullptr)
        display = BuildModelDisplay(*recon, app.GetCrackGrowth(), splineTree, polyTree, false);
    std::unique_ptr<KTools::FemModel> model;
    std::unique_ptr<KTools::MeshTools> locator;
    if (KCore::ModelFrontOf(core).CurrentModel()) {
        model = std::make_unique<KTools::FemModel>(*KCore::ModelFrontOf(core).CurrentModel());
        model->BuildNodeElemMap();
        locator = std::make_unique<KTools::MeshTools>(*model);
    }
    std::unique_ptr<KTools::FemResults> results;
    if (KCore::ModelFrontOf(core).CurrentResults())
        results = std::make_unique<KTools::FemResults>(*KCore::ModelFrontOf(core).CurrentResults());

    FrettingNucleationWizard wizard(app.mainWindow, KTools::Translate("Fretting nucleation"),
                                    KelCmd::CurrentViewRecord(app.mainWindow), display.get(), recon, model.get(),
                                    results.get(), locator.get(), state.get());
    if (UiPrompter::Current().RunModal(wizard) == 0) return nullptr;

    int modelCode = 0;
    int averaging = 0;
    KTools::Dict<String, double> parameters;
    String saveFile;
    bool addResidual = false;
    wizard.GetNucleationInputs(modelCode, averaging, parameters, saveFile, addResidual);
    KTools::InterpFunc residual;

    // The id file goes into the core's working directory, where the core's own files go, and
    // never over a file of that name beside the model; a file that cannot be written is told.
    String surfaceFile;
    if (addResidual) {
        KTools::List<int> faces;
        wizard.GetResidualInputs(residual, faces);
        const String path = FretGui::ResidualSurfaceFile(KCore::SettingsFrontOf(core).WorkingDirectory(),
                                                         KCore::ModelFrontOf(core).ModelName());
        if (!FretGui::WriteResidualSurfaceIds(path, faces, surfaceFile)) {
            KTools::Logger::Instance().Warning("%s", "Error saving residual surface data to file");
            UiPrompter::Current().Message(MessageKind::Error, app.mainWindow, KTools::Translate("Fretting nucleation"),
                                          KTools::Translate("Error saving residual surface data to file"));
            return nullptr;
        }
    }

    app.StartSessionLog(state->model_file);
    KelCmd::StoreFrettingState(core, *state);
    try {
        KCore::FrettingFrontOf(core).FretNucleationCycles(modelCode, parameters, averaging, saveFile, addResidual,
                                                          residual, surfaceFile, state->first_load_case,
                                                          state->last_load_case);
    } catch (const KCore::ExceptionBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdFrettingRegionColor::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const std::unique_ptr<Fretting::FretModelData> state = KelCmd::CopyFrettingState(KelCmd::CoreFrettingState(core));

    ColorRegionDialog dialog(app.mainWindow, state->color_regions);
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    const bool colorRegions = dialog.GetBool("do_color_region");
    if (colorRegions == state->color_regions) return nullptr;

    state->color_regions = colorRegions;
    if (const GeomRecon* recon = BoundaryGeometry(core)) ShowRegionDisplay(app, *recon, colorRegions);
    KelCmd::StoreFrettingState(core, *state);
    FitViewWithoutMesh(app);
    return nullptr;
}
