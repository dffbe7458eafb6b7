#pragma once
// The ANSYS local model output dialog ("ANSYS Options", opened by " Edit Defaults " of the ANSYS
// run options page): which substeps and which part of the model the ANSYS run writes for reading
// back, whether the model's constraint equations are dropped, and whether ANSYS computes contour
// integrals itself (JINT or MFOR). The panel edits values of its own; the opener copies them
// from the option model and back only on Accept.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class AnsysOptsData;

class AnsysLocalPanel : public KELDialogPanel {
    FXDECLARE(AnsysLocalPanel)
protected:
    AnsysLocalPanel() {}

public:
    AnsysLocalPanel(FX::FXComposite* parent, KELDataMixin* dialogData);
    AnsysLocalPanel(const AnsysLocalPanel&) = delete;
    AnsysLocalPanel& operator=(const AnsysLocalPanel&) = delete;

    /// True while the contour integral is off; while it is on, exactly one of JINT and MFOR.
    bool IsValid() override;

    ObsInt extent;            ///< 0 full model, 1 cracked model, 2 template nodes
    ObsInt outputFrequency;   ///< 0 last substep, 1 every substep
    ObsBool dropConstraints;
    ObsBool contourIntegral;
    ObsBool jint;
    ObsBool mfor;
    FX::FXCheckButton* contourCheck = nullptr;  ///< "ANSYS contour integral", disabled by the opener
};

/// Opens "ANSYS Options" over `model` through the current prompter. The contour check button is
/// disabled unless the front elements are bricks without quarter points. On Accept the model's
/// output frequency, extent, drop-constraints and contour-integral values take the dialog's
/// (setters, observers told) and its contour integral types become 2 for JINT plus 4 for MFOR;
/// Cancel changes nothing. Answers whether the dialog was accepted.
bool RunAnsysLocalOutputDialog(FX::FXWindow* owner, AnsysOptsData& model);
