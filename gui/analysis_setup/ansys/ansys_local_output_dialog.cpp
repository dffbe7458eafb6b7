/*
 * Lets the user edit copies of the local output settings in a modal dialog and writes them back
 * only on Accept. The constructor binds each control to a member of the panel, so setting a member
 * changes what its control shows, and a click changes the member. The opener relies on this: it
 * builds the panel first, then fills the members from the model, runs the dialog and copies them
 * back. AnsysLocalOutputRules decides when Accept is allowed and how the two type flags share one
 * integer.
 */
#include "gui/analysis_setup/ansys/ansys_local_output_dialog.hpp"

#include "gui/analysis_setup/models/ansys_local_output_rules.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

FXIMPLEMENT(AnsysLocalPanel, KELDialogPanel, nullptr, 0)

namespace {
// The zeros are position, size and the four paddings, so the rows add no margins of their own and
// their labels line up at the left edge.
FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0); }
}  // namespace

AnsysLocalPanel::AnsysLocalPanel(FXComposite* parent, KELDataMixin* dialogData) : KELDialogPanel(parent, dialogData)
{
    auto* outer = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* box = new FXGroupBox(outer, Translate("ANSYS Local Model Output"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y);

    FXHorizontalFrame* row = Row(rows);
    new FXLabel(row, Translate("Output results: "));
    // The number is the value the button stands for: with outputFrequency at 1, "every substep" is
    // the one checked.
    new KELRadioButtonObs(&outputFrequency, 0, row, Translate("last substep"));
    new KELRadioButtonObs(&outputFrequency, 1, row, Translate("every substep"));

    row = Row(rows);
    new FXLabel(row, Translate("Extract results: "));
    new KELRadioButtonObs(&extent, 0, row, Translate("full model"));
    new KELRadioButtonObs(&extent, 1, row, Translate("cracked model"));
    new KELRadioButtonObs(&extent, 2, row, Translate("template nodes"));

    row = Row(rows);
    // The command names are the solver's own and stay as they are.
    new KELCheckButtonObs(&dropConstraints, row, Translate("Drop all constraints (CE,CECMOD,CERIG)"));

    row = Row(rows);
    contourCheck = new KELCheckButtonObs(&contourIntegral, row, Translate("ANSYS contour integral"));
    // The group follows the value of contourIntegral, not the state of its check button. The types
    // therefore stay usable when the opener disables the button while the value is true.
    KELEnableGroupObs* types = AddEnableGroup(contourIntegral);
    types->AddWidget(new FXLabel(row, Translate(" type: ")));
    types->AddWidget(new KELCheckButtonObs(&jint, row, "JINT"));
    types->AddWidget(new KELCheckButtonObs(&mfor, row, "MFOR"));
}

bool AnsysLocalPanel::IsValid()
{
    return AnsysLocalOutputRules::CanAccept(contourIntegral.Get(), jint.Get(), mfor.Get());
}

bool RunAnsysLocalOutputDialog(FXWindow* owner, AnsysOptsData& model)
{
    KELDialogBox dialog(owner, Translate("ANSYS Options"));
    // Made on the heap as a child of the dialog's container, which deletes it, so the panel can
    // still be read after the modal run ends.
    auto* panel = new AnsysLocalPanel(dialog.container, &dialog);
    if (!AnsysLocalOutputRules::ContourOffered(model.front_elem_type.Get(), model.quarter_point.Get()))
        panel->contourCheck->disable();
    panel->outputFrequency.Set(model.output_frequency.Get());
    panel->extent.Set(model.output_nset.Get());
    panel->dropConstraints.Set(model.drop_all_constraints.Get());
    panel->contourIntegral.Set(model.contour_integral.Get());
    panel->jint.Set(false);
    panel->mfor.Set(false);
    // The stored integer is a sum of flags: 4 checks MFOR alone, 6 checks both, 0 neither.
    if (AnsysLocalOutputRules::HasJint(model.contour_integral_types)) panel->jint.Set(true);
    if (AnsysLocalOutputRules::HasMfor(model.contour_integral_types)) panel->mfor.Set(true);
    // Leaving before the first setter keeps a cancelled dialog from telling the model's observers
    // anything.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    model.output_frequency.Set(panel->outputFrequency.Get());
    model.output_nset.Set(panel->extent.Get());
    model.drop_all_constraints.Set(panel->dropConstraints.Get());
    model.contour_integral.Set(panel->contourIntegral.Get());
    // Packed even when the contour integral is off, so the choice of types is kept for when it is
    // turned on again.
    model.contour_integral_types = AnsysLocalOutputRules::PackTypes(panel->jint.Get(), panel->mfor.Get());
    return true;
}
