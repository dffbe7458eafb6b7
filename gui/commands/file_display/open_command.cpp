// The File menu's "Open...": a database file chosen, its header scanned for the FE files that
// belong to it, each of those found again (asking for the ones that moved), the core opening
// the model under a status pop-up with Cancel, and the main window showing it.
#include <fstream>
#include <optional>

#include <fx.h>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "core/wrappers/sierra_wrapper.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/file_display/locate_patterns.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KTools::Translate;

// The core's code for a database without its submodel node map: the model is still usable.
constexpr int kNoSubmodelNodeMap = 159;

KTools::String ExceptionText(int code, const KTools::String& detail)
{
    KTools::String message;
    GetExceptionMessages().Format(message, code, detail);
    return message;
}

}  // namespace

void CmdOpenFileBase::ShowOpenedModel(const KTools::String& fileName)
{
    KelvaneObject* app = App();
    KCore::ModelFrontOf(*app->core).NameModel(fileName.BaseName());
    app->NoteSavedCase(KTools::String(), KTools::String());  // the opened database names its own results
    KELMainWindow* window = app->mainWindow;
    if (window != nullptr) window->ClearDisplay();
    // The projection is read before the view is reset, so the crack views keep the user's choice.
    bool perspective = true;
    if (window != nullptr && window->SidePanel() != nullptr) perspective = window->SidePanel()->GetCamera().perspective;
    app->RebuildDisplayAndResetView();
    app->MakeCrackNamedViews(perspective);
    app->UpdateWindowTitle();
}

