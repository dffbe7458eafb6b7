/*
 * Runs two wizard pages that end with a global and a local mesh file in the shared MeshImportData.
 * GetGlobLocPanel takes two existing files, typed or browsed for, and has the wizard read them.
 * GlobLocPanel starts from a model already read, writes the list of kept elements, has the core
 * cut the submodel, and then makes the resulting local file the current model. Its Apply saves the
 * source model's name and extra files, which Activate puts back when the page is entered again.
 * Both pages choose their successor from the same shared data.
 */
#include "gui/model_io/globloc_pages.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/app/state/settings_front.hpp"
#include "core/app/state/analysis_front.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/bcs/crop_panel.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/import_pages.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "gui/model_io/models/fe_file_types.hpp"
#include "gui/model_io/models/globloc_rules.hpp"
#include "gui/model_io/models/import_pages_rules.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using KTools::Translate;

// One handler serves the whole id range from ID_BROWSE_GLOBAL to ID_BROWSE_LOCAL, and onBrowse
// tells the two buttons apart by the id. The range is inclusive, so an id placed between them
// would land in onBrowse too.
FXDEFMAP(GetGlobLocPanel) GetGlobLocPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, GetGlobLocPanel::ID_BROWSE_GLOBAL, GetGlobLocPanel::ID_BROWSE_LOCAL,
               GetGlobLocPanel::onBrowse),
};
FXIMPLEMENT(GetGlobLocPanel, KELWizardPanel, GetGlobLocPanelMap, ARRAYNUMBER(GetGlobLocPanelMap))

FXDEFMAP(GlobLocPanel) GlobLocPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GlobLocPanel::ID_SET_DIRECTORY, GlobLocPanel::onSetDirectory),
};
FXIMPLEMENT(GlobLocPanel, KELWizardPanel, GlobLocPanelMap, ARRAYNUMBER(GlobLocPanelMap))

