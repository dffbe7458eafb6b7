/*
 * Runs each dialog on the stack: a panel is loaded from one record, edits its own copy, and hands
 * the values to the target record when the prompter's answer is not 0. The openers differ in the
 * values they force first and in whether those go to a copy or to the caller's record.
 */
#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"

#include "gui/analysis_setup/ansys/ansys_constraint_panel.hpp"
#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

// The ids the main local/global connection's contact elements always take: the crack-face
// contact's defaults (811, 812) stay free for the crack faces.
constexpr int kLocalGlobalId = 711;
// One above the target type id, 711 + 1, the same step the panel keeps when a target type id is
// typed.
constexpr int kLocalGlobalContactType = 712;

// Runs the contact dialog of `mode` over `shown`; on Accept `target` takes the panel's values.
bool RunContact(FX::FXWindow* owner, const char* title, const char* mode, const AnsysContact& shown,
                AnsysContact& target)
{
    KELDialogBox dialog(owner, KTools::Translate(title));
    auto* panel = new AnsysContactPanel(dialog.container, &dialog, mode);
    panel->SetValues(shown);
    // The panel belongs to the dialog, so its values must be read before this function returns and
    // the dialog is destroyed.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetValues(target);
    return true;
}

}  // namespace

bool RunCrackFaceContactDialog(FX::FXWindow* owner, AnsysContact& record)
{
    AnsysContact shown(record);
    shown.symmetric_pair.Set(false);
    return RunContact(owner, "ANSYS Crack Face Contact Parameters", "crack_face", shown, record);
}

bool RunLocalGlobalContactDialog(FX::FXWindow* owner, AnsysContact& record)
{
    AnsysContact shown(record);
    shown.mat_id.Set(kLocalGlobalId);
    shown.real_id.Set(kLocalGlobalId);
    shown.et170_id.Set(kLocalGlobalId);
    shown.et174_id.Set(kLocalGlobalContactType);
    return RunContact(owner, "ANSYS Contact Parameters", "local_global", shown, record);
}

bool RunExtraContactDialog(FX::FXWindow* owner, AnsysContact& record)
{
    // These go into the caller's record before the dialog opens. Passing it as both `shown` and
    // `target` works because it is read before the run and written after it.
    record.symmetric_pair.Set(false);
    record.keyopt_8.Set(0);
    return RunContact(owner, "ANSYS Contact Parameters", "extra", record, record);
}

bool RunConstraintDialog(FX::FXWindow* owner, AnsysConstraint& record)
{
    KELDialogBox dialog(owner, KTools::Translate("ANSYS Constraint Options"));
    auto* panel = new AnsysConstraintPanel(dialog.container, &dialog);
    panel->SetValues(record);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetValues(record);
    return true;
}
