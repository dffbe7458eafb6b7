#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"

#include "gui/analysis_setup/models/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/analysis_setup/nastran/nastran_local_panel.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(RunNastranOptionsPanel) RunNastranOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_BROWSE_EXECUTABLE, RunNastranOptionsPanel::OnBrowseExecutable),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_BROWSE_PYTHON, RunNastranOptionsPanel::OnBrowsePythonExe),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_BROWSE_SCRIPT, RunNastranOptionsPanel::OnBrowseScript),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_EDIT_DEFAULTS, RunNastranOptionsPanel::OnEditDefaults),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_BROWSE_GLOBAL, RunNastranOptionsPanel::OnBrowseGlobalModel),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_CONTACT, RunNastranOptionsPanel::OnContact),
    FXMAPFUNC(SEL_COMMAND, RunNastranOptionsPanel::ID_VIEW_COMMAND, RunNastranOptionsPanel::OnViewCommand),
};
FXIMPLEMENT(RunNastranOptionsPanel, RunOptionsPanel, RunNastranOptionsPanelMap, ARRAYNUMBER(RunNastranOptionsPanelMap))

using SetupPage::Readable;
using SetupPage::Row;
using SetupPage::Tr;

namespace {

FXGroupBox* Group(FXComposite* parent, const char* title) { return SetupPage::Group(parent, Tr(title)); }

// The id the crack-face contact dialog always offers.
constexpr int kCrackFaceContactId = 601;

}  // namespace

RunNastranOptionsPanel::RunNastranOptionsPanel(FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                               const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner), model(options), fem_model(femModel), static_analysis(staticAnalysis)
{
    auto* outer = new FXGroupBox(this, Tr("NASTRAN Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    FXMatrix* grid = AddRunTimeGrid(boxes, "NASTRAN run time:");
    executableField = AddProgramRow(grid, "NASTRAN Executable:", model->executable, ID_BROWSE_EXECUTABLE);
    pythonField = AddProgramRow(grid, "Python Executable:", model->python_exe, ID_BROWSE_PYTHON);
    scriptField = AddProgramRow(grid, "Python script (will run before NASTRAN):", model->python_script, ID_BROWSE_SCRIPT);

    auto* output = Row(Group(boxes, "Local model output:"));
    editDefaultsButton = new FXButton(output, Tr(" Edit Defaults "), nullptr, this, ID_EDIT_DEFAULTS);

    const GlobalModelRow global =
        AddGlobalModelRow(boxes, model->connect_to_global, model->global_model, ID_BROWSE_GLOBAL, false);
    connectCheck = global.check;
    globalLabel = global.label;
    globalField = global.field;
    globalBrowseButton = global.browse;

    auto* conditions = Row(Group(boxes, "Boundary conditions:"));
    tractionsCheck = new KELCheckButtonObs(&model->crack_face_tractions, conditions, Tr("Apply crack face tractions:"));
    contactCheck = new KELCheckButtonObs(&model->crack_face_contact, conditions, Tr("Define crack face contact:"));
    contactButton = new FXButton(conditions, Tr(" Contact "), nullptr, this, ID_CONTACT);
    AddEnableGroup(model->crack_face_contact)->AddWidget(contactButton);

    // With the connection on, the command is viewed on the connection page instead.
    const CommandRow command = AddCommandRow(boxes, "NASTRAN command:", model->connect_to_global, model->file_only,
                                             static_analysis, "       ", ID_VIEW_COMMAND);
    viewCommandButton = command.view;
    fileOnlyCheck = command.fileOnly;

    registrations.Add(model->connect_to_global, static_cast<BoolObserver*>(this), -1);
    registrations.Add(model->executable, static_cast<StringObserver*>(this));
}

void RunNastranOptionsPanel::RebuildCommand()
{
    const String global = model->global_model.Get();
    if (model->connect_to_global.Get() && !global.IsEmpty()) {
        if (!Readable(global)) {
            SetupPage::ShowGlobalFileMissing(this);
        }
        model->global_model_check.Set(CheckNastranGlobalModel(global));
    }
    model->command = model->BuildCommand(BaseName(), CurrentStep());
}

void RunNastranOptionsPanel::Activate() { ShowWithCommand(model->connect_to_global.Get(), [this] { RebuildCommand(); }); }

bool RunNastranOptionsPanel::IsValid()
{
    if (!model->connect_to_global.Get()) return true;
    return !model->global_model.Get().IsEmpty() && model->global_model_check.Get() != -1;
}

int RunNastranOptionsPanel::NextPage() { return model->connect_to_global.Get() ? 0 : 1; }

void RunNastranOptionsPanel::LeaveBackwards() { BackToPage(model->connect_to_global.Get()); }

void RunNastranOptionsPanel::Update(bool value, int)
{
    FollowConnection(value, [this] { RebuildCommand(); });
}

void RunNastranOptionsPanel::Update(const String&, int)
{
    // A new program: whatever the user typed into the command is dropped.
    model->command = model->BuildCommand(BaseName(), CurrentStep());
}

bool RunNastranOptionsPanel::AskFile(const char* title, bool untranslated, const KTools::List<String>& descriptions,
                                     const KTools::List<String>& extensions, bool keepDirectory, String& path)
{
    return SetupPage::AskFile(this, SetupPage::TranslatedPatterns(extensions, descriptions),
                              untranslated ? String(title) : KTools::Translate(title), keepDirectory, path);
}

long RunNastranOptionsPanel::OnBrowseExecutable(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the NASTRAN executable file", true, {"nastran"}, {"exe"}, true, path))
        model->executable.Set(path);
    return 1;
}

long RunNastranOptionsPanel::OnBrowsePythonExe(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate Python executable file", false, {"Python exe"}, {"exe"}, true, path))
        model->python_exe.Set(path);
    return 1;
}

long RunNastranOptionsPanel::OnBrowseScript(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile("Locate the Python script file", false, {"Python script"}, {"py"}, false, path))
        model->python_script.Set(path);
    return 1;
}

long RunNastranOptionsPanel::OnEditDefaults(FXObject*, FXSelector, void*)
{
    RunNastranLocalOutputDialog(this, *model);
    return 1;
}

long RunNastranOptionsPanel::OnBrowseGlobalModel(FXObject*, FXSelector, void*)
{
    String path;
    const bool chosen = AskFile("Locate the NASTRAN global model file", false,
                                {"Nastran .dat", "Nastran .bdf", "Nastran .nas"}, {"dat", "bdf", "nas"}, false, path);
    if (chosen && path != model->global_model.Get()) {
        model->global_model_check.Set(CheckNastranGlobalModel(path));
        model->global_model.Set(path);
        // The labels named sets of the previous global file.
        model->global_surf_labels.Clear();
        model->global_surf_flags.Clear();
    }
    RebuildCommand();
    return 1;
}

long RunNastranOptionsPanel::OnContact(FXObject*, FXSelector, void*)
{
    NastranContact shown_values;
    shown_values.SetFrom(model->crack_contact);
    // The crack faces always form contact set 601; the connection's sets are numbered above it.
    shown_values.bctset_id.Set(kCrackFaceContactId);
    if (RunNastranContactDialog(this, "NASTRAN Crack Face Contact", "crack_face", shown_values))
        model->crack_contact.SetFrom(shown_values);
    return 1;
}

long RunNastranOptionsPanel::OnViewCommand(FXObject*, FXSelector, void*)
{
    ViewEditCommand(Tr("NASTRAN Command Line"), model->command,
                    [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
