#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"

#include "gui/analysis_setup/models/sierra_opts_data.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

FXDEFMAP(RunSierraOptionsPanel) RunSierraOptionsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, RunSierraOptionsPanel::ID_BROWSE_EXECUTABLE, RunSierraOptionsPanel::OnBrowseExecutable),
    FXMAPFUNC(SEL_COMMAND, RunSierraOptionsPanel::ID_BROWSE_TRANSLATOR, RunSierraOptionsPanel::OnBrowseTranslator),
    FXMAPFUNC(SEL_COMMAND, RunSierraOptionsPanel::ID_BROWSE_SCRIPT, RunSierraOptionsPanel::OnBrowseScript),
    FXMAPFUNC(SEL_COMMAND, RunSierraOptionsPanel::ID_BROWSE_GLOBAL, RunSierraOptionsPanel::OnBrowseGlobalModel),
    FXMAPFUNC(SEL_COMMAND, RunSierraOptionsPanel::ID_VIEW_COMMAND, RunSierraOptionsPanel::OnViewCommand),
};
FXIMPLEMENT(RunSierraOptionsPanel, RunOptionsPanel, RunSierraOptionsPanelMap, ARRAYNUMBER(RunSierraOptionsPanelMap))

using SetupPage::Group;
using SetupPage::Row;

namespace {

constexpr FXuint kFieldOpts = FXuint(TEXTFIELD_NORMAL) | JUSTIFY_LEFT;
constexpr FXint kRunTimeColumns = 50;
constexpr FXint kProcessorColumns = 10;

// The chooser of a file to read, titled with the translated `title`; `keepDirectory` as
// SetupPage::AskFile. True with `path` set when a file was chosen.
bool AskFile(FXWindow* owner, const String& patterns, const char* title, String& path, bool keepDirectory = false)
{
    return SetupPage::AskFile(owner, patterns, KTools::Translate(title), keepDirectory, path);
}

}  // namespace

RunSierraOptionsPanel::RunSierraOptionsPanel(FXComposite* parent, KELWizard* owner, SierraOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner), model(options), fem_model(femModel), static_analysis(staticAnalysis)
{
    auto* outer = new FXGroupBox(this, "Sierra Options",
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL_X);

    auto* grid = new FXMatrix(Group(boxes, "Sierra run time:"), 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    new FXLabel(grid, "Sierra Batch/Executable:");
    executableField = new KELStringFieldObs(&model->executable, grid, kRunTimeColumns, nullptr, 0, kFieldOpts);
    executableBrowseButton = new FXButton(grid, " Browse ", nullptr, this, ID_BROWSE_EXECUTABLE);
    new FXLabel(grid, "SierraTranslate Program:");
    translatorField = new KELStringFieldObs(&model->translate_program, grid, kRunTimeColumns, nullptr, 0, kFieldOpts);
    translatorBrowseButton = new FXButton(grid, " Browse ", nullptr, this, ID_BROWSE_TRANSLATOR);
    new FXLabel(grid, "Python script (will run before Adagio):");
    scriptField = new KELStringFieldObs(&model->python_script, grid, kRunTimeColumns, nullptr, 0, kFieldOpts);
    scriptBrowseButton = new FXButton(grid, " Browse ", nullptr, this, ID_BROWSE_SCRIPT);
    registrations.Add(model->executable, static_cast<StringObserver*>(this));
    registrations.Add(model->translate_program, static_cast<StringObserver*>(this));

    const GlobalModelRow global = AddGlobalModelRows(boxes, model->connect_to_global, model->global_model, ID_BROWSE_GLOBAL);
    connectCheck = global.check;
    globalField = global.field;
    globalBrowseButton = global.browse;

    auto* elements = Group(boxes, "Elements:");
    auto* checks = Row(elements);
    compositeCheck = new KELCheckButtonObs(&model->composite_tets, checks, "Use composite tetrahedral elements");
    extrapolateCheck = new KELCheckButtonObs(&model->extrapolate_stress, checks, "Extrapolate element stresses to nodes");
    cohesiveCheck = new KELCheckButtonObs(&model->cohesive_elems, checks, "Insert cohesive elements");
    frontLabel = new FXLabel(Row(elements), FXString(KTools::Translate("Crack front elements:")));

    auto* processors = Row(Group(boxes, "Processors:"));
    new FXLabel(processors, "Number of processors:");
    processorsField = new KELIntFieldObs(&model->num_procs, processors, kProcessorColumns, nullptr, 0,
                                         FXuint(TEXTFIELD_NORMAL) | TEXTFIELD_INTEGER | JUSTIFY_RIGHT);

    auto* commandRow = Row(Group(boxes, "Command:"));
    viewCommandButton = new FXButton(commandRow, " View/Edit Command ", nullptr, this, ID_VIEW_COMMAND);
    new FXFrame(commandRow, FXuint(LAYOUT_FIX_WIDTH), 0, 0, 10, 0);
    if (static_analysis) {
        new FXLabel(commandRow, "          ");
        fileOnlyCheck = new KELCheckButtonObs(&model->file_only, commandRow, "Write files but DO NOT run analysis");
    }

    // The enable group follows the connection from its first notification: give it one.
    model->connect_to_global.Set(model->connect_to_global.Get());
}

void RunSierraOptionsPanel::RebuildCommand() { model->command = model->BuildCommand(BaseName(), CurrentStep()); }

void RunSierraOptionsPanel::Update(const String&, int) { RebuildCommand(); }

long RunSierraOptionsPanel::OnBrowseExecutable(FXObject*, FXSelector, void*)
{
    // Locating a program is no reason to move the folder the model files are looked for in.
    String path;
    if (AskFile(this, BuildFilePatterns(KelStrings{"exe"}, KelStrings{"Sierra exe"}), "Locate the Sierra executable file", path,
                true))
        model->executable.Set(path);
    return 1;
}

long RunSierraOptionsPanel::OnBrowseTranslator(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile(this, BuildFilePatterns(KelStrings{}, KelStrings{}), "Locate the Sierra executable file", path))
        model->translate_program.Set(path);
    return 1;
}

long RunSierraOptionsPanel::OnBrowseScript(FXObject*, FXSelector, void*)
{
    String path;
    if (AskFile(this, BuildFilePatterns(KelStrings{"py"}, KelStrings{"Python script"}), "Locate the Python script file", path))
        model->python_script.Set(path);
    return 1;
}

long RunSierraOptionsPanel::OnBrowseGlobalModel(FXObject*, FXSelector, void*)
{
    String path;
    const String patterns = BuildFilePatterns(KTools::List<KelStrings>{KelStrings{"fi", "i"}}, KelStrings{"Sierra"});
    if (AskFile(this, patterns, "Locate the Sierra global model file", path) && path != model->global_model.Get())
        model->global_model.Set(path);
    RebuildCommand();
    return 1;
}

long RunSierraOptionsPanel::OnViewCommand(FXObject*, FXSelector, void*)
{
    ViewEditCommand("Sierra Command Line", model->command,
                    [this](const String& base, int step) { return model->BuildCommand(base, step); });
    return 1;
}
