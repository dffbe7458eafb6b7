#pragma once
// The page of the "J-Integral Stresses" dialog: which stresses the J-integral by element rings
// is computed from (linear elastic ones from the displacements, or the nonlinear ones the
// results file holds) and, for the nonlinear ones, whether strains are finite. The caller sets
// both values before showing the page, may grey out the nonlinear choice, and reads them back
// after Accept.
#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/obs_values.hpp"

class KELRadioButtonObs;
class KELCheckButtonObs;

class JStressesPanel : public KELDialogPanel {
    FXDECLARE(JStressesPanel)

public:
    enum StressChoice : int { kLinearElastic = 0, kNonlinear = 1 };

    JStressesPanel(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    ObsInt stressChoice{kLinearElastic};
    ObsBool finiteStrains{false};

    KELRadioButtonObs* linearButton = nullptr;
    KELRadioButtonObs* nonlinearButton = nullptr;
    /// Enabled only while the nonlinear choice is made; its value is read back all the same.
    KELCheckButtonObs* finiteStrainsButton = nullptr;

protected:
    JStressesPanel() = default;
};
