#pragma once
// The page "Nastran" of the analysis options wizard: the run options page laid out from the
// NASTRAN rows (the NASTRAN program, the Python interpreter and a Python script run before
// NASTRAN, the local model output dialog, the connection to a global model, crack-face tractions
// and contact, and the NASTRAN command line), all bound to the wizard's NastranOptsData. What is
// NASTRAN's own: the connected global model file is checked and the command built afresh whenever
// the page is shown, Next is refused while that file is unusable, and the crack-face contact is
// always offered as contact set 601. Borrows the wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class NastranOptsData;

class RunNastranOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunNastranOptionsPanel)
protected:
    RunNastranOptionsPanel() {}

public:
    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunNastranOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, NastranOptsData* model,
                           const KTools::FemModel* femModel, bool staticAnalysis);

    /// True unless connected without a global model file or with an unusable one.
    bool IsValid() override;
    /// Checks a connected global model file (an error box when it cannot be read) and builds the
    /// command afresh, replacing any edited text.
    void RefreshCommand() override;

    NastranOptsData* model = nullptr;  ///< the wizard's

protected:
    void RunAction(SetupRows::Action action) override;
    void GlobalModelChosen(bool chosen, const KTools::String& path) override;
};
