// The small File, Edit and Loads menu commands: closing the model, quitting, the working
// directory, the preferences, the unit conversion and the boundary-condition view.
#include <memory>

#include <fx.h>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "display/display_object.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/framework/startup_settings.hpp"
#include "gui/bcs/view_bcs.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/file_display/model_io_dialogs.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/prefs/preference_dialog.hpp"
#include "gui/prefs/toolkit_settings.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/views/view_mngr_base.hpp"

namespace {

using KTools::Translate;

}  // namespace

bool KelAppCommand::MayLeaveModel(KelLogic::LeaveModel leave)
{
    KelvaneObject* app = App();
    if (app == nullptr || app->core == nullptr) return true;
    KCore::KELCore& core = *app->core;
    const KelLogic::UnsavedQuestion question = KelLogic::QuestionFor(KCore::ModelFrontOf(core).ModelState(), leave);
    if (!question.ask) return true;
    const FX::FXuint answer = UiPrompter::Current().Message(
        question.offerSave ? MessageKind::Question : MessageKind::Information, app->mainWindow,
        Translate(question.title), Translate(question.text), question.offerSave ? FX::MBOX_YES_NO_CANCEL : FX::MBOX_OK_CANCEL);
    switch (KelLogic::StepFor(question, answer)) {
    case KelLogic::UnsavedStep::kGoOn: return true;
    case KelLogic::UnsavedStep::kStay: return false;
    case KelLogic::UnsavedStep::kSaveFirst: break;
    }
    // The one save road: "Save As...". A save cancelled or refused (its error already shown)
    // leaves the bit set, and the model stays.
    Kui::KuiCommand* save = app->commands.Find("CmdSaveAsFile");
    if (save == nullptr || !save->IsEnabled()) return false;
    std::unique_ptr<Kui::KuiStateToken> token(save->Execute());
    return (KCore::ModelFrontOf(core).ModelState() & KCore::kStateChanged) == 0;
}

Kui::KuiStateToken* CmdCloseFile::Execute()
{
    KelvaneObject* app = App();
    KCore::KELCore& core = *app->core;
    if (!MayLeaveModel(KelLogic::LeaveModel::kClose)) return nullptr;

    app->ClearModelDisplay();
    KELMainWindow* window = app->mainWindow;
    if (window != nullptr) window->SetStatusText(Translate("Closing model ..."));
    try {
        KCore::ModelFrontOf(core).CloseModel();
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);  // the rest of the close goes on
    }
    if (window != nullptr) window->ClearStatusText();
    KCore::GrowthFrontOf(core).ClearGrowthRunMark();
    app->NoteSavedCase(KTools::String(), KTools::String());
    ViewMngrBase::Instance().Reset();
    if (window != nullptr) window->ClearDisplay();
    app->UpdateWindowTitle();
    app->StopPythonRecording();
    return nullptr;
}

Kui::KuiStateToken* CmdQuit::Execute()
{
    KelvaneObject* app = App();
    if (!MayLeaveModel(KelLogic::LeaveModel::kQuit)) return nullptr;
    // The event loop ends once the menu handler has returned.
    if (FX::FXApp::instance() != nullptr) FX::FXApp::instance()->exit(0);
    CopyToolkitSettings();
    KTools::Settings::Instance().Save();
    app->StopPythonRecording();
    return nullptr;
}

Kui::KuiStateToken* CmdWorkingDir::Execute()
{
    KelvaneObject* app = App();
    KCore::KELCore& core = *app->core;
    if (app->workingDirSet && app->sessionLogOpen &&
        UiPrompter::Current().Message(MessageKind::Question, app->mainWindow, Translate("Session Log"),
                                      Translate("The session log is already open.\nClose it and start a new log?"),
                                      FX::MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES) {
        KCore::SettingsFrontOf(core).StopSessionRecord();
        app->sessionLogOpen = false;
        app->offerSessionLog = true;
        app->workingDirSet = false;
    }

    KTools::String directory;
    if (!AskDirectory(app->mainWindow, directory, Translate("Set the current working directory:"))) return nullptr;
    // The record goes into the chosen directory itself: the path names it with a final separator.
    const KTools::String path = directory + "/";
    app->workingDirSet = false;
    app->StartSessionLog(path);
    KelvaneObject::SetLogDirectory(directory);
    app->SetWorkingDirectory(directory);
    return nullptr;
}

Kui::KuiStateToken* CmdPreferences::Execute()
{
    KelvaneObject* app = App();
    KELMainWindow* window = app->mainWindow;
    // A fresh dialog at every opening: each page starts from what the settings hold now.
    PreferenceDialog dialog(OwnerOrRoot(window), window != nullptr ? window->getWidth() : 0,
                            window != nullptr ? window->getHeight() : 0);
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;

    CopyToolkitSettings();
    dialog.ApplyAll();
    KTools::Settings& settings = KTools::Settings::Instance();
    settings.Save();
    app->availableCodes = KelApp::ParseAvailableCodes(settings.ReadString("avail_codes", "codes"));
    KCore::InsertFrontOf(*app->core).ReloadMeshingParameters();
    return nullptr;
}

Kui::KuiStateToken* CmdConvUnits::Execute()
{
    KelvaneObject* app = App();
    KCore::KELCore& core = *app->core;
    KELDialogBox dialog(OwnerOrRoot(app->mainWindow), Translate("Model units"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10,
                        10, 10, 10, 10);
    auto* panel = new UnitsConvPanel(dialog.container, &dialog, Translate("Set Unit Conversion"));
    panel->SetUnitFlags(static_cast<int>(KCore::SettingsFrontOf(core).FemUnits().code),
                        static_cast<int>(KCore::SettingsFrontOf(core).DisplayUnits().code));
    if (UiPrompter::Current().RunModal(dialog) == 0) return nullptr;
    int fem = 0;
    int display = 0;
    panel->GetUnitFlags(fem, display);
    try {
        KCore::SettingsFrontOf(core).SetFemUnits(fem);
        KCore::SettingsFrontOf(core).SetDisplayUnits(display);
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
    }
    return nullptr;
}

Kui::KuiStateToken* CmdViewBCs::Execute()
{
    KelvaneObject* app = App();
    KELMainWindow* window = app->mainWindow;
    ViewCameraSet view;
    if (window != nullptr && window->SidePanel() != nullptr) view = *window->SidePanel()->GetViewRecord();
    ViewBCsWizard wizard(OwnerOrRoot(window), KTools::String(Translate("View boundary conditions")), view,
                         KCore::ModelFrontOf(*app->core).CurrentModel());
    // A viewer: its one step ends with Finish or Cancel alike, and the result is not used. The
    // step runs through the prompter, as every dialog of the commands does.
    KELWizardDBox& step = *wizard.steps[0];
    step.SetNextText(wizard.finishText.CStr());
    wizard.panel->Activate();
    UiPrompter::Current().RunModal(step);
    return nullptr;
}
