#pragma once
// The SIF method page of the "Compute SIFs" dialog: the method choice and the switches of the
// extra terms. Loaded from a set of options and the crack-front template (whose front element
// type rules some methods out), and read back into the options; fields the page does not show
// pass through unchanged.
#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/obs_values.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/base/sif_comp_params.hpp"

class KELRadioButtonObs;
class KELCheckButtonObs;

class SifsPanel : public KELDialogPanel {
    FXDECLARE(SifsPanel)

public:
    SifsPanel(FX::FXComposite* parent, KELDataMixin* data = nullptr);

    /// Shows `options`; with collapsed-brick front elements VCCT cannot be chosen, with tet
    /// front elements only displacement correlation can, and it is chosen. Pressure and contact
    /// terms can be switched only when the options say such data is available.
    void SetOptions(const SifCompParams& options, const TemplateParams* templates);
    /// Copies the page's choices into `options`.
    void GetOptions(SifCompParams& options) const;

    /// The method choices, indexed by SifCompParams::SifMethod (M-integral, displacement
    /// correlation, VCCT).
    KELRadioButtonObs* methodButton[3] = {nullptr, nullptr, nullptr};
    KELCheckButtonObs* thermalButton = nullptr;
    KELCheckButtonObs* pressureButton = nullptr;
    KELCheckButtonObs* contactButton = nullptr;
    KELCheckButtonObs* rotationsButton = nullptr;

    ObsInt method{SifCompParams::M_INTEGRAL};
    ObsBool thermal{false};
    ObsBool pressure{false};
    ObsBool contact{false};
    ObsBool largeRotations{false};

protected:
    SifsPanel() = default;
};
