#include "gui/analysis_setup/oxbolt/run_oxbolt_options_panel.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

FXIMPLEMENT(RunOxboltOptionsPanel, RunOptionsPanel, nullptr, 0)

RunOxboltOptionsPanel::RunOxboltOptionsPanel(FX::FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}

int RunOxboltOptionsPanel::NextPage() { return model != nullptr && model->record.has_global_model ? 0 : 1; }

void RunOxboltOptionsPanel::Activate() { SetNextOrFinish(NextPage() == 0); }
