/*
 * Builds two parameter panels as rows of labels and bound fields, and runs each of them in a modal
 * dialog. A runner first copies the caller's record into the record inside the panel, then hands
 * the dialog to the current prompter. A nonzero result copies the panel's record back; zero
 * returns before that copy, so edits are dropped with the dialog.
 */
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(NastranContactPanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(NastranConstraintPanel, KELDialogPanel, nullptr, 0)

using namespace FX;
using KTools::Translate;

namespace {

constexpr FXint kIntColumns = 10;
constexpr FXint kRealColumns = 16;
constexpr FXuint kGroupOpts = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y;

// Labels and fields, one pair a row, the fields lined up in the second column.
FXMatrix* Rows(FXGroupBox* box) { return new FXMatrix(box, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X); }

FXLabel* Label(FXComposite* rows, const char* text) { return new FXLabel(rows, Translate(text)); }

// Makes one row: the matrix places children in creation order, so the label must come before its
// field or the two columns swap. The field receives the address of `value`, so pass a member of
// the panel and not a local variable.
KELFloatFieldObs* RealField(FXComposite* rows, const char* label, ObsDouble& value)
{
    Label(rows, label);
    return new KELFloatFieldObs(&value, rows, kRealColumns);
}

// The dialog the callers share: a title bar and 10-pixel paddings.
constexpr FXuint kDialogOpts = FXuint(DECOR_TITLE) | DECOR_BORDER;

}  // namespace

// The fields are bound while `contact` still holds its initial values; a later SetValues goes
// through the same observables, and the fields follow it. `contactName` is stored but changes
// nothing in the layout.
NastranContactPanel::NastranContactPanel(FXComposite* parent, KELDialogBox* dialog, const KTools::String& contactName)
    : KELDialogPanel(parent, dialog), name(contactName)
{
    box = new FXGroupBox(this, Translate("NASTRAN Crack Face Contact Parameters"), kGroupOpts);
    FXMatrix* rows = Rows(box);
    Label(rows, "Contact set ID:");
    idField = new KELIntFieldObs(&contact.bctset_id, rows, kIntColumns);
    frictionField = RealField(rows, "Friction coefficient:", contact.friction);
    minDistField = RealField(rows, "Min search dist:", contact.min_dist);
    maxDistField = RealField(rows, "Max search dist:", contact.max_dist);
    offsetField = RealField(rows, "Offset distance:", contact.offset);
}

void NastranContactPanel::SetValues(const NastranContact& source) { contact.SetFrom(source); }

void NastranContactPanel::GetValues(NastranContact& target) const { target.SetFrom(contact); }

NastranConstraintPanel::NastranConstraintPanel(FXComposite* parent, KELDialogBox* dialog)
    : KELDialogPanel(parent, dialog)
{
    box = new FXGroupBox(this, Translate("NASTRAN Constraint Options"), kGroupOpts);
    FXMatrix* rows = Rows(box);
    Label(rows, "Constraint set ID:");
    idField = new KELIntFieldObs(&constraint.bgset_id, rows, kIntColumns);
    searchField = RealField(rows, "Search distance:", constraint.search_dist);
    extensionField = RealField(rows, "Extension factor:", constraint.ext_factor);
}

// The dialog lives on the stack and owns the panel as a child window, so the values must be copied
// out before this function returns.
bool RunNastranContactDialog(FXWindow* owner, const char* title, const KTools::String& name, NastranContact& record)
{
    KELDialogBox dialog(owner, Translate(title), kDialogOpts, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new NastranContactPanel(dialog.container, &dialog, name);
    panel->SetValues(record);
    // Zero is the cancelled result; any other counts as accepted.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetValues(record);
    return true;
}

bool RunNastranConstraintDialog(FXWindow* owner, NastranConstraint& record)
{
    KELDialogBox dialog(owner, Translate("NASTRAN Constraint Options"), kDialogOpts, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                        10);
    auto* panel = new NastranConstraintPanel(dialog.container, &dialog);
    // Must come before RunModal, or the user would see the panel's initial values and Accept would
    // write those over `record`.
    panel->constraint.SetFrom(record);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    record.SetFrom(panel->constraint);
    return true;
}
