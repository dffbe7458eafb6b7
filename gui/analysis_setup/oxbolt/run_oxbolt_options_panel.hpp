#pragma once
// The page "Oxbolt" of the analysis options wizard: the run options page laid out from the OxBOLT
// rows (the OxBOLT program, the connection to a global model and the OxBOLT command line), bound
// to the wizard's OxboltOptsData. The command is built afresh whenever the page is shown; Next is
// refused while connected without a global model file. Borrows the wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"

namespace KTools {
class FemModel;
}
class OxboltOptsData;

class RunOxboltOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunOxboltOptionsPanel)
protected:
    RunOxboltOptionsPanel() {}

public:
    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunOxboltOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, OxboltOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);

    /// True unless connected without a global model file.
    bool IsValid() override;
    /// As on every run page, except that the Next text put back is "Next" as written.
    void LeaveBackwards() override;

    OxboltOptsData* model = nullptr;  ///< the wizard's
};
