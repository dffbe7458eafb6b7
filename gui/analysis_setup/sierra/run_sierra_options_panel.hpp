#pragma once
// The page "Sierra" of the analysis options wizard, always its last: the run options page laid
// out from the SIERRA rows (the SIERRA program, the translate program and a Python script run
// before the solver, the connection to a global model, the element options, the number of
// processors and the SIERRA command line), all bound to the wizard's SierraOptsData. The page
// makes no checks, so Finish is always offered. Borrows the wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"

namespace KTools {
class FemModel;
}
class SierraOptsData;

class RunSierraOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunSierraOptionsPanel)
protected:
    RunSierraOptionsPanel() {}

public:
    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunSierraOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, SierraOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);

    SierraOptsData* model = nullptr;  ///< the wizard's
};
