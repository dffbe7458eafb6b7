// Where the run's records go: the session record of the core's commands and, on request, the
// Python script of the same commands. The core's recorder writes them; the application object
// opens the files, asks for another directory when one cannot be made, and hands them over.
#include <fstream>
#include <memory>

#include "core/app/state/insert_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/log_file_path_panel.hpp"
#include "gui/command_logic/session_numbering.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"

namespace {

std::unique_ptr<std::ofstream> OpenRecord(const KTools::String& path)
{
    auto out = std::make_unique<std::ofstream>(path.CStr(), std::ios::out | std::ios::trunc);
    if (!out->is_open()) return nullptr;
    return out;
}

// Asks for the directory of a record file that could not be made in `directory`: true with
// the directory chosen, false when the user declines recording.
bool AskRecordDirectory(FX::FXWindow* owner, const FX::FXString& title, const FX::FXString& declineText,
                        const KTools::String& directory, KTools::String& chosen)
{
    KELDialogBox dialog(owner, title, FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new LogFilePathPanel(dialog.container, &dialog, directory);
    dialog.cancelButton->setText(declineText);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    chosen = dialog.GetText("path_name");
    return true;
}

}  // namespace

void KelvaneObject::StartSessionLog(const KTools::String& path)
{
    if (sessionLogOpen || !offerSessionLog || core == nullptr) return;

    KTools::String directory = workingDirSet ? KCore::SettingsFrontOf(*core).WorkingDirectory() : path.DirName();
    KTools::String fileName = KelLogic::NextSessionFileName(directory);
    std::unique_ptr<std::ofstream> out = OpenRecord(fileName);
    while (out == nullptr) {
        if (!AskRecordDirectory(mainWindow, "Session File", "No Recording", directory, directory)) {
            offerSessionLog = false;  // remembered for the rest of the run
            return;
        }
        fileName = KelLogic::NextSessionFileName(directory);
        out = OpenRecord(fileName);
    }

    sessionLogOpen = true;
    *out << "# " << title.CStr() << '\n';
    out->flush();
    KCore::SettingsFrontOf(*core).StartSessionRecord(std::move(out), fileName);

    // Meshing preferences the user saved in the settings hold for the run from here on.
    Msh3D::MeshParams fromSettings;
    fromSettings.LoadSettings();
    if (fromSettings != Msh3D::MeshParams()) KCore::InsertFrontOf(*core).SetMeshingParameters(fromSettings);
}

void KelvaneObject::StartPythonRecording(const KTools::String& path)
{
    if (core == nullptr || !KTools::Settings::Instance().ReadBool("prog_defs", "python_rerun", false)) return;

    KTools::String directory = path.DirName();
    KTools::String fileName = KelLogic::PythonScriptBeside(path);
    std::unique_ptr<std::ofstream> out = OpenRecord(fileName);
    while (out == nullptr) {
        // Declining holds for this model only: the next open asks again.
        if (!AskRecordDirectory(mainWindow, KTools::Translate("Python File"), KTools::Translate("No recording"),
                                directory, directory))
            return;
        fileName = KelLogic::NextPythonFileName(directory, path);
        out = OpenRecord(fileName);
    }

    *out << "# " << title.CStr() << '\n';
    KCore::SettingsFrontOf(*core).StartPythonScript(std::move(out));
}

void KelvaneObject::StopPythonRecording()
{
    if (core != nullptr) KCore::SettingsFrontOf(*core).StopPythonScript();
}
