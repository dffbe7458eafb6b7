#pragma once
// A page of the analysis options wizard: the NASTRAN run options; it goes on to the connection page when the
// model is connected to a global model and finishes otherwise. Least form until its controls are built: the
// page exists with its constructor and its place in the page graph.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"

namespace KTools {
class FemModel;
}
class NastranOptsData;

class RunNastranOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunNastranOptionsPanel)
protected:
    RunNastranOptionsPanel() {}

public:
    RunNastranOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, NastranOptsData* model,
                           const KTools::FemModel* femModel, bool staticAnalysis);

    /// 0 (the connection page) when the model is connected to a global model, else 1 (finish).
    int NextPage() override;
    /// Shows Next or Finish as NextPage will choose.
    void Activate() override;

    NastranOptsData* model = nullptr;  ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;
};
