#pragma once
// The SIF computation method panels: the method choice with the advanced parameters of the
// chosen method (SifsPanel, whose "Advanced" buttons open a dialog holding SifsAdvancedPanel),
// and the choice of stresses the J-integral by element rings is computed from
// (JStressesPanel). Each panel lives in the dialog or wizard page that hosts it and edits only
// its own values; the callers copy them in before showing and out after Accept.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"

class KELRadioButtonObs;
class KELCheckButtonObs;
class KELFloatFieldObs;

/// The SIF method choice: M-integral, displacement correlation or VCCT, with an "Advanced"
/// button beside the M-integral and the VCCT choices, each enabled only while its method is
/// chosen. The panel keeps its own copy of the options; every field it does not show passes
/// through to GetOptions unchanged.
class SifsPanel : public KELDialogPanel {
    FXDECLARE(SifsPanel)

public:
    enum {
        ID_ADVANCED = 54,  ///< both "Advanced" buttons
    };

    explicit SifsPanel(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    /// Takes `params` as the panel's copy and shows its method. Collapsed-brick front elements
    /// rule out VCCT (a VCCT already chosen stays shown); tetrahedral ones allow displacement
    /// correlation only, and choose it.
    void SetOptions(const SifCompParams& params, const TemplateParams& templates);
    /// `params` takes the panel's copy, with the method chosen now.
    void GetOptions(SifCompParams& params) const;

    /// Runs the "Advanced Parameters" dialog for the chosen method; Accept copies its values
    /// into the panel's copy, Cancel changes nothing.
    long OnAdvanced(FX::FXObject*, FX::FXSelector, void*);

    /// The method choice (a SifCompParams::SifMethod; 3 and 4 select no button).
    ObsInt method{SifCompParams::M_INTEGRAL};
    /// The choices, indexed by method: M-integral, displacement correlation, VCCT.
    KELRadioButtonObs* methodButton[3] = {nullptr, nullptr, nullptr};
    /// The "Advanced" buttons of the M-integral and of VCCT.
    FX::FXButton* mIntegralAdvanced = nullptr;
    FX::FXButton* vcctAdvanced = nullptr;

protected:
    SifsPanel() = default;

private:
    SifCompParams options_;
};

/// The content of the "Advanced Parameters" dialog: the thermal terms with their reference
/// temperature (only when shown: they belong to the M-integral) and large rotations.
class SifsAdvancedPanel : public KELDialogPanel {
    FXDECLARE(SifsAdvancedPanel)

public:
    SifsAdvancedPanel(FX::FXComposite* parent, bool showThermal, KELDataMixin* data = nullptr);

    ObsBool thermalTerms{false};
    ObsDouble refTemp{0.0};
    ObsBool largeRotations{false};

    /// Null when the thermal row is not shown.
    KELCheckButtonObs* thermalButton = nullptr;
    FX::FXLabel* refTempLabel = nullptr;
    KELFloatFieldObs* refTempField = nullptr;
    KELCheckButtonObs* rotationsButton = nullptr;

protected:
    SifsAdvancedPanel() = default;
};

/// The page of the "J-Integral Stresses" dialog: linear elastic stresses computed from the
/// displacements, or the nonlinear ones the results file holds, and for those whether strains
/// are finite. The caller sets both values before showing the page, may disable the nonlinear
/// choice, and reads both back after Accept.
class JStressesPanel : public KELDialogPanel {
    FXDECLARE(JStressesPanel)

public:
    enum StressChoice : int { kLinearElastic = 0, kNonlinear = 1 };

    explicit JStressesPanel(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    ObsInt stressChoice{kLinearElastic};
    ObsBool finiteStrains{false};

    KELRadioButtonObs* linearButton = nullptr;
    KELRadioButtonObs* nonlinearButton = nullptr;
    /// Enabled only while the nonlinear choice is made; its value is read back all the same.
    KELCheckButtonObs* finiteStrainsButton = nullptr;

protected:
    JStressesPanel() = default;
};
