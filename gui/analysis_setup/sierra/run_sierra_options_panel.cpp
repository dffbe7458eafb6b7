/*
 * Hands the rows made from the options to the base page, which does the rest; `options` is
 * dereferenced for that, so it must not be null.
 */
#include "gui/analysis_setup/sierra/run_sierra_options_panel.hpp"

#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

using namespace FX;

FXIMPLEMENT(RunSierraOptionsPanel, RunOptionsPanel, nullptr, 0)

RunSierraOptionsPanel::RunSierraOptionsPanel(FXComposite* parent, KELWizard* owner, SierraOptsData* options,
                                             const KTools::FemModel*, bool staticAnalysis)
    : RunOptionsPanel(parent, owner, SetupRows::SierraRunPage(*options, staticAnalysis)), model(options)
{
}
