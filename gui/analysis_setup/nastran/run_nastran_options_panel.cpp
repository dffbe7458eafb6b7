#include "gui/analysis_setup/nastran/run_nastran_options_panel.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

FXIMPLEMENT(RunNastranOptionsPanel, RunOptionsPanel, nullptr, 0)

RunNastranOptionsPanel::RunNastranOptionsPanel(FX::FXComposite* parent, KELWizard* owner, NastranOptsData* options,
                                               const KTools::FemModel* femModel, bool staticAnalysis)
    : RunOptionsPanel(parent, owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}

int RunNastranOptionsPanel::NextPage() { return model != nullptr && model->record.has_global_model ? 0 : 1; }

void RunNastranOptionsPanel::Activate() { SetNextOrFinish(NextPage() == 0); }
