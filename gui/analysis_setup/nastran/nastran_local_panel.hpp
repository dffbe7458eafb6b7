#pragma once
// The "NASTRAN Local Model Output" dialog of the NASTRAN run options page: which results the
// cracked local model writes, RBE3 elements on mid-side nodes and NASTRAN's geometry check. The
// panel works on copies of these options; the option model takes them only when the dialog is
// accepted. The contour integral is shown but cannot be changed here.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class NastranOptsData;
class KELCheckButtonObs;
class KELRadioButtonObs;

class NastranLocalPanel : public KELDialogPanel {
    FXDECLARE(NastranLocalPanel)
protected:
    NastranLocalPanel() {}

public:
    NastranLocalPanel(FX::FXComposite* parent, KELDialogBox* dialog);

    ObsInt outputType;        ///< 0 full model, 1 cracked model, 2 template nodes
    ObsBool rbe3;             ///< "Apply RBE3 to midsides:"
    ObsBool geomCheckOff;     ///< "Turn off GeomCheck:"
    ObsBool contourIntegral;  ///< shown, always disabled
    ObsInt ringCount;         ///< carried, no control
    KELRadioButtonObs* outputButtons[3] = {};
    KELCheckButtonObs* rbe3Button = nullptr;
    KELCheckButtonObs* geomCheckButton = nullptr;
    KELCheckButtonObs* contourButton = nullptr;
};

/// Runs the dialog over `model` through the current UiPrompter: loaded from the model, written
/// back into it (observers told) on Accept only. True on Accept.
bool RunNastranLocalOutputDialog(FX::FXWindow* owner, NastranOptsData& model);
