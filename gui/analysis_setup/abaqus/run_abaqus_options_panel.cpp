#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/abaqus/abaqus_local_panel.hpp"
#include "gui/analysis_setup/models/abaqus_opts_data.hpp"
#include "gui/analysis_setup/models/code_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/bound_controls.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(RunAbaqusOptionsPanel) RunAbaqusOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_BROWSE_EXECUTABLE, RunAbaqusOptionsPanel::OnBrowseExecutable),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_BROWSE_PYTHON, RunAbaqusOptionsPanel::OnBrowsePythonExe),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_BROWSE_SCRIPT, RunAbaqusOptionsPanel::OnBrowseScript),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_EDIT_DEFAULTS, RunAbaqusOptionsPanel::OnEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_BROWSE_GLOBAL, RunAbaqusOptionsPanel::OnBrowseGlobalModel),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_CONTACT, RunAbaqusOptionsPanel::OnContact),
    FXMAPFUNC(SEL_COMMAND, RunAbaqusOptionsPanel::ID_VIEW_COMMAND, RunAbaqusOptionsPanel::OnViewCommand),
};
FXIMPLEMENT(RunAbaqusOptionsPanel, RunOptionsPanel, RunAbaqusOptionsPanelMap, ARRAYNUMBER(RunAbaqusOptionsPanelMap))

using SetupPage::Readable;
using SetupPage::Row;
using SetupPage::Tr;

namespace {

FXGroupBox* Group(FXComposite* parent, const char* title) { return SetupPage::Group(parent, Tr(title)); }

}  // namespace

