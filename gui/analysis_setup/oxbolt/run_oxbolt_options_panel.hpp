#pragma once
// A page of the analysis options wizard: the OxBOLT run options; it goes on to the connection page when the
// model is connected to a global model and finishes otherwise. Least form until its controls are built: the
// page exists with its constructor and its place in the page graph.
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
    RunOxboltOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, OxboltOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);

    /// 0 (the connection page) when the model is connected to a global model, else 1 (finish).
    int NextPage() override;
    /// Shows Next or Finish as NextPage will choose.
    void Activate() override;

    OxboltOptsData* model = nullptr;  ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
};
