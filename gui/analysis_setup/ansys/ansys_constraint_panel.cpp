/*
 * Lays out the controls for tie directions and tolerances and binds each one to a field of the
 * panel's own `constraint` record. The caller loads that record with SetValues before the dialog
 * runs and takes it back with GetValues after Accept, so edits stay in the panel until then.
 */
#include "gui/analysis_setup/ansys/ansys_constraint_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(AnsysConstraintPanel, KELDialogPanel, nullptr, 0)

using namespace FX;
using KTools::Translate;

AnsysConstraintPanel::AnsysConstraintPanel(FXComposite* parent, KELDialogBox* dialog) : KELDialogPanel(parent, dialog)
{
    // The widgets made with new belong to their parent window, which deletes them; no pointer has
    // to be kept or freed here.
    auto* box = new FXGroupBox(this, Translate("ANSYS Constraint Options"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // The degree-of-freedom names are the solver's own and stay untranslated.
    auto* row = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, "DOF:");
    new KELCheckButtonObs(&constraint.dofx, row, "UX");
    new KELCheckButtonObs(&constraint.dofy, row, "UY");
    new KELCheckButtonObs(&constraint.dofz, row, "UZ");

    row = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("Toler: "));
    // The control holds the field's address, so `constraint` must stay in place as long as the
    // panel lives.
    new KELFloatFieldObs(&constraint.tol, row, 16);

    row = new FXHorizontalFrame(rows, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("MoveTol: "));
    new KELFloatFieldObs(&constraint.mov_tol, row, 14);
}

void AnsysConstraintPanel::SetValues(const AnsysConstraint& source) { constraint.SetFrom(source); }

void AnsysConstraintPanel::GetValues(AnsysConstraint& target) const { target.SetFrom(constraint); }
