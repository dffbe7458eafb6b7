#pragma once
// The growth-parameter wizard's page "qs": the exponent n of the quasi-static growth law
// (each front point grows by the median extension times (K_i / K_median)^n), the mixed-mode
// equivalent K with its gamma factors and sign, and the FE load steps whose results drive the
// growth. It edits the wizard's ObsGrowthParams (borrowed); the chosen load steps and their map
// live in the page's LoadStepDisplay, which the wizard fills before the run and reads after it.
// It is a last page: Next becomes Finish, available while a load step is chosen.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/obs_growth_params.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"

class KELFloatFieldObs;
class LoadStepDisplay;

class QuasiStaticPanel : public KELWizardPanel {
    FXDECLARE(QuasiStaticPanel)
protected:
    QuasiStaticPanel() {}

public:
    /// `loadStepOption` offers crack-face traction steps ("Add CFT") in the display's pickers;
    /// `analysisCodes` is the enabled-codes mask, passed on to the display unchanged.
    QuasiStaticPanel(FX::FXComposite* parent, ObsGrowthParams* values, bool loadStepOption, int analysisCodes);
    ~QuasiStaticPanel() override;

    /// A load step is chosen. The exponent's range is marked by its field only.
    bool IsValid() override;
    int NextPage() override { return 0; }

    ObsGrowthParams* values = nullptr;  ///< the wizard's
    ObsBool stepsChanged;               ///< set by the display when the user changes the steps
    int analysisCodes = 0;
    LoadStepDisplay* display = nullptr;  ///< in the page's widget tree
    KELFloatFieldObs* exponentField = nullptr;
    KELEnableGroupObs* mixedModeGroup = nullptr;  ///< the gamma factors and the sign choices; owned by the page
};
