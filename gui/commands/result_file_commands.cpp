// The commands around the current model's analysis results: reading a results file of the
// model's analysis code, the response window (deformed mesh and contours) and the crack growth
// data file, written after SIFs of the newest crack step were made sure of.
#include "core/app/state/model_front.hpp"
#include "core/app/state/analysis_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/startup_settings.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/commands/sif_results/result_dialogs.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;
using KCore::KELCore;

namespace {

// The results chooser's file types for the analysis code of the current model.
const char* ResultPatterns(int code)
{
    switch (code) {
    case KelApp::kCodeAnsys: return "ANSYS results(*.dtp,*.DTP)\nAll files(*)";
    case KelApp::kCodeAbaqus: return "ABAQUS results(*.dtp,*.DTP)\nAll files(*)";
    case KelApp::kCodeNastran: return "NASTRAN results(*.pch,*.PCH)\nAll files(*)";
    case KelApp::kCodeOxbolt: return "OxBOLT results(*.h5m)\nAll files(*)";
    default: return "All files(*)";
    }
}

// A copy of the side panel's view record; the default record without a panel.
ViewCameraSet SidePanelRecord(KelvaneObject& app)
{
    if (app.mainWindow == nullptr || app.mainWindow->SidePanel() == nullptr) return ViewCameraSet();
    const ViewCameraSet* record = app.mainWindow->SidePanel()->GetViewRecord();
    return record != nullptr ? *record : ViewCameraSet();
}

}  // namespace

Kui::KuiStateToken* CmdReadResults::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const int code = KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0;

    KELDialogBox dialog(app.mainWindow, FXString(KTools::Translate("Results file")));
    new ReadDispPanel(dialog.container, &dialog, KTools::String(KTools::Translate(ResultPatterns(code))));
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;

    const KTools::String fileName = dialog.GetText("file_name");
    const bool mapResults = dialog.GetBool("do_map_results", true);
    if (app.mainWindow != nullptr) app.mainWindow->SetStatusText(KTools::String("Reading results (") + fileName + ") ...");
    try {
        KCore::AnalysisFrontOf(core).ReadResponse(fileName, mapResults);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    if (app.mainWindow != nullptr) app.mainWindow->ClearStatusText();
    app.UpdateWindowTitle();
    return nullptr;
}

Kui::KuiStateToken* CmdViewResponse::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    // Owned by the application, not the main window: it stays beside it until the user closes
    // it, and the toolkit deletes it then.
    auto* window = new KELTopLevel(app.mainWindow->getApp(), FXString(KTools::Translate("Response")), DECOR_ALL, 0, 0,
                                   0, 0, 4, 4, 4, 4);
    app.mainWindow->SetStatusText(KTools::Translate("Finding model surface information ..."));
    new RespViewDialog(window->frame, SidePanelRecord(app), KCore::ModelFrontOf(core).CurrentModel(),
                       KCore::ModelFrontOf(core).CurrentResults());
    window->create();
    app.mainWindow->ClearStatusText();
    window->show(PLACEMENT_SCREEN);
    return nullptr;
}

Kui::KuiStateToken* CmdExportQuillon::Execute()
{
    KelvaneObject& app = *App();
    KELCore& core = *app.core;
    const CrackGrowth& growth = *app.GetCrackGrowth();
    if (growth.steps.Count() > 0 && !growth.LastStepHasSifs() &&
        (KCore::ModelFrontOf(core).ModelState() & KCore::kStateDisplacements) != 0) {
        if (!KelCmd::ComputeMissingSifs(app)) return nullptr;
    }

    // The name only: the core writes the file, and an earlier file of that name keeps its bytes
    // should the core fail before it writes.
    KTools::String path;
    if (!AskSaveFileName(app.mainWindow, "fcg", KTools::Translate("Crack Growth Data"), path, "",
                         KTools::Translate("Crack Data File")))
        return nullptr;
    try {
        KCore::ModelFrontOf(core).WriteQuillon(path);
    } catch (const KTools::ExceptBase& error) {
        app.ShowError(error);
    }
    return nullptr;
}
