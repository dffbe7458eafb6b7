// The File menu's "Import...", "Save As..." and "Export...": an uncracked FE deck read as a new
// model through the import wizard, the database written with its mesh and results companions,
// and the current mesh written in an analysis code's input format through the export wizard.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/growth/grow_command_steps.hpp"
#include "gui/command_logic/folder_names.hpp"
#include "gui/model_io/models/retained_nodes_file.hpp"
#include "gui/commands/file_display/model_io_dialogs.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/mesh_out_wizard.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "gui/model_io/models/mesh_export_record.hpp"
#include "gui/model_io/models/save_as_rules.hpp"
#include "gui/model_io/save_as_wizards.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/int_list.hpp"

namespace {

using KTools::Translate;

// The status line for the length of a command: set on entry, removed however the command ends.
class StatusText {
public:
    StatusText(KELMainWindow* window, const KTools::String& text) : window_(window)
    {
        if (window_ != nullptr) window_->SetStatusText(text);
    }
    ~StatusText() { Clear(); }
    StatusText(const StatusText&) = delete;
    StatusText& operator=(const StatusText&) = delete;
    void Clear()
    {
        if (window_ != nullptr) window_->ClearStatusText();
        window_ = nullptr;
    }

private:
    KELMainWindow* window_;
};

// The sorted retained node ids as one RETAINED_NODES block.
std::string RetainedNodesText(const KTools::List<int>& ids)
{
    std::vector<int> sorted;
    for (int i = 0; i < ids.Count(); ++i) sorted.push_back(ids[i]);
    std::sort(sorted.begin(), sorted.end());
    KTools::List<int> list;
    for (int id : sorted) list.Append(id);
    std::ostringstream out;
    IntList::Write(list, "RETAINED_NODES", out);
    return out.str();
}

// Writes `text` to `fileName`; false, with the error box, when the file cannot be made or
// written whole.
bool WriteRetainedNodes(KelvaneObject& app, const std::string& text, const KTools::String& fileName)
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out.is_open()) {
        UiPrompter::Current().Message(MessageKind::Error, app.mainWindow, Translate("File Open Error"),
                                      WithPath("Error opening file (%s)", fileName), FX::MBOX_OK);
        return false;
    }
    out << text;
    // A file cut short would hand the core a partial list: it counts as not written.
    return FinishWrite(app.mainWindow, out, fileName);
}

}  // namespace

// ---- Import ----

Kui::KuiStateToken* CmdImportFile::Execute()
{
    KelvaneObject* app = App();
    MeshInWizard wizard(app->mainWindow, KelCmd::CurrentViewRecord(app->mainWindow), app);
    MeshImportRecord record = ImportPages::StartRecord(KTools::Settings::Instance(), unitsOfLastImport_);
    wizard.SetStartValues(record);

    StatusText status(app->mainWindow, Translate("Importing model ..."));
    if (!wizard.Run()) {
        try {
            KCore::ModelFrontOf(*app->core).CloseModel();
        } catch (const KTools::ExceptBase& error) {
            app->ShowError(error);
        }
        return nullptr;
    }
    wizard.TakeResult(record);

    KTools::String retainedFile;
    if (record.retainedNodeIds.Count() > 0) {
        // A file of this import's own: the session record names it, and an earlier import's file
        // of the same deck stays as that import's command names it.
        const std::string text = RetainedNodesText(record.retainedNodeIds);
        retainedFile = KelLogic::RetainedNodesFile(record.fileName, text);
        if (!WriteRetainedNodes(*app, text, retainedFile)) return nullptr;
    }

    if (WorkingDirectoryWanted(record.fileName.DirName())) app->SetWorkingDirectory(record.fileName.DirName());
    app->StartSessionLog(record.fileName);
    app->StartPythonRecording(record.fileName);

    try {
        // The wizard has run the input checks: the core does not repeat them.
        // A deck in the working directory goes by its name, as the session record names it.
        const KTools::String deck =
            KelLogic::NameInFolder(record.fileName, KCore::SettingsFrontOf(*app->core).WorkingDirectory());
        KCore::ModelFrontOf(*app->core)
            .OpenMeshModel(record.fileType, deck, record.globalName, record.extraFiles, KTools::List<int>(),
                           retainedFile, false, record.model.get(), record.globalModel.get(), record.retainCutSurf,
                           true, false);
        KCore::SettingsFrontOf(*app->core).SetFemUnits(record.unitsCode);
        unitsOfLastImport_ = record.unitsCode;
    } catch (const KTools::ExceptBase& error) {
        status.Clear();
        app->ShowError(error);
        return nullptr;
    }
    ShowOpenedModel(record.fileName);
    return nullptr;
}

