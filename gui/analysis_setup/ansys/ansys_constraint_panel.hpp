#pragma once
// The ANSYS constraint options panel: edits one AnsysConstraint record of its own (the tied
// displacement directions and the two tolerances of a local/global tie by constraint equations)
// inside a KELDialogBox with Accept and Cancel. It checks nothing: the pages that use the record
// ask for at least one direction.
#include <fx.h>

#include "gui/analysis_setup/models/options/ansys_contact.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class AnsysConstraintPanel : public KELDialogPanel {
    FXDECLARE(AnsysConstraintPanel)
protected:
    AnsysConstraintPanel() {}

public:
    AnsysConstraintPanel(FX::FXComposite* parent, KELDialogBox* dialog);

    /// The panel's record takes the five values of `source`, in field order, through the setters.
    void SetValues(const AnsysConstraint& source);
    /// `target` takes dofx, dofy, dofz, tol and mov_tol of the panel's record, through the setters.
    void GetValues(AnsysConstraint& target) const;

    AnsysConstraint constraint;  ///< the panel's own record, every control bound to it
};
