#include "gui/analysis_setup/abaqus/run_abaqus_options_panel.hpp"

#include "gui/analysis_setup/models/abaqus_opts_data.hpp"

FXIMPLEMENT(RunAbaqusOptionsPanel, RunOptionsPanel, nullptr, 0)

RunAbaqusOptionsPanel::RunAbaqusOptionsPanel(FX::FXComposite* parent, KELWizard* owner, AbaqusOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}

int RunAbaqusOptionsPanel::NextPage() { return model != nullptr && model->connect_to_global.Get() ? 0 : 1; }

void RunAbaqusOptionsPanel::Activate() { SetNextOrFinish(NextPage() == 0); }
