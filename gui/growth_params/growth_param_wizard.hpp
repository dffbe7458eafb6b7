#pragma once
// The growth-parameter wizard: step dialogs through which the user sets the GrowthParams of a
// growth step, a grow-and-merge step or an automatic growth analysis. Pages: "type" (growth
// type, or a complete parameters file read at once; shown on request), "kink" (kink-angle
// model), then "subcrit" (subcritical growth) or "qs" (quasi-static growth). The caller runs:
// construct, SetGrowthParams, Execute, and after a finished run GetGrowthParams into the same
// record it loaded the wizard from (values the pages do not edit keep what it held).
//
// The wizard owns the observed bundle its pages edit and a copy of the load-step map it is
// given; the crack history is only read. The record-to-values conversion lives in
// GrowthParamValues (toolkit-free).
#include <fx.h>

#include "gui/growth_params/models/obs_growth_params.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"

class CrackGrowth;
class GrowthParamWizard;
class KinkAnglePanel;
class LifePanel;
class QuasiStaticPanel;

/// The page "type": subcritical, quasi-static or user-defined growth, or a parameters file.
class GrowthTypePanel : public KELWizardPanel {
    FXDECLARE(GrowthTypePanel)
protected:
    GrowthTypePanel() {}

public:
    enum { ID_BROWSE = 54 };

    GrowthTypePanel(FX::FXComposite* parent, ObsGrowthParams* values, GrowthParamWizard* wizard);
    ~GrowthTypePanel() override;

    /// 1 (finish) after a complete file read or for user-defined growth, else 0 ("kink").
    int NextPage() override;

    /// "Browse": reads a growth-parameters file; a complete one finishes the wizard, any other
    /// fills the pages.
    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    ObsGrowthParams* values = nullptr;     ///< the wizard's
    GrowthParamWizard* wizard = nullptr;   ///< not owned
    KELEnableGroupObs* userGroup = nullptr;  ///< the user-defined choice; owned by the page
};

class GrowthParamWizard : public KELVsWizard {
public:
    /// `codes` the enabled analysis codes (2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16 SIERRA, 32 OXBOLT),
    /// `modelCode` the model's analysis code, both passed on to the load-step editors;
    /// `loadStepOption` offers crack-face traction steps there; `showTypePage` adds the "type"
    /// page. `loadSteps` is copied (null: an empty map); `history` is only read and may be null.
    GrowthParamWizard(FX::FXWindow* owner, int codes, int modelCode, const CrackGrowth* history,
                      const LoadStepMap* loadSteps, bool loadStepOption, bool showTypePage);
    ~GrowthParamWizard() override;

    /// Fills the bundle and the pages from `params`.
    void SetGrowthParams(const GrowthParams& params);
    /// Writes the edited parameters into `out` after a finished run.
    void GetGrowthParams(GrowthParams& out);

    LoadStepMap loadStepMap;  ///< the wizard's copy
    int modelCode = 0;
    ObsGrowthParams values;
    const CrackGrowth* crackGrowth = nullptr;  ///< not owned
    bool loadStepOption = false;
    GrowthTypePanel* typePage = nullptr;    ///< null when not shown; owned by its step dialog
    KinkAnglePanel* kinkPage = nullptr;     ///< owned by its step dialog
    LifePanel* lifePage = nullptr;          ///< owned by its step dialog
    QuasiStaticPanel* qsPage = nullptr;     ///< owned by its step dialog
    bool planarOnly = true;
};
