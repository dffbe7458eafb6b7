#pragma once
// What the grow crack command hands the growth display page of its wizard: the core's load-step
// map for "Edit growth params" and the window "Stress intensity factors" of "Show SIF's". The
// page stands below the result windows; the command, above both, joins them here.
#include "gui/growth_plan/growth_display_panel.hpp"

class KelvaneObject;

namespace KelCmd {

class GrowthPageCommandHost : public GrowthPageHost {
public:
    explicit GrowthPageCommandHost(KelvaneObject& app) : app_(app) {}

    /// The core's load-step map, built from the FE model and the results when it has none.
    const LoadStepMap* LoadSteps() override;
    /// The application's enabled analysis codes.
    int AnalysisCodes() override;
    /// The analysis code of the model's analysis (0 without one).
    int ModelCode() override;
    /// Modally, the window "Stress intensity factors" with the SIF dialog of the SIF command on
    /// the page's crack history (the wizard's copy), drawing on the page's display from its
    /// view's camera, with the core's SIF options (made and adjusted by the core when asked
    /// for), units and the application's crack-front frames.
    void ShowSifs(GrowthDisplayPanel& page) override;

private:
    KelvaneObject& app_;
};

}  // namespace KelCmd