bool CmdOpenFileBase::WorkingDirectoryWanted(const KTools::String& dir)
{
    KelvaneObject* app = App();
    switch (
        KelOpen::WorkingDirectoryStep(app->workingDirSet, KCore::SettingsFrontOf(*app->core).WorkingDirectory(), dir)) {
    case KelOpen::WorkDirStep::Set:
        return true;
    case KelOpen::WorkDirStep::Keep:
        return false;
    case KelOpen::WorkDirStep::Ask:
        break;
    }
    FX::FXString text;
    text.format(Translate("The current working directory is:\n\n%s\n\nWould you like to change it to:\n\n%s"),
                KCore::SettingsFrontOf(*app->core).WorkingDirectory().CStr(), dir.CStr());
    return UiPrompter::Current().Message(MessageKind::Question, app->mainWindow, Translate("Working Directory"), text,
                                         FX::MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES;
}

Kui::KuiStateToken* CmdOpenFile::Execute()
{
    KelvaneObject* app = App();
    if (!MayLeaveModel(KelLogic::LeaveModel::kOpen)) return nullptr;
    KTools::String path;
    {
        std::ifstream in;
        if (!AskOpenFile(app->mainWindow, "fdb", "KELVANE", in, path, Translate("Restart file"))) return nullptr;
        // Only the name is needed here: the scan and the core open the file themselves.
    }
    const KTools::String dir = path.DirName();

    if (WorkingDirectoryWanted(dir)) {
        app->StartSessionLog(path);
        app->SetWorkingDirectory(dir);
    }
    app->StartPythonRecording(path);
    // The closed dialogs vanish and the window repaints before the long read.
    if (app->mainWindow != nullptr && app->mainWindow->id() != 0) app->mainWindow->getApp()->runWhileEvents();

    if (OpenFdbFile(path)) ShowOpenedModel(path);
    return nullptr;
}

void CmdOpenFile::LocateFile(KTools::String& name, KTools::String& directory, const KTools::String& caption,
                             const KTools::String& message, const KTools::String& patternName, bool& found,
                             const KTools::String& buttonText)
{
    if (KelOpen::LocateWithoutAsking(name, directory, found)) return;
    KelvaneObject* app = App();
    KelStrings extensions;
    KelStrings names;
    LocatePatterns(name, patternName, app->availableCodes, extensions, names);
    const KTools::String title = KTools::String::Format(Translate("Locate the file %s"), name.FileName().CStr());
    KTools::String chosen;
    std::ifstream in;
    if (AskOpenFile(app->mainWindow, extensions, names, in, chosen, title, buttonText)) {
        found = true;
        name = chosen;
        directory = chosen.DirName();
        return;
    }
    name = KTools::String();
    found = false;
    UiPrompter::Current().Message(MessageKind::Information, app->mainWindow, caption, message.CStr(), FX::MBOX_OK);
}

bool CmdOpenFile::LocateModelFiles(const KTools::String& fileName, KelOpen::FdbHeader& header,
                                   KTools::List<KTools::FileName>& extraFiles)
{
    KelvaneObject* app = App();
    // Directory A leads the search for the model, mesh and results files, B for the global and
    // extra files; each file found elsewhere moves its group's search there.
    KTools::String dirA = fileName.DirName();
    KTools::String dirB = dirA;
    bool found = false;
    LocateFile(header.origModel, dirA, Translate("Missing uncracked mesh"),
               Translate("Without original uncracked mesh, crack growth is not possible"), Translate("Mesh"), found,
               Translate("No Uncracked Mesh Available"));
    LocateFile(header.meshFile, dirA, Translate("Missing cracked mesh"),
               Translate("Without cracked mesh file, this model cannot be opened"), Translate("Mesh"), found,
               Translate("No Cracked Mesh Available"));
    if (!found) return false;
    LocateFile(header.resultsFile, dirA, Translate("Missing response file"),
               Translate("Without response file, crack growth is not possible"), Translate("Results"), found,
               Translate("No Results Available"));

    if (!header.globalFile.IsEmpty()) {
        bool globalFound = false;
        LocateFile(header.globalFile, dirB, Translate("Missing global mesh"),
                   Translate("Without original global model, further analysis is not possible"), Translate("Mesh"),
                   globalFound, Translate("No Global Mesh Available"));
    } else if (header.version < 7.0) {
        if (UiPrompter::Current().Message(MessageKind::Question, app->mainWindow, Translate("Global Model?"),
                                          Translate("Is this a submodel with an associated global model?"),
                                          FX::MBOX_YES_NO) == KELMessageBox::ID_CLICKED_YES) {
            const KTools::String extension = header.origModel.Extension();
            KTools::String chosen;
            std::ifstream in;
            if (AskOpenFile(app->mainWindow, KelStrings{extension}, KelStrings{KelOpen::ModelCodeName(extension)}, in,
                            chosen, Translate("Select the global model file")))
                header.globalFile = chosen;
        }
    }

    for (int i = 0; i < header.extraFiles.Count(); ++i) {
        KTools::String extra = header.extraFiles[i];
        LocateFile(extra, dirB, Translate("Missing extra load step file"), KTools::String(), Translate("Loadstep"),
                   found, KTools::String());
        extraFiles.Append(KTools::FileName{extra});
    }
    return true;
}

bool CmdOpenFile::OpenFdbFile(const KTools::String& fileName)
{
    KelvaneObject* app = App();
    KelOpen::FdbHeader header;
    if (!KelOpen::ScanFdbHeader(fileName, header)) {
        app->ShowError(ExceptionText(0, Translate("Empty fdb file")));
        return false;
    }

    const KTools::String suffix = KelOpen::DropFullSuffix(header.meshFile);
    if (!suffix.IsEmpty()) {
        KTools::Logger::Instance().Warning(Translate("MESH_FILE in fdb refers to %s;"), suffix.CStr());
        KTools::Logger::Instance().Warning("%s", Translate("Checking for correct file"));
    }

    // A database that names no cracked mesh (garbled, or cut before its mesh entry) has no files
    // to look for: the core reads it, and its reader's error, with file and line, is what the
    // user sees instead of nothing.
    KTools::List<KTools::FileName> extraFiles;
    if (!header.meshFile.IsEmpty() && !LocateModelFiles(fileName, header, extraFiles)) return false;

    app->StartSessionLog(fileName);
    KELMainWindow* window = app->mainWindow;
    if (window != nullptr)
        window->SetStatusText(KTools::String::Format(Translate("Reading File (%s) ..."), fileName.FileName().CStr()));
    // Whichever way the core call ends, the status text goes and the growth-run bit is cleared.
    struct AfterCoreCall {
        KelvaneObject* app;
        ~AfterCoreCall()
        {
            if (app->mainWindow != nullptr) app->mainWindow->ClearStatusText();
            KCore::GrowthFrontOf(*app->core).ClearGrowthRunMark();
        }
    } after{app};
    bool opened = true;
    // The files are read under a status pop-up with Cancel; it goes before any message.
    std::optional<KELWorkStatus> status;
    if (window != nullptr)
        status.emplace(window, Translate("Open Status"),
                       KTools::String::Format(Translate("Reading %s ..."), fileName.FileName().CStr()).CStr());
    try {
        KCore::ModelFrontOf(*app->core)
            .OpenFdbModel(fileName, header.origModel, extraFiles, header.meshFile, header.resultsFile,
                          header.globalFile);
        status.reset();
    } catch (const KCore::CancelException&) {
        // A cancel the user asked for is no error: it is told in a plain box under the title of
        // the window it was pressed in. A stop of a failed window is an error.
        const std::string text =
            KTools::String::Format(Translate("Reading the file was cancelled (%s)"), fileName.CStr()).CStr();
        const std::string told = status ? status->StopText(text) : text;
        status.reset();
        if (told == text) {
            KTools::Logger::Instance().Info("%s", text.c_str());
            UiPrompter::Current().Message(MessageKind::Information, window, Translate("Open Status"),
                                          FX::FXString(text.c_str()), FX::MBOX_OK);
        } else {
            app->ShowError(KTools::String(told.c_str()));
        }
        opened = false;
    } catch (const KCore::SierraWrapper::SierraLibError& error) {
        status.reset();
        FX::FXString text;
        text.format("Error loading the Sierra plugin shared library\ndlopen() returned the message\n%s\n\n"
                    "possibly neither the KELVANE_PATH or LD_LIBRARY_PATH\npoint to the directory containing "
                    "libKELSierra.so\nor the .so file is corrupted.\n\nAlso, make sure there are links to "
                    "libexodus.so and \nlibnetcdf.so and that the versions are correct.\n",
                    error.Message().CStr());
        UiPrompter::Current().Message(MessageKind::Error, window, "File Read Error", text, FX::MBOX_OK);
        opened = false;
    } catch (const KTools::ExceptBase& error) {
        status.reset();
        if (error.Code() == kNoSubmodelNodeMap) {
            UiPrompter::Current().Message(
                MessageKind::Information, window, Translate("No Node Map"),
                Translate("The SUBMODEL_NODE_MAP data is not in the fdb file; \nSIFs cannot be computed correctly."),
                FX::MBOX_OK);
        } else {
            app->ShowError(ExceptionText(error.Code(), error.Message()));
            opened = false;
        }
    }
    return opened;
}
