/*
 * Hands the OxBOLT rows, built from the wizard's options, to the shared run page and overrides
 * only the validity test and the step back, both of which read the model's connection switch.
 */
#include "gui/analysis_setup/oxbolt/run_oxbolt_options_panel.hpp"

#include "gui/analysis_setup/models/options/oxbolt_opts_data.hpp"

using namespace FX;

FXIMPLEMENT(RunOxboltOptionsPanel, RunOptionsPanel, nullptr, 0)

RunOxboltOptionsPanel::RunOxboltOptionsPanel(FXComposite* parent, KELWizard* owner, OxboltOptsData* options,
                                             const KTools::FemModel*, bool staticAnalysis)
    : RunOptionsPanel(parent, owner, SetupRows::OxboltRunPage(*options, staticAnalysis)), model(options)
{
}

bool RunOxboltOptionsPanel::IsValid()
{
    return !model->connect_to_global.Get() || !model->global_model.Get().IsEmpty();
}

void RunOxboltOptionsPanel::LeaveBackwards()
{
    // Passed untranslated, unlike the text SetNextOrFinish puts there.
    if (!model->connect_to_global.Get() && wizard != nullptr) wizard->SetNextText("Next");
    shown = true;
}
