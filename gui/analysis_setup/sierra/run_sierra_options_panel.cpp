#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"

#include "gui/analysis_setup/models/code_opts_data.hpp"

FXIMPLEMENT(RunSierraOptionsPanel, KELWizardPanel, nullptr, 0)

RunSierraOptionsPanel::RunSierraOptionsPanel(FX::FXComposite* parent, KELWizard* owner, SierraOptsData* options,
                                             const KTools::FemModel* femModel, bool staticAnalysis)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y),
      wizard(owner),
      model(options),
      fem_model(femModel),
      static_analysis(staticAnalysis)
{
    data = owner;
}
