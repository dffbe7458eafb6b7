#include "gui/analysis_setup/run_options_panel.hpp"

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/analysis_setup/setup_page_layout.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

constexpr FX::FXint kFieldColumns = 40;
constexpr FX::FXuint kFieldOpts = FX::FXuint(FX::TEXTFIELD_NORMAL) | FX::JUSTIFY_LEFT | FX::LAYOUT_FILL_X;

}  // namespace

FXIMPLEMENT(RunOptionsPanel, KELWizardPanel, nullptr, 0)

RunOptionsPanel::RunOptionsPanel(FX::FXComposite* parent, KELWizard* owner, FX::FXuint opts)
    : KELWizardPanel(parent, opts), wizard(owner)
{
}

void RunOptionsPanel::Apply() { shown = false; }

KTools::String RunOptionsPanel::BaseName() const
{
    return wizard != nullptr ? wizard->GetText("base_name") : KTools::String();
}

int RunOptionsPanel::CurrentStep() const
{
    // GetInt answers 0 for an entry that holds no integer.
    return wizard != nullptr ? wizard->GetInt("current_step") : 0;
}

void RunOptionsPanel::SetNextOrFinish(bool next) const
{
    if (wizard != nullptr) wizard->SetNextText(FX::FXString(KTools::Translate(next ? "Next" : "Finish")));
}

RunOptionsPanel::CommandDialogResult RunOptionsPanel::RunCommandDialog(const FX::FXString& caption,
                                                                       const KTools::String& command,
                                                                       const CommandBuilder& build)
{
    AnalCommandDialog dialog(this, caption);
    dialog.command.Set(!command.IsEmpty() ? command : build(BaseName(), CurrentStep()));
    CommandDialogResult result;
    result.accepted = UiPrompter::Current().RunModal(dialog) != 0;
    result.edited = dialog.edited;
    result.text = dialog.command.Get();
    result.saved = dialog.savedText;
    return result;
}

bool RunOptionsPanel::ViewEditCommand(const FX::FXString& caption, KTools::String& command, const CommandBuilder& build)
{
    const CommandDialogResult result = RunCommandDialog(caption, command, build);
    if (result.accepted) command = result.text;
    return result.accepted;
}

void RunOptionsPanel::ShowWithCommand(bool connected, const std::function<void()>& refresh)
{
    refresh();
    SetNextOrFinish(connected);
    shown = true;
}

void RunOptionsPanel::BackToPage(bool connected)
{
    if (!connected) SetNextOrFinish(true);
    shown = true;
}

void RunOptionsPanel::FollowConnection(bool connected, const std::function<void()>& refresh)
{
    if (!shown) return;
    if (connected) {
        SetNextOrFinish(true);
    } else {
        refresh();
        SetNextOrFinish(false);
    }
}

FX::FXMatrix* RunOptionsPanel::AddRunTimeGrid(FX::FXComposite* boxes, const char* title)
{
    FX::FXGroupBox* group = SetupPage::Group(boxes, SetupPage::Tr(title));
    return new FX::FXMatrix(group, 3, FX::FXuint(FX::MATRIX_BY_COLUMNS) | FX::LAYOUT_FILL_X);
}

KELStringFieldObs* RunOptionsPanel::AddProgramRow(FX::FXMatrix* grid, const char* label, ObsString& value,
                                                  FX::FXSelector browseId)
{
    new FX::FXLabel(grid, SetupPage::Tr(label));
    auto* field = new KELStringFieldObs(&value, grid, kFieldColumns, nullptr, 0, kFieldOpts | FX::LAYOUT_FILL_COLUMN);
    new FX::FXButton(grid, SetupPage::Tr(" Browse "), nullptr, this, browseId);
    return field;
}

RunOptionsPanel::GlobalModelRow RunOptionsPanel::AddGlobalModelRow(FX::FXComposite* boxes, ObsBool& connect,
                                                                   ObsString& global, FX::FXSelector browseId,
                                                                   bool labelFollows)
{
    FX::FXHorizontalFrame* row = SetupPage::Row(SetupPage::Group(boxes, SetupPage::Tr("Global model:")));
    GlobalModelRow built;
    built.check = new KELCheckButtonObs(&connect, row, SetupPage::Tr("Connect to global model"));
    built.label = new FX::FXLabel(row, SetupPage::Tr(" filename:"));
    built.field = new KELStringFieldObs(&global, row, kFieldColumns, nullptr, 0, kFieldOpts);
    built.browse = new FX::FXButton(row, SetupPage::Tr(" Browse "), nullptr, this, browseId);
    KELEnableGroupObs* group = AddEnableGroup(connect);
    if (labelFollows) group->AddWidget(built.label);
    group->AddWidget(static_cast<FX::FXTextField*>(built.field));
    group->AddWidget(built.browse);
    return built;
}

RunOptionsPanel::GlobalModelRow RunOptionsPanel::AddGlobalModelRows(FX::FXComposite* boxes, ObsBool& connect,
                                                                    ObsString& global, FX::FXSelector browseId)
{
    constexpr FX::FXint kColumns = 30;
    constexpr FX::FXuint kOpts = FX::FXuint(FX::TEXTFIELD_NORMAL) | FX::JUSTIFY_LEFT;
    FX::FXGroupBox* group = SetupPage::Group(boxes, "Global model:");
    GlobalModelRow built;
    built.check = new KELCheckButtonObs(&connect, SetupPage::Row(group), "Connect to global model:");
    FX::FXHorizontalFrame* row = SetupPage::Row(group);
    built.label = new FX::FXLabel(row, "Global model filename:");
    built.field = new KELStringFieldObs(&global, row, kColumns, nullptr, 0, kOpts);
    built.browse = new FX::FXButton(row, " Browse ", nullptr, this, browseId);
    KELEnableGroupObs* enabled = AddEnableGroup(connect);
    enabled->AddWidget(static_cast<FX::FXTextField*>(built.field));
    enabled->AddWidget(built.browse);
    return built;
}

RunOptionsPanel::CommandRow RunOptionsPanel::AddCommandRow(FX::FXComposite* boxes, const char* title, ObsBool& connect,
                                                           ObsBool& fileOnly, bool staticAnalysis, const char* spacer,
                                                           FX::FXSelector viewId)
{
    FX::FXHorizontalFrame* row = SetupPage::Row(SetupPage::Group(boxes, SetupPage::Tr(title)));
    KELEnableNotGroupObs* group = AddEnableNotGroup(connect);
    CommandRow built;
    built.view = new FX::FXButton(row, SetupPage::Tr(" View/Edit Command "), nullptr, this, viewId);
    group->AddWidget(built.view);
    if (staticAnalysis) {
        new FX::FXLabel(row, spacer);
        built.fileOnly = new KELCheckButtonObs(&fileOnly, row, SetupPage::Tr("Write files but DO NOT run analysis"));
        group->AddWidget(static_cast<FX::FXCheckButton*>(built.fileOnly));
    }
    return built;
}
