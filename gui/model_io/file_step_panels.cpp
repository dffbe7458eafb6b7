/*
 * Builds three dialog pages on FOX widgets and moves the user's choices from those widgets into
 * members that the caller reads. The two file pages register their members with the dialog under
 * fixed names, so a caller can read them there without knowing the page class, while the step page
 * is read through SelectedStep. Control comes in through IsValid and Apply, which pull the path
 * out of the chooser, and through command 54, which goes out again to a target set by the caller.
 */
#include "gui/model_io/file_step_panels.hpp"

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/model_io/models/save_as_rules.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(CrackStepPanel, KELDialogPanel, nullptr, 0)

FXDEFMAP(ReadCrackMeshPanel) ReadCrackMeshPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadCrackMeshPanel::ID_FORWARD, ReadCrackMeshPanel::onCmdForward),
};
FXIMPLEMENT(ReadCrackMeshPanel, KELDialogPanel, ReadCrackMeshPanelMap, ARRAYNUMBER(ReadCrackMeshPanelMap))

FXDEFMAP(ReadDispPanel) ReadDispPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadDispPanel::ID_FORWARD, ReadDispPanel::onCmdForward),
};
FXIMPLEMENT(ReadDispPanel, KELDialogPanel, ReadDispPanelMap, ARRAYNUMBER(ReadDispPanelMap))

namespace {

// A double click on a file in `chooser` presses the Accept button of `dialog`.
void AcceptOnDoubleClick(KELFilePanel* chooser, KELDialogBox* dialog)
{
    // With no dialog or no Accept button the chooser's three accept fields keep the values they
    // had.
    if (dialog == nullptr || dialog->acceptButton == nullptr) return;
    chooser->acceptSender = dialog->acceptButton;
    // Target and selector are copied once, at construction. If the button is given another target
    // later, a double click still goes to the old one until these fields are set again.
    chooser->acceptTarget = dialog->acceptButton->getTarget();
    chooser->acceptMessage = dialog->acceptButton->getSelector();
}

// Shared by both file pages. The message number is combined with SEL_COMMAND here, so callers
// store the bare id: 77 arrives as FXSEL(SEL_COMMAND, 77).
void Forward(FXObject* sender, FXObject* target, FXSelector message)
{
    if (target != nullptr) target->handle(sender, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
}

}  // namespace

CrackStepPanel::CrackStepPanel(FXComposite* parent, KELDataMixin* dialog, int steps) : KELDialogPanel(parent, dialog)
{
    const SaveAsRules::StepRows rows = SaveAsRules::CrackStepRows(steps);
    auto* frame = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new FXLabel(frame, FXString(KTools::Translate("Crack Growth Step")), nullptr, LAYOUT_CENTER_Y);
    // The list box is bound to selected_row, so the row reaches the member without any handler in
    // this page.
    list_box = new KELIntListBoxObs(&selected_row, frame);
    // Kept as a member because the list box holds only text; SelectedStep needs the numbers to
    // turn a row back into a step.
    step_list = rows.stepList;
    for (int row = 0; row < rows.rowCount; ++row) list_box->appendItem(FXStringVal(step_list[row]));
    if (rows.visibleRows > 0) list_box->setNumVisible(rows.visibleRows);
    if (!rows.enabled) list_box->disable();
    // FOX refuses a current item in an empty list.
    if (rows.rowCount > 0) list_box->setCurrentItem(0);
}

// The row is an index, not a step number. With 20 steps the rows read 19 down to 0, so row 0 gives
// step 19 and row 19 gives step 0.
int CrackStepPanel::SelectedStep() const { return SaveAsRules::StepOfRow(step_list, selected_row.Get()); }

// ---- ReadCrackMeshPanel

ReadCrackMeshPanel::ReadCrackMeshPanel(FXComposite* parent, KELDialogBox* dialog,
                                       const KTools::List<KTools::String>& extensions,
                                       const KTools::List<KTools::String>& descriptions)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    file_panel = new KELFilePanel(frame, BuildFilePatterns(extensions, descriptions), KELFilePanel::OPEN_FILE,
                                  LAYOUT_FILL_X | LAYOUT_FILL_Y);
    file_panel->data = dialog;
    AcceptOnDoubleClick(file_panel, dialog);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    extra_button = new KELCheckButtonObs(&extra_frtfile, row, FXString(KTools::Translate("Extra front file")));
    extra_button->disable();
    if (dialog != nullptr) {
        // The dialog gets the addresses of the members, so a later read by name sees their current
        // values. The page must therefore exist for as long as these names are looked up.
        dialog->InsertData("file_name", KELDataMixin::kString, &file_name);
        dialog->InsertData("pattern", KELDataMixin::kString, &pattern);
        dialog->InsertData("extra_frtfile", KELDataMixin::kObsBool, &extra_frtfile);
    }
}

// Runs from IsValid as well as from Apply, so the published name and pattern already follow the
// chooser before the dialog is accepted.
void ReadCrackMeshPanel::TakeChoice()
{
    file_panel->GetFileName(file_name);
    // The file list filters by the pattern of the file type chosen last.
    pattern = KTools::String(file_panel->GetFileList()->getPattern().text());
}

bool ReadCrackMeshPanel::IsValid()
{
    TakeChoice();
    // The flag keeps its value while the button is disabled.
    if (SaveAsRules::AllowsExtraFrontFile(pattern)) {
        // The button is touched only when its state has to change, since this check can run again
        // and again while the dialog is up.
        if (!extra_button->isEnabled()) extra_button->enable();
    } else if (extra_button->isEnabled()) {
        extra_button->disable();
    }
    // In its open mode the chooser's path is its directory until a file is named: a directory
    // alone is no crack mesh file.
    return !file_name.IsEmpty() && file_panel->IsValid();
}

void ReadCrackMeshPanel::Apply()
{
    // Taken again so that the published values match the chooser at this moment, whatever has
    // changed since the last validity check.
    TakeChoice();
    file_panel->Apply();
}

long ReadCrackMeshPanel::onCmdForward(FXObject*, FXSelector, void*)
{
    Forward(this, forward_target, forward_message);
    // In FOX a nonzero result marks the message as handled, and it is given here even when no
    // target is set.
    return 1;
}

// ---- ReadDispPanel

ReadDispPanel::ReadDispPanel(FXComposite* parent, KELDialogBox* dialog, const KTools::String& patterns)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    file_panel = new KELFilePanel(frame, patterns, KELFilePanel::OPEN_FILE, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    file_panel->data = dialog;
    AcceptOnDoubleClick(file_panel, dialog);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_FILL_X);
    map_button = new KELCheckButtonObs(&do_map_results, row, FXString(KTools::Translate("Do map results")));
    // Everything already watching the flag hears that mapping is on from the start.
    do_map_results.Set(true);
    if (dialog != nullptr) {
        dialog->InsertData("file_name", KELDataMixin::kString, &file_name);
        dialog->InsertData("do_map_results", KELDataMixin::kObsBool, &do_map_results);
    }
}

// Unlike the crack mesh page, this check copies nothing. The published name changes only in Apply,
// so a cancelled dialog leaves the earlier name in place.
bool ReadDispPanel::IsValid() { return file_panel->IsValid(); }

void ReadDispPanel::Apply()
{
    file_panel->GetFileName(file_name);
    file_panel->Apply();
}

long ReadDispPanel::onCmdForward(FXObject*, FXSelector, void*)
{
    Forward(this, forward_target, forward_message);
    return 1;
}
