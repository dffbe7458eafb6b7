#pragma once
// The "ABAQUS Local Model Output" dialog of the ABAQUS run options page: which results of the
// cracked local model are written and extracted, the template section with its own material,
// and the contour integrals ABAQUS computes along the fronts. The panel works on copies of these
// options; the option model takes them only when the dialog is accepted.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class AbaqusOptsData;
class KELCheckButtonObs;
class KELStringFieldObs;

class AbaqusLocalPanel : public KELDialogPanel {
    FXDECLARE(AbaqusLocalPanel)
protected:
    AbaqusLocalPanel() {}

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    AbaqusLocalPanel(FX::FXComposite* parent, KELDialogBox* dialog);

    /// False while the contour integral is on without a type.
    bool IsValid() override;
    /// "Browse": the template material file from the file chooser.
    long OnBrowseMaterial(FX::FXObject*, FX::FXSelector, void*);

    ObsInt outputFrames;     ///< 0 last frame, 1 every frame
    ObsInt extractResults;   ///< 0 full model, 1 cracked model, 2 template nodes
    ObsBool contourIntegral;
    ObsInt ringCount;
    ObsBool typeFlags[4];    ///< J, C, K, T
    ObsBool writeTemplate;
    ObsString materialFile;
    KELCheckButtonObs* contourButton = nullptr;
    KELStringFieldObs* materialField = nullptr;
    FX::FXButton* browseButton = nullptr;
};

/// Runs the dialog over `model` through the current UiPrompter: loaded from the model (the
/// contour integral button disabled unless the fronts are collapsed bricks without quarter-point
/// nodes), written back into it on Accept only. True on Accept.
bool RunAbaqusLocalOutputDialog(FX::FXWindow* owner, AbaqusOptsData& model);
