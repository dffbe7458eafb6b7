#include "gui/analysis_setup/ansys/run_ansys_options_panel.hpp"

#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/ansys/ansys_initial_strain_dialog.hpp"
#include "gui/analysis_setup/ansys/ansys_local_output_dialog.hpp"
#include "gui/analysis_setup/models/ansys_opts_data.hpp"
#include "gui/analysis_setup/models/code_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/ansys_run.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(RunAnsysOptionsPanel) RunAnsysOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_BROWSE_ANSYS, RunAnsysOptionsPanel::onCmdBrowseAnsys),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_BROWSE_PYTHON, RunAnsysOptionsPanel::onCmdBrowsePython),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_BROWSE_SCRIPT, RunAnsysOptionsPanel::onCmdBrowseScript),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_BROWSE_GLOBAL, RunAnsysOptionsPanel::onCmdBrowseGlobal),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_CONTACT, RunAnsysOptionsPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_DEFINE_STRAIN, RunAnsysOptionsPanel::onCmdDefineStrain),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_EDIT_DEFAULTS, RunAnsysOptionsPanel::onCmdEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunAnsysOptionsPanel::ID_VIEW_COMMAND, RunAnsysOptionsPanel::onCmdViewCommand),
};
FXIMPLEMENT(RunAnsysOptionsPanel, RunOptionsPanel, RunAnsysOptionsPanelMap, ARRAYNUMBER(RunAnsysOptionsPanelMap))

using SetupPage::Readable;
using SetupPage::Row;
using SetupPage::Tr;

namespace {

FXGroupBox* Group(FXComposite* parent, const char* title) { return SetupPage::Group(parent, Tr(title)); }

}  // namespace

const KTools::List<String>& RunAnsysOptionsPanel::ProductCodes()
{
    static const KTools::List<String> codes{
        "ansys",  "mech_1",   "mech_2",  "prepost", "struct",   "prf",    "prfnls", "aa_a",
        "aa_r",   "aa_t_a",   "aa_t_me", "ane3fl",  "ane3flds", "ansysds", "ane3",  "anfl",
        "anflds", "meba",     "prba",    "stba",    "ste3",     "stfl",   "ste3fl", "structds",
        "ste3ds", "stflds",   "ste3flds", "prfe3",  "prfe3fl"};
    return codes;
}

