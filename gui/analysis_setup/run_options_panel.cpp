#include "gui/analysis_setup/run_options_panel.hpp"

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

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