// ---- Save As ----

Kui::KuiStateToken* CmdSaveAsFile::Execute()
{
    KelvaneObject* app = App();
    // Only the name: the core replaces the database through its safe writer, so an existing
    // file keeps its bytes when the save is cancelled or fails.
    KTools::String chosen;
    if (!AskSaveFileName(app->mainWindow, "fdb", Translate("KELVANE Restart"), chosen)) return nullptr;
    if (chosen.IsEmpty()) return nullptr;
    // In the working directory the database and its companions go by their names, as the
    // session record names them: the database then moves with its folder.
    fileName = KelLogic::NameInFolder(chosen, KCore::SettingsFrontOf(*app->core).WorkingDirectory());
    extension = chosen.Extension();
    SaveFdb();
    return nullptr;
}

bool CmdSaveAsFile::SaveFdb()
{
    KelvaneObject* app = App();
    KCore::KELCore& core = *app->core;
    const int modelCode = KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0;
    const KTools::String global =
        KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->globalFile : KTools::String();
    if (!global.IsEmpty() &&
        UiPrompter::Current().Message(MessageKind::Information, app->mainWindow, Translate("Save As... Warning"),
                                      Translate("Local+global merging is not done; \n select OK to continue."),
                                      FX::MBOX_OK_CANCEL) == KELMessageBox::ID_CLICKED_CANCEL)
        return false;

    StatusText status(app->mainWindow, Translate("Saving files ..."));
    const KTools::String base = fileName.StripExtension();
    const KTools::String resultsBase = global.IsEmpty() ? base : base + "_full";
    // The save-as wizard supplies the code the companions are written under; it is not shown. A
    // model without a known code (0 or less) starts it from -1, which it takes as ANSYS.
    const FdbSaveAsWizard wizard(app->mainWindow, FX::FXString(Translate("Fdb output options")), app->availableCodes,
                                 modelCode > 0 ? modelCode : -1);
    const SaveAsRules::Companions companions = SaveAsRules::CompanionsOf(wizard.GetInt("analysis_code"));
    const int code = companions.code;
    // SIERRA and OxBOLT results carry no global-model suffix.
    const bool ownResults = code == KCore::kModelSierra || code == KCore::kModelOxbolt;
    const KTools::String mesh = base + companions.modelExtension;
    const KTools::String results = (ownResults ? base : resultsBase) + companions.resultsExtension;

    bool saved = true;
    try {
        KCore::ModelFrontOf(core).SaveFdbModel(fileName, mesh, results, global, code,
                                               KTools::List<KCore::AnalysisFlags>());
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        saved = false;
    }
    status.Clear();
    KCore::ModelFrontOf(core).NameModel(fileName.FileName());
    // The saved database names the results written beside it, and only when there were results
    // to write: the title follows it, not the file the case was read with.
    if (saved) {
        const bool hadResults =
            KCore::ModelFrontOf(core).StaticMeta() && !KCore::ModelFrontOf(core).StaticMeta()->rsltFile.IsEmpty();
        app->NoteSavedCase(fileName, hadResults ? results : KTools::String());
    }
    app->UpdateWindowTitle();
    return saved;
}

// ---- Export ----

Kui::KuiStateToken* CmdExportFile::Execute()
{
    KelvaneObject* app = App();
    KCore::KELCore& core = *app->core;
    MeshOutWizard wizard(app->mainWindow, app);
    MeshExportRecord record = MeshExport::StartRecord(
        KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->analType : 0,
        KCore::ModelFrontOf(core).ModelName(),
        KCore::ModelFrontOf(core).StaticMeta() ? KCore::ModelFrontOf(core).StaticMeta()->globalFile : KTools::String());
    wizard.SetStartValues(record);

    StatusText status(app->mainWindow, Translate("Saving files ..."));
    if (!wizard.Run()) return nullptr;
    wizard.GetResult(record);
    try {
        KCore::ModelFrontOf(core).SaveMeshModel(record.fileName, record.fileType, MeshExport::SaveFlags(record));
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
    }
    return nullptr;
}
