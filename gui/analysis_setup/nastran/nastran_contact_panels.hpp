#pragma once
// The NASTRAN contact parameters and constraint options panels: each edits one record of its own
// (NastranContact, NastranConstraint) inside a KELDialogBox with Accept and Cancel, every field
// bound to that record, so the caller's record changes only when the user accepts. Neither
// panel refuses Accept.
#include <fx.h>

#include "gui/analysis_setup/models/options/nastran_contact.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class KELFloatFieldObs;
class KELIntFieldObs;

class NastranContactPanel : public KELDialogPanel {
    FXDECLARE(NastranContactPanel)
protected:
    NastranContactPanel() {}

public:
    /// `name` the caller's name of the contact ("crack_face", "local_global" or "extra"); the
    /// panel looks the same for each.
    NastranContactPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::String& name);

    /// The panel's record takes the five values of `source`, through the setters.
    void SetValues(const NastranContact& source);
    /// `target` takes the five values of the panel's record, through the setters.
    void GetValues(NastranContact& target) const;

    KTools::String name;
    NastranContact contact;  ///< the panel's own record, every field bound to it
    FX::FXGroupBox* box = nullptr;
    KELIntFieldObs* idField = nullptr;
    KELFloatFieldObs* frictionField = nullptr;
    KELFloatFieldObs* minDistField = nullptr;
    KELFloatFieldObs* maxDistField = nullptr;
    KELFloatFieldObs* offsetField = nullptr;
};

class NastranConstraintPanel : public KELDialogPanel {
    FXDECLARE(NastranConstraintPanel)
protected:
    NastranConstraintPanel() {}

public:
    NastranConstraintPanel(FX::FXComposite* parent, KELDialogBox* dialog);

    NastranConstraint constraint;  ///< the panel's own record, every field bound to it
    FX::FXGroupBox* box = nullptr;
    KELIntFieldObs* idField = nullptr;
    KELFloatFieldObs* searchField = nullptr;
    KELFloatFieldObs* extensionField = nullptr;
};

/// Runs a contact dialog titled with the translation of `title` over `record` through the
/// current UiPrompter; on Accept `record` takes the panel's values (observers told), on Cancel
/// it stays as it was. True on Accept.
bool RunNastranContactDialog(FX::FXWindow* owner, const char* title, const KTools::String& name,
                             NastranContact& record);

/// "NASTRAN Constraint Options" over `record`, with the same Accept and Cancel rule.
bool RunNastranConstraintDialog(FX::FXWindow* owner, NastranConstraint& record);