RunAbaqusOptionsPanel::RunAbaqusOptionsPanel(FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner), model(options), fem_model(femModel), static_analysis(staticAnalysis)
{
    auto* outer = new FXGroupBox(this, Tr("ABAQUS Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    FXMatrix* grid = AddRunTimeGrid(boxes, "ABAQUS run time:");
    executableField = AddProgramRow(grid, "ABAQUS Executable:", model->executable, ID_BROWSE_EXECUTABLE);
    pythonField = AddProgramRow(grid, "Python Executable:", model->python_exe, ID_BROWSE_PYTHON);
    scriptField = AddProgramRow(grid, "Python script (will run before ABAQUS):", model->python_script, ID_BROWSE_SCRIPT);

    auto* output = Row(Group(boxes, "Local model output:"));
    editDefaultsButton = new FXButton(output, Tr(" Edit Defaults "), nullptr, this, ID_EDIT_DEFAULTS);

    const GlobalModelRow global =
        AddGlobalModelRow(boxes, model->connect_to_global, model->global_model, ID_BROWSE_GLOBAL, false);
    connectCheck = global.check;
    globalLabel = global.label;
    globalField = global.field;
    globalBrowseButton = global.browse;

    auto* conditions = Row(Group(boxes, "Boundary conditions:"));
    tractionsCheck = new KELCheckButtonObs(&model->crack_face_tractions, conditions, Tr("Apply crack face tractions "));
    contactCheck = new KELCheckButtonObs(&model->crack_face_contact, conditions, Tr("Define crack face contact "));
    contactButton = new FXButton(conditions, Tr(" Contact "), nullptr, this, ID_CONTACT);
    AddEnableGroup(model->crack_face_contact)->AddWidget(contactButton);

    // With the connection on, the command is viewed on the connection page instead.
    const CommandRow command = AddCommandRow(boxes, "ABAQUS command:", model->connect_to_global, model->file_only,
                                             static_analysis, "          ", ID_VIEW_COMMAND);
    viewCommandButton = command.view;
    fileOnlyCheck = command.fileOnly;

    registrations.Add(model->connect_to_global, static_cast<BoolObserver*>(this), -1);
    registrations.Add(model->executable, static_cast<StringObserver*>(this));
    if (fem_model != nullptr && fem_model->modelValues.Contains("surface interactions")) {
        const KTools::List<String>* names = KTools::FemModel::GetStringListValue(fem_model->modelValues,
                                                                                 "surface interactions");
        if (names != nullptr) interaction_names = *names;
    }
}

void RunAbaqusOptionsPanel::RefreshCommand()
{
    const String base = BaseName();
    const int step = CurrentStep();
    const String job = JobFileName(base, step);
    const bool connected = model->connect_to_global.Get();
    String global = connected ? model->global_model.Get() : String();
    // Without include_path the run looks for the global file in the working folder.
    if (!global.IsEmpty() && !model->include_path.Get()) {
        global = global.FileName();
        model->global_model.Set(global);
    }
    if (connected && !model->global_model.Get().IsEmpty() && !Readable(model->global_model.Get())) {
        SetupPage::ShowGlobalFileMissing(this);
    }
    if (!model->command.IsEmpty())
        AbaqusReplaceJobName(model->command, global, job.StripExtension(), connected);
    else
        model->command = model->BuildCommand(base, step);
}

void RunAbaqusOptionsPanel::Activate() { ShowWithCommand(model->connect_to_global.Get(), [this] { RefreshCommand(); }); }

bool RunAbaqusOptionsPanel::IsValid()
{
    if (model->crack_face_contact.Get() && model->crack_contact.surf_interact.Get().IsEmpty()) return false;
    if (model->connect_to_global.Get() && model->global_model.Get().IsEmpty()) return false;
    return true;
}

int RunAbaqusOptionsPanel::NextPage() { return model->connect_to_global.Get() ? 0 : 1; }

void RunAbaqusOptionsPanel::LeaveBackwards() { BackToPage(model->connect_to_global.Get()); }

void RunAbaqusOptionsPanel::Update(bool value, int)
{
    FollowConnection(value, [this] { RefreshCommand(); });
}

void RunAbaqusOptionsPanel::Update(const String&, int)
{
    // A new program: whatever the user typed into the command is dropped.
    model->command = model->BuildCommand(BaseName(), CurrentStep());
}

bool RunAbaqusOptionsPanel::AskFile(const char* title, const KTools::List<String>& descriptions,
                                    const KTools::List<String>& extensions, bool keepDirectory, String& path)
{
    return SetupPage::AskFile(this, SetupPage::TranslatedPatterns(extensions, descriptions), KTools::Translate(title),
                              keepDirectory, path);
}

long RunAbaqusOptionsPanel::OnBrowseExecutable(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the ABAQUS batch or executable file", {"Abaqus bat", "Abaqus exe"}, {"bat", "exe"}, true, path))
        model->executable.Set(path);
    return 1;
}

long RunAbaqusOptionsPanel::OnBrowsePythonExe(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate Python executable file", {"Python exe"}, {"exe"}, true, path)) model->python_exe.Set(path);
    return 1;
}

long RunAbaqusOptionsPanel::OnBrowseScript(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the Python script file", {"Python script"}, {"py"}, false, path))
        model->python_script.Set(path);
    return 1;
}

long RunAbaqusOptionsPanel::OnEditDefaults(FXObject*, FXSelector, void*)
{
    RunAbaqusLocalOutputDialog(this, *model);
    return 1;
}

long RunAbaqusOptionsPanel::OnBrowseGlobalModel(FXObject*, FXSelector, void*)
{
    String path;
    const bool chosen = AskFile("Locate the ABAQUS global model file", {"ABAQUS input"}, {"inp"}, false, path);
    if (chosen && path != model->global_model.Get()) {
        // A file chosen by hand keeps its folder from now on.
        model->include_path.Set(true);
        model->global_model.Set(path);
        // The labels named sets of the previous global file.
        model->global_surf_labels.Clear();
        model->global_surf_flags.Clear();
    }
    RefreshCommand();
    return 1;
}

long RunAbaqusOptionsPanel::OnContact(FXObject*, FXSelector, void*)
{
    RunAbaqusContactDialog(this, true, interaction_names, model->crack_contact);
    return 1;
}

long RunAbaqusOptionsPanel::OnViewCommand(FXObject*, FXSelector, void*)
{
    ViewEditCommand(Tr("ABAQUS Command Line"), model->command,
                    [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
