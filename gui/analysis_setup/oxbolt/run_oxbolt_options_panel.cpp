#include "gui/analysis_setup/oxbolt/run_oxbolt_options_panel.hpp"

#include "gui/analysis_setup/models/oxbolt_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(RunOxboltOptionsPanel) RunOxboltOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunOxboltOptionsPanel::ID_BROWSE_EXECUTABLE, RunOxboltOptionsPanel::OnBrowseExecutable),
    FXMAPFUNC(SEL_COMMAND, RunOxboltOptionsPanel::ID_BROWSE_GLOBAL, RunOxboltOptionsPanel::OnBrowseGlobalModel),
    FXMAPFUNC(SEL_COMMAND, RunOxboltOptionsPanel::ID_VIEW_COMMAND, RunOxboltOptionsPanel::OnViewCommand),
};
FXIMPLEMENT(RunOxboltOptionsPanel, RunOptionsPanel, RunOxboltOptionsPanelMap, ARRAYNUMBER(RunOxboltOptionsPanelMap))

using SetupPage::Group;
using SetupPage::Row;

namespace {

constexpr FXuint kFieldOpts = FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT;
constexpr FXint kFieldColumns = 30;

// The chooser of a file to read, titled with the translated `title`; `keepDirectory` as
// SetupPage::AskFile. True with `path` set when a file was chosen.
bool AskFile(FXWindow* owner, const String& patterns, const char* title, String& path, bool keepDirectory = false)
{
    return SetupPage::AskFile(owner, patterns, KTools::Translate(title), keepDirectory, path);
}

}  // namespace

RunOxboltOptionsPanel::RunOxboltOptionsPanel(FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner), model(options), fem_model(femModel), static_analysis(staticAnalysis)
{
    auto* outer = new FXGroupBox(this, "Oxbolt Options",
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL_X);

    auto* runTime = Row(Group(boxes, "Oxbolt run time:"));
    new FXLabel(runTime, "Oxbolt Batch/Executable:");
    executableField = new KELStringFieldObs(&model->executable, runTime, kFieldColumns, nullptr, 0, kFieldOpts);
    executableBrowseButton = new FXButton(runTime, " Browse ", nullptr, this, ID_BROWSE_EXECUTABLE);
    registrations.Add(model->executable, static_cast<StringObserver*>(this));

    const GlobalModelRow global = AddGlobalModelRows(boxes, model->connect_to_global, model->global_model, ID_BROWSE_GLOBAL);
    connectCheck = global.check;
    globalField = global.field;
    globalBrowseButton = global.browse;
    registrations.Add(model->connect_to_global, static_cast<BoolObserver*>(this), -1);

    Group(boxes, "Boundary conditions:");

    // With the connection on, the command is viewed on the connection page instead.
    auto* commandRow = Row(Group(boxes, "Command:"));
    KELEnableNotGroupObs* commandGroup = AddEnableNotGroup(model->connect_to_global);
    viewCommandButton = new FXButton(commandRow, " View/Edit Command ", nullptr, this, ID_VIEW_COMMAND);
    commandGroup->AddWidget(viewCommandButton);
    new FXFrame(commandRow, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 10, 0);
    if (static_analysis) {
        new FXLabel(commandRow, "          ");
        fileOnlyCheck = new KELCheckButtonObs(&model->file_only, commandRow, "Write files but DO NOT run analysis");
        commandGroup->AddWidget(static_cast<FXCheckButton*>(fileOnlyCheck));
    }

    // The enable groups follow the connection from its first notification: give them one (the
    // page is not shown yet, so the Next text is left alone).
    model->connect_to_global.Set(model->connect_to_global.Get());
}

void RunOxboltOptionsPanel::RebuildCommand() { model->command = model->BuildCommand(BaseName(), CurrentStep()); }

void RunOxboltOptionsPanel::Activate() { ShowWithCommand(model->connect_to_global.Get(), [this] { RebuildCommand(); }); }

bool RunOxboltOptionsPanel::IsValid()
{
    return !model->connect_to_global.Get() || !model->global_model.Get().IsEmpty();
}

int RunOxboltOptionsPanel::NextPage() { return model->connect_to_global.Get() ? 0 : 1; }

void RunOxboltOptionsPanel::LeaveBackwards()
{
    if (!model->connect_to_global.Get() && wizard != nullptr) wizard->SetNextText("Next");
    shown = true;
}

void RunOxboltOptionsPanel::Update(bool value, int)
{
    FollowConnection(value, [this] { RebuildCommand(); });
}

void RunOxboltOptionsPanel::Update(const String&, int) { RebuildCommand(); }

long RunOxboltOptionsPanel::OnBrowseExecutable(FXObject*, FXSelector, void*)
{
    // Locating a program is no reason to move the folder the model files are looked for in.
    String path;
    if (AskFile(this, BuildFilePatterns(KelStrings{"exe"}, KelStrings{"Oxbolt exe"}), "Locate the Oxbolt executable file", path,
                true))
        model->executable.Set(path);
    return 1;
}

long RunOxboltOptionsPanel::OnBrowseGlobalModel(FXObject*, FXSelector, void*)
{
    // The chooser offers the kind the connection page opens, and all files.
    String path;
    const String patterns =
        BuildFilePatterns(KelStrings{OxboltFiles::kGlobalModel}, KelStrings{"Oxbolt global model"});
    if (AskFile(this, patterns, "Locate the Oxbolt global model file", path) && path != model->global_model.Get()) {
        model->global_model.Set(path);
        // The names belonged to the previous global file.
        model->global_names.Clear();
        model->global_flags.Clear();
    }
    RebuildCommand();
    return 1;
}

long RunOxboltOptionsPanel::OnViewCommand(FXObject*, FXSelector, void*)
{
    ViewEditCommand("Oxbolt Command Line", model->command,
                    [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
