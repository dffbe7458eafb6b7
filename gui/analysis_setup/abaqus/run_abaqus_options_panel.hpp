#pragma once
// The page "Abaqus" of the analysis options wizard: the run options page laid out from the ABAQUS
// rows (the ABAQUS program, the Python interpreter and a Python script run before ABAQUS, the
// local model output dialog, the connection to a global model, crack-face tractions and contact,
// and the ABAQUS command line), all bound to the wizard's AbaqusOptsData. What is ABAQUS's own:
// the command keeps its job name in step with the job's file name whenever the page is shown, a
// global model chosen by hand keeps its folder, and the crack-face contact offers the model's
// surface interactions. Borrows the wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AbaqusOptsData;

class RunAbaqusOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunAbaqusOptionsPanel)
protected:
    RunAbaqusOptionsPanel() {}

public:
    /// `femModel` (may be null) gives the surface interactions the model defines;
    /// `staticAnalysis` adds "Write files but DO NOT run analysis".
    RunAbaqusOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, AbaqusOptsData* model,
                          const KTools::FemModel* femModel, bool staticAnalysis);

    bool IsValid() override;
    /// Brings the global file name and the command's job name up to date; an empty command is
    /// built.
    void RefreshCommand() override;

    AbaqusOptsData* model = nullptr;              ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    KTools::List<KTools::String> interaction_names;  ///< the model's "surface interactions"

protected:
    void RunAction(SetupRows::Action action) override;
    void GlobalModelChosen(bool chosen, const KTools::String& path) override;
};