namespace {

constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X;

// The file type buttons of the mesh file page: code bit, label (the codes' own names, not
// translated), in the order shown.
struct FileTypeButton {
    // Used in two ways: as a mask against the available codes and as the value its radio button
    // stands for in fileType.
    int code;
    const char* label;
};
constexpr FileTypeButton kFileTypeButtons[] = {
    {KelModelIo::kFileAnsys, "ANSYS"},   {KelModelIo::kFileAbaqus, "ABAQUS"}, {KelModelIo::kFileNastran, "NASTRAN"},
    {KelModelIo::kFileSierra, "SIERRA"}, {KelModelIo::kFileOxbolt, "OxBOLT"},
};

// Only the title is translated here; the text must arrive ready to show.
void ErrorBox(FXWindow* owner, const char* title, const FXString& text)
{
    UiPrompter::Current().Message(MessageKind::Error, owner, Translate(title), text, MBOX_OK);
}

List<String> Names(const List<KTools::FileName>& files)
{
    List<String> names;
    for (const KTools::FileName& f : files) names.Append(f.name);
    return names;
}

// Whether `path` can be opened for writing, tried without changing it: an existing file is
// opened for appending and left as it was; a file made by the try is removed again.
bool CanWrite(const String& path)
{
    // The error_code overloads report failure through ec instead of throwing, so a path that
    // cannot be examined counts as not existing and the open below decides.
    std::error_code ec;
    const bool existed = std::filesystem::exists(path.CStr(), ec);
    if (existed && std::filesystem::is_directory(path.CStr(), ec)) return false;
    bool opened = false;
    {
        // Append mode creates a missing file but does not truncate an existing one. The inner
        // block closes the stream before the removal below, which Windows would otherwise refuse
        // for an open file.
        std::ofstream probe(path.CStr(), std::ios::app | std::ios::binary);
        opened = probe.is_open();
    }
    // Only a file that was absent before the try is removed; without the existed test this would
    // delete the user's own file.
    if (opened && !existed) std::filesystem::remove(path.CStr(), ec);
    return opened;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GetGlobLocPanel

GetGlobLocPanel::GetGlobLocPanel(FXComposite* parent, MeshInWizard* wizard_, MeshImportData* importData_,
                                 int availableCodes)
    : KELWizardPanel(parent), wizard(wizard_), importData(importData_)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* types = new FXGroupBox(column, Translate("Mesh File Type"), kGroupOpts);
    auto* row = new FXHorizontalFrame(types, LAYOUT_FILL_X);
    // A button appears for each bit set in availableCodes. If only the ANSYS and ABAQUS bits are
    // set, the row holds those two buttons and the other table entries are skipped.
    for (const FileTypeButton& b : kFileTypeButtons)
        if ((availableCodes & b.code) != 0) new KELRadioButtonObs(&importData->fileType, b.code, row, b.label);

    auto* names = new FXGroupBox(column, Translate("Mesh File Names"), kGroupOpts);
    auto* grid = new FXMatrix(names, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(grid, Translate("Global File:"));
    new KELStringFieldObs(&importData->typedGlobalFileName, grid, 50, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    new FXButton(grid, Translate("Browse"), nullptr, this, ID_BROWSE_GLOBAL);
    new FXLabel(grid, Translate("Local File:"));
    new KELStringFieldObs(&importData->typedLocalFileName, grid, 50, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    new FXButton(grid, Translate("Browse"), nullptr, this, ID_BROWSE_LOCAL);

    importData->fileType.Set(KelModelIo::kFileAbaqus);
    // Empty means that no file has been taken through Browse yet, so the first question leaves the
    // directory setting as it is.
    lastFolder = String();
}

bool GetGlobLocPanel::IsValid()
{
    // Checks only that both names are filled in. Whether the files can be read shows up in
    // TakeFiles.
    return !importData->typedGlobalFileName.Get().IsEmpty() && !importData->typedLocalFileName.Get().IsEmpty();
}

// Reading happens here because a failure can still be answered with false. When Apply follows with
// the same names, TakeFiles finds them equal to the ones already taken and reads nothing a second
// time.
bool GetGlobLocPanel::Verify() { return TakeFiles(); }

void GetGlobLocPanel::Apply() { TakeFiles(); }

bool GetGlobLocPanel::TakeFiles()
{
    MeshImportData& d = *importData;
    // In this mode the names are only handed on, with no read and no comparison, so the step
    // cannot fail here.
    if (d.extraLoadFiles.Get()) {
        // The "extra" page reads both models with the load-step files.
        d.modelFileName = d.typedLocalFileName.Get();
        d.globalFileName = d.typedGlobalFileName.Get();
        return true;
    }
    // A name that differs from the one taken last is what triggers a read. The local model comes
    // first; if it fails, the global file is not tried.
    if (!(d.typedLocalFileName.Get() == d.modelFileName)) {
        const String before = d.modelFileName;
        d.modelFileName = d.typedLocalFileName.Get();
        if (!wizard->ReadModelChecked(this, true)) {
            // Not taken: the next Next reads the file again.
            d.modelFileName = before;
            return false;
        }
    }
    // Compared separately from the local file. If the local read succeeds and this one fails, the
    // local name stays taken, and the next try reads only the global file.
    if (!(d.typedGlobalFileName.Get() == d.globalFileName)) {
        const String before = d.globalFileName;
        d.globalFileName = d.typedGlobalFileName.Get();
        if (!wizard->ReadGlobalModel(this)) {
            // Not taken: the next Next reads the file again.
            d.globalFileName = before;
            return false;
        }
    }
    return true;
}

int GetGlobLocPanel::NextPage() { return ImportPages::GetGlobLocNext(*importData); }

long GetGlobLocPanel::onBrowse(FXObject*, FXSelector sel, void*)
{
    const bool global = FXSELID(sel) == ID_BROWSE_GLOBAL;
    MeshImportData& d = *importData;
    const String title = Translate(global ? "Select the Global Mesh File" : "Select the Local Mesh File");
    // A negative index means that the file type has no pattern entry; the question is then asked
    // with an empty pattern instead of indexing the list out of range.
    const int patternIndex = GlobLocRules::PatternIndex(d.fileType.Get());
    const String patterns = patternIndex >= 0 ? d.filePatterns[patternIndex] : String();

    KTools::Settings& settings = KTools::Settings::Instance();
    const String remembered = settings.ReadString("SETTINGS", "directory");
    // The directory setting is changed to the page's last folder for the length of the question,
    // and the remembered value is written back at the end of the handler.
    if (!lastFolder.IsEmpty()) settings.WriteString("SETTINGS", "directory", lastFolder);

    std::ifstream in;
    String chosen;
    if (AskOpenFile(this, patterns, in, chosen, title)) {
        // One pair of references lets the same code serve both buttons: target is the field being
        // filled, other is the field that the choice is compared with.
        ObsString& target = global ? d.typedGlobalFileName : d.typedLocalFileName;
        const ObsString& other = global ? d.typedLocalFileName : d.typedGlobalFileName;
        const GlobLocRules::ChoiceCheck check = GlobLocRules::CheckChoice(d.fileType.Get(), chosen, other.Get());
        // Choosing the file that already stands in the other field leaves the target and
        // lastFolder unchanged. The notCdb verdict is separate: it brings up a message but does
        // not undo a choice taken here.
        if (check.identical) {
            ErrorBox(this, "Model Name Error", WithPath("Local and global file names identical: (%s)", chosen));
        } else {
            target.Set(chosen);
            lastFolder = chosen.DirName();
        }
        // Nothing is read from the stream in this handler; only the chosen path is kept.
        in.close();
        if (check.notCdb) ErrorBox(this, "Model Name Error", FXString(Translate("Local and global ANSYS files must be .cdb files")));
    }
    if (!remembered.IsEmpty()) settings.WriteString("SETTINGS", "directory", remembered);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// GlobLocPanel

GlobLocPanel::GlobLocPanel(FXComposite* parent, MeshInWizard* wizard_, MeshImportData* importData_,
                           KelvaneObject* app_, SubdividePanel* subdividePage_)
    : KELWizardPanel(parent), wizard(wizard_), importData(importData_), app(app_), subdividePage(subdividePage_)
{
    auto* box = new FXGroupBox(this, Translate("Save the Global and Submodels"), kGroupOpts | LAYOUT_FILL_Y);
    auto* column = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("Directory:"));
    new FXButton(row, Translate("Set Directory"), nullptr, this, ID_SET_DIRECTORY);
    // The directory and the three names are bound to members of the page, not to the shared import
    // data. They reach that data only in Apply, as joined paths.
    new KELStringFieldObs(&folder, column, 60, nullptr, 0, LAYOUT_FILL_X);
    auto* grid = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(grid, Translate("Global File:"));
    new KELStringFieldObs(&globalFile, grid, 40, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    new FXLabel(grid, Translate("Local File:"));
    new KELStringFieldObs(&localFile, grid, 40, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
    new FXLabel(grid, Translate("Retained File:"));
    new KELStringFieldObs(&retainedFile, grid, 40, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN);
}

void GlobLocPanel::Activate()
{
    MeshImportData& d = *importData;
    // A saved name is present only after Apply has got past the cut. Without this step a second
    // pass would propose names from the local file and cut the submodel out of the submodel.
    if (!d.savedModelFileName.IsEmpty()) {
        // Applied before: start again from the model as first read, not the local model.
        d.modelFileName = d.savedModelFileName;
        d.extraFiles = d.savedExtraFiles;
        // Copied, not moved, so the saved model is still there for another return to this page or
        // for a failed cut.
        if (d.savedModel != nullptr) d.model = std::make_unique<KTools::FemModel>(*d.savedModel);
    }
    const GlobLocRules::ProposedNames names = GlobLocRules::ProposeNames(d.modelFileName);
    globalFile.Set(names.globalFile);
    localFile.Set(names.localFile);
    retainedFile.Set(names.retainedFile);
    // The core is tested as well because WorkingDirectory is read through it on the next line. If
    // any of the three conditions fails, StartFolder gets an empty folder and the model's name to
    // work from.
    const bool workingDirSet = app != nullptr && app->workingDirSet && app->core != nullptr;
    folder.Set(GlobLocRules::StartFolder(
        workingDirSet, workingDirSet ? KCore::SettingsFrontOf(*app->core).WorkingDirectory() : String(),
        d.modelFileName));
}

bool GlobLocPanel::IsValid()
{
    return !folder.Get().IsEmpty() && !globalFile.Get().IsEmpty() && !localFile.Get().IsEmpty() &&
           !retainedFile.Get().IsEmpty();
}

// The three paths are joined afresh on each call, so they follow edits to the directory and name
// fields. Apply takes its own copies once at the start and uses those throughout.
String GlobLocPanel::RetainedPath() const { return GlobLocRules::JoinPath(folder.Get(), retainedFile.Get()); }
String GlobLocPanel::GlobalPath() const { return GlobLocRules::JoinPath(folder.Get(), globalFile.Get()); }
String GlobLocPanel::LocalPath() const { return GlobLocRules::JoinPath(folder.Get(), localFile.Get()); }

bool GlobLocPanel::Verify()
{
    // The checks run from question to probe to selection, and nothing is written for good:
    // CanWrite leaves existing files unchanged and removes the ones it makes.
    const List<String> paths{RetainedPath(), GlobalPath(), LocalPath()};
    const List<String> existing = GlobLocRules::ExistingPaths(paths);
    if (existing.Count() > 0) {
        String listed;
        for (const String& p : existing) listed += p + "\n";
        const FXString text = WithPath("These files exist already:\n\n%s\nReplace them?", listed);
        const FXuint answer =
            UiPrompter::Current().Message(MessageKind::Question, this, Translate("Files Exist"), text, MBOX_YES_NO);
        // Any answer but Yes keeps the user on the page, including a question box that is closed
        // without a choice.
        if (answer != MBOX_CLICKED_YES) return false;
    }
    for (const String& p : paths) {
        if (!CanWrite(p)) {
            ErrorBox(this, "File Open Error", WithPath("Error opening file (%s)", p));
            return false;
        }
    }
    // A crop that keeps nothing writes no decks: the local model read next would be a file of
    // an earlier run, or none.
    bool useMaterials = false, useGroups = false;
    List<int> materials;
    List<String> groups;
    if (subdividePage != nullptr && subdividePage->cropPanel != nullptr)
        subdividePage->cropPanel->GetSelections(useMaterials, materials, useGroups, groups);
    List<int> kept;
    if (importData->cropDisplay != nullptr) importData->cropDisplay->GetKeptElems(kept);
    // Either kept elements or chosen groups are enough. With no kept elements but two groups in
    // use the check passes; with the same two groups listed and useGroups false it stops here.
    if (kept.Count() == 0 && !(useGroups && groups.Count() > 0)) {
        ErrorBox(this, "Submodel Error", FXString(Translate("No elems in local selection")));
        return false;
    }
    return true;
}

void GlobLocPanel::Apply()
{
    MeshImportData& d = *importData;
    const String retainedPath = RetainedPath();
    const String globalPath = GlobalPath();
    const String localPath = LocalPath();

    // The retained elements go to their file first: the core cuts the submodel by that list.
    {
        // Opened with truncation, so a longer list from an earlier run leaves no tail behind. The
        // block ends before the core is called, which closes the stream before the list is read by
        // its path.
        std::ofstream out(retainedPath.CStr(), std::ios::binary | std::ios::trunc);
        if (!out.is_open()) {
            ErrorBox(this, "File Open Error", WithPath("Error opening file (%s)", retainedPath));
            Fail();
            return;
        }
        if (d.cropDisplay != nullptr) d.cropDisplay->WriteElemList(out);
        // A file that opened may still fail while being written, for example on a full disk, so
        // the result is checked before the core is given the path.
        if (!FinishWrite(this, out, retainedPath)) {
            Fail();
            return;
        }
    }

    // Must come before modelFileName is replaced further down, so that the log is started with the
    // name of the source model and not of the cut one.
    if (app != nullptr) app->StartSessionLog(d.modelFileName);

    bool useMaterials = false, useGroups = false;
    List<int> materials;
    List<String> groups;
    if (subdividePage != nullptr && subdividePage->cropPanel != nullptr)
        subdividePage->cropPanel->GetSelections(useMaterials, materials, useGroups, groups);
    // GetSelections may fill in groups that are not in use. They are dropped here because the core
    // call receives only the list, not the flag.
    if (!useGroups) groups.Clear();

    // Checked before release is called, so on this way out the import data still owns its model.
    if (app == nullptr || app->core == nullptr) {
        KTools::Logger::Instance().Error("The global and local page has no core to cut the submodel");
        Fail();
        return;
    }
    // The core takes the model over; it stays ours only when the core throws before taking it.
    KTools::FemModel* handed = d.model.release();
    // The pointer goes in by address, and its value afterwards tells who owns the model: null
    // means the core took it, anything else means it is still ours to take back.
    try {
        KCore::AnalysisFrontOf(*app->core)
            .Submodeler({}, d.fileType.Get(), d.modelFileName, retainedPath, localPath, globalPath, Names(d.extraFiles),
                        groups, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, nullptr, &handed);
    } catch (const KTools::ExceptBase& error) {
        // The order matters: a model that was not taken is put back first, and only if there is
        // none does the saved copy step in. With neither, d.model stays null.
        if (handed != nullptr) d.model.reset(handed);
        // Taken over before the failure: the model as first read comes back from the saved copy.
        if (d.model == nullptr && d.savedModel != nullptr) d.model = std::make_unique<KTools::FemModel>(*d.savedModel);
        app->ShowError(error);
        Fail();
        return;
    }
    // On success, too, a pointer the core left in place is owned again; otherwise that model would
    // leak.
    if (handed != nullptr) d.model.reset(handed);

    // Saved before the names are overwritten. If the source is plate.inp and the local path is
    // out/plate_local.inp, savedModelFileName becomes plate.inp and modelFileName becomes
    // out/plate_local.inp. In the other order both would name the local file and Activate could
    // not go back.
    d.savedModelFileName = d.modelFileName;
    d.savedExtraFiles = d.extraFiles;
    d.modelFileName = localPath;
    d.globalFileName = globalPath;
    // From here on the source model's extra files live only in savedExtraFiles, and the local
    // model starts with an empty list.
    d.extraFiles.Clear();
    // The local file just named becomes the current model by being read like any other input.
    if (!wizard->ReadModelChecked(this, true)) Fail();
}

// Apply returns nothing, so a failure is passed on through readError and the cancelled wizard.
// This does not leave the caller: after Fail, Apply has to return by itself to skip the remaining
// steps.
void GlobLocPanel::Fail()
{
    // As a failed read: the step closes and the wizard's result stays not finished.
    importData->readError = true;
    if (wizard != nullptr) wizard->Cancel();
}

int GlobLocPanel::NextPage() { return ImportPages::GlobLocNext(*importData); }

long GlobLocPanel::onSetDirectory(FXObject*, FXSelector, void*)
{
    FileQuestion question;
    question.title = Translate("Select a Directory");
    // The question starts in the folder now shown in the field, including one typed by hand.
    question.directory = folder.Get();
    question.directoryOnly = true;
    String chosen;
    // The field changes only when the question is answered; a cancelled one keeps the earlier
    // directory.
    if (UiPrompter::Current().OpenFile(this, question, chosen)) folder.Set(chosen);
    return 1;
}
