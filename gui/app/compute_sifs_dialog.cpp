/*
 * Shows a modal dialog around a panel loaded from the caller's options, and copies the panel's
 * values back only when the dialog ends with a nonzero result.
 */
#include "gui/app/compute_sifs_dialog.hpp"

#include "gui/analysis_setup/sifs_panels.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

bool RunComputeSifsDialog(FX::FXWindow* owner, SifCompParams& options, const TemplateParams* templates)
{
    KELDialogBox dialog(owner, KTools::Translate("Compute SIFs"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                        10);
    SifsPanel* panel = new SifsPanel(dialog.container, &dialog);
    // Without a template every method is offered, as for wedge front elements.
    panel->SetOptions(options, templates != nullptr ? *templates : TemplateParams());
    // Returning here skips GetOptions, so edits left in the panel never reach the caller's
    // options.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetOptions(options);
    return true;
}