RunAnsysOptionsPanel::RunAnsysOptionsPanel(FXComposite* parent, KELWizard* owner, AnsysOptsData* options,
                                           bool static_analysis)
    : RunOptionsPanel(parent, owner), model(options), staticAnalysis(static_analysis)
{
    auto* outer = new FXGroupBox(this, Tr("ANSYS Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    // 1. The programs.
    FXMatrix* grid = AddRunTimeGrid(boxes, "ANSYS run time:");
    executableField = AddProgramRow(grid, "ANSYS Executable:", model->executable, ID_BROWSE_ANSYS);
    new FXLabel(grid, Tr(" ANSYS license:"));
    licenseList = new KELStringListObs(&model->license, grid, ProductCodes(), false);
    new FXLabel(grid, "");
    pythonField = AddProgramRow(grid, "Python Executable:", model->python_exe, ID_BROWSE_PYTHON);
    scriptField = AddProgramRow(grid, "Python script (will run before ANSYS):", model->python_script, ID_BROWSE_SCRIPT);

    // 2. The local model output.
    auto* output = Row(Group(boxes, "Local model output:"));
    editDefaultsButton = new FXButton(output, Tr(" Edit Defaults "), nullptr, this, ID_EDIT_DEFAULTS);

    // 3. The global model.
    const GlobalModelRow global =
        AddGlobalModelRow(boxes, model->connect_to_global, model->global_model, ID_BROWSE_GLOBAL, true);
    connectCheck = global.check;
    globalLabel = global.label;
    globalField = global.field;
    globalBrowseButton = global.browse;

    // 4. The boundary conditions of the crack faces and the initial strain.
    auto* conditions = Row(Group(boxes, "Boundary conditions:"));
    tractionsCheck = new KELCheckButtonObs(&model->crack_face_tractions, conditions, Tr("Apply crack face tractions "));
    contactCheck = new KELCheckButtonObs(&model->crack_face_contact, conditions, Tr("Define crack face contact "));
    contactButton = new FXButton(conditions, Tr(" Contact "), nullptr, this, ID_CONTACT);
    AddEnableGroup(model->crack_face_contact)->AddWidget(contactButton);
    strainCheck = new KELCheckButtonObs(&model->initial_strain, conditions, Tr(" Initial strain "));
    defineButton = new FXButton(conditions, Tr(" Define "), nullptr, this, ID_DEFINE_STRAIN);
    AddEnableGroup(model->initial_strain)->AddWidget(defineButton);

    // 5. The command; with the connection on it is viewed on the connection page instead.
    const CommandRow command = AddCommandRow(boxes, "ANSYS command:", model->connect_to_global, model->file_only,
                                             staticAnalysis, "          ", ID_VIEW_COMMAND);
    viewCommandButton = command.view;
    fileOnlyCheck = command.fileOnly;

    registrations.Add(model->executable, static_cast<StringObserver*>(this));
    registrations.Add(model->license, static_cast<StringObserver*>(this));
    registrations.Add(model->connect_to_global, static_cast<BoolObserver*>(this), -1);
}

void RunAnsysOptionsPanel::RefreshCommand()
{
    const String base = BaseName();
    const int step = CurrentStep();
    String job = JobFileName(base, step);
    if (model->connect_to_global.Get() && !model->global_model.Get().IsEmpty()) {
        job = job.StripExtension() + "_full.cdb";
        if (!Readable(model->global_model.Get())) {
            SetupPage::ShowGlobalFileMissing(this);
        }
    }
    if (!model->command.IsEmpty())
        UpdateAnsysCommandLine(model->command, model->include_path.Get(), job);
    else
        model->command = model->BuildCommand(base, step);
}

void RunAnsysOptionsPanel::Activate() { ShowWithCommand(model->connect_to_global.Get(), [this] { RefreshCommand(); }); }

bool RunAnsysOptionsPanel::IsValid()
{
    if (model->connect_to_global.Get() && model->global_model.Get().IsEmpty()) return false;
    const InitialStrainFiles& files = model->initial_strain_files;
    if (model->initial_strain.Get() &&
        (files.initial_strain_xyz.Get().IsEmpty() || files.initial_strain_strain.Get().IsEmpty()))
        return false;
    return true;
}

int RunAnsysOptionsPanel::NextPage() { return model->connect_to_global.Get() ? 0 : 1; }

void RunAnsysOptionsPanel::LeaveBackwards() { BackToPage(model->connect_to_global.Get()); }

void RunAnsysOptionsPanel::Update(bool value, int)
{
    FollowConnection(value, [this] { RefreshCommand(); });
}

void RunAnsysOptionsPanel::Update(const String&, int)
{
    // A new program or product code: whatever the user typed into the command is dropped.
    model->command = model->BuildCommand(BaseName(), CurrentStep());
}

bool RunAnsysOptionsPanel::AskFile(const char* title, const char* description, const char* extension,
                                   bool keepDirectory, String& path)
{
    // The descriptions of this page's programs are shown as they are.
    return SetupPage::AskFile(this, BuildFilePatterns(KelStrings{extension}, KelStrings{description}),
                              KTools::Translate(title), keepDirectory, path);
}

long RunAnsysOptionsPanel::onCmdBrowseAnsys(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the ANSYS executable file", "ansys", "exe", true, path)) model->executable.Set(path);
    return 1;
}

long RunAnsysOptionsPanel::onCmdBrowsePython(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate Python executable file", "Python exe", "exe", true, path)) model->python_exe.Set(path);
    return 1;
}

long RunAnsysOptionsPanel::onCmdBrowseScript(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the Python script file", "Python script", "py", false, path)) model->python_script.Set(path);
    return 1;
}

long RunAnsysOptionsPanel::onCmdBrowseGlobal(FXObject*, FXSelector, void*)
{
    // The chooser keeps its own title and the descriptions as they are.
    String path;
    const bool chosen = SetupPage::AskFile(this, BuildFilePatterns(KelStrings{"cdb", "db"}, KelStrings{"Ansys .cdb", "Ansys .db"}),
                                           String(), false, path);
    if (chosen && path != model->global_model.Get()) {
        model->global_model.Set(path);
        // The labels named components of the previous global file.
        model->global_surf_labels.Clear();
        model->global_surf_flags.Clear();
    }
    RefreshCommand();
    return 1;
}

long RunAnsysOptionsPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunCrackFaceContactDialog(this, model->crack_contact);
    return 1;
}

long RunAnsysOptionsPanel::onCmdDefineStrain(FXObject*, FXSelector, void*)
{
    RunAnsysInitialStrainDialog(this, model->initial_strain_files);
    return 1;
}

long RunAnsysOptionsPanel::onCmdEditDefaults(FXObject*, FXSelector, void*)
{
    RunAnsysLocalOutputDialog(this, *model);
    return 1;
}

long RunAnsysOptionsPanel::onCmdViewCommand(FXObject*, FXSelector, void*)
{
    const CommandDialogResult result =
        RunCommandDialog(Tr("ANSYS Command Line"), model->command,
                         [this](const String& base, int step) { return model->BuildCommand(base, step); });
    // A command only looked at is not kept, so an empty one is still derived from the options.
    if (result.accepted && result.edited && result.text != result.saved) model->command = result.text;
    return 1;
}
