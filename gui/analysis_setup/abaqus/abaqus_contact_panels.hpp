#pragma once
// The ABAQUS contact parameters and constraint options panels: each edits one record of its own
// (AbaqusContact, AbaqusConstraint) inside a KELDialogBox with Accept and Cancel, every control
// bound to that record; SetValues and GetValues copy through the setters. The contact panel
// offers the surface interactions already defined ("Existing") or a new name ("New"); Accept
// needs a name that begins with a letter and, for a new interaction, is not taken.
#include <vector>

#include <fx.h>

#include "gui/analysis_setup/models/options/abaqus_contact.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELRadioButtonObs;
class KELStringListObs;
class KELStringFieldObs;

class AbaqusContactPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(AbaqusContactPanel)
protected:
    AbaqusContactPanel() {}

public:
    /// `names` the surface interactions already defined, in the order shown; `allTypes` adds
    /// "node to surface" and "self contact" to the "Use:" choices.
    AbaqusContactPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::List<KTools::String>& names,
                       bool allTypes);
    ~AbaqusContactPanel() override;

    /// The panel's record takes the ten values of `source`, through the setters; the mode stays.
    void SetValues(const AbaqusContact& source);
    /// `target` takes the ten values of the panel's record, through the setters.
    void GetValues(AbaqusContact& target) const;

    bool IsValid() override;
    /// The mode changed: the name becomes the first existing one (Existing) or empty (New).
    void Update(int value, int tag) override;

    ObsInt mode;  ///< 0 "Existing", 1 "New"
    KTools::List<KTools::String> interaction_names;
    AbaqusContact contact;  ///< the panel's own record, every control bound to it
    std::vector<KELRadioButtonObs*> typeButtons;  ///< the "Use:" choices, in order
    KELRadioButtonObs* existingButton = nullptr;
    KELRadioButtonObs* newButton = nullptr;
    KELStringListObs* existingList = nullptr;  ///< null when no interaction is defined
    KELStringFieldObs* nameField = nullptr;
    FX::FXGroupBox* box = nullptr;

private:
    ObsRegistrations registrations_;  // on the panel's own mode; undone with the panel
};

class AbaqusConstraintPanel : public KELDialogPanel {
    FXDECLARE(AbaqusConstraintPanel)
protected:
    AbaqusConstraintPanel() {}

public:
    AbaqusConstraintPanel(FX::FXComposite* parent, KELDialogBox* dialog);

    /// The panel's record takes `adjust` and `pos_tol` of `source`, through the setters.
    void SetValues(const AbaqusConstraint& source);
    /// `target` takes `adjust` and `pos_tol` of the panel's record, through the setters.
    void GetValues(AbaqusConstraint& target) const;

    AbaqusConstraint constraint;  ///< the panel's own record, every control bound to it
};

/// Runs "ABAQUS Contact Parameters" ("ABAQUS Crack Face Contact Parameters" with `crackFace`,
/// which also offers every "Use:" choice) over `record` through the current UiPrompter; on
/// Accept `record` takes the panel's values, on Cancel it stays as it was. True on Accept.
bool RunAbaqusContactDialog(FX::FXWindow* owner, bool crackFace, const KTools::List<KTools::String>& names,
                            AbaqusContact& record);

/// Runs "ABAQUS Constraint Options" over `record`; on Accept both values are set again (observers
/// told even when unchanged), on Cancel `record` stays as it was. True on Accept.
bool RunAbaqusConstraintDialog(FX::FXWindow* owner, AbaqusConstraint& record);
