/*
 * Edits five output settings of the local model in a modal dialog. The panel holds its own
 * observables with the controls bound to them, and the runner copies the model's values in before
 * the dialog and out again after Accept. A cancelled run returns before the first write, so the
 * model keeps its settings.
 */
#include "gui/analysis_setup/nastran/nastran_local_panel.hpp"

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

FXIMPLEMENT(NastranLocalPanel, KELDialogPanel, nullptr, 0)

namespace {

FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

NastranLocalPanel::NastranLocalPanel(FXComposite* parent, KELDialogBox* dialog) : KELDialogPanel(parent, dialog)
{
    auto* box = new FXGroupBox(this, Translate("NASTRAN Local Model Output"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    FXHorizontalFrame* row = Row(rows);
    new FXLabel(row, Translate("Extract results: "));
    const char* regions[3] = {"full model", "cracked model", "template nodes"};
    // The loop index is the value the button stands for, so the order of `regions` defines the
    // setting: 0 full model, 1 cracked model, 2 template nodes. Reordering the texts would change
    // the meaning of values already held in a model.
    for (int i = 0; i < 3; ++i) outputButtons[i] = new KELRadioButtonObs(&outputType, i, row, Translate(regions[i]));

    rbe3Button = new KELCheckButtonObs(&rbe3, Row(rows), Translate("Apply RBE3 to midsides:"));
    geomCheckButton = new KELCheckButtonObs(&geomCheckOff, Row(rows), Translate("Turn off GeomCheck:"));
    contourButton = new KELCheckButtonObs(&contourIntegral, Row(rows), Translate("NASTRAN contour integral"));
    // Shown for information: the contour integral is chosen elsewhere.
    contourButton->disable();
}

// Returns true after Accept, even if nothing was edited.
bool RunNastranLocalOutputDialog(FXWindow* owner, NastranOptsData& model)
{
    KELDialogBox dialog(owner, Translate("NASTRAN Local Model Output"), FXuint(DECOR_TITLE) | DECOR_BORDER, 0, 0, 0, 0,
                        10, 10, 10, 10, 10, 10);
    auto* panel = new NastranLocalPanel(dialog.container, &dialog);
    panel->outputType.Set(model.output_nset.Get());
    panel->rbe3.Set(model.rbe3_midsides.Get());
    panel->geomCheckOff.Set(model.geomcheck_off.Get());
    panel->contourIntegral.Set(model.contour_integral.Get());
    // The constructor makes no control for `ringCount`; it is carried through the panel, so this
    // copy is needed for Accept to write back the model's own number.
    panel->ringCount.Set(model.num_contours.Get());

    if (UiPrompter::Current().RunModal(dialog) == 0) return false;

    model.output_nset.Set(panel->outputType.Get());
    model.rbe3_midsides.Set(panel->rbe3.Get());
    model.geomcheck_off.Set(panel->geomCheckOff.Get());
    // Its check button is disabled, so the user cannot change this value and Accept returns what
    // was read above.
    model.contour_integral.Set(panel->contourIntegral.Get());
    model.num_contours.Set(panel->ringCount.Get());
    return true;
}
