#pragma once
// The save-as wizard: it supplies the analysis code under which Save As writes the model files
// that go with a saved database. The command builds it with the current model's code and reads
// "analysis_code" back from its dictionary without showing it; the companion extensions of each
// code are SaveAsRules::CompanionsOf. Its second page, SaveAsPanel, holds the options of a save
// (element order, renumbering, boundary conditions, solution info) that nothing reads yet.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"

/// The wizard: page "Code" (StaticAnalysisCodePanel, which puts -1 to 2) and page "SaveAs".
class FdbSaveAsWizard : public KELWizard {
    FXDECLARE(FdbSaveAsWizard)
protected:
    FdbSaveAsWizard() {}

public:
    /// `codes` the bit set of offered analysis codes, `start` the current model's code.
    FdbSaveAsWizard(FX::FXWindow* owner, const FX::FXString& title, int codes, int start);
};

/// The save options page; publishes "output_et", "renumber", "start_node", "start_elem",
/// "transfer_bc" and "step_info".
class SaveAsPanel : public KELWizardPanel {
    FXDECLARE(SaveAsPanel)
protected:
    SaveAsPanel() {}

public:
    SaveAsPanel(FX::FXComposite* parent, KELWizard* wizard);

    ObsInt output_et{2};  ///< 1 all linear, 2 all quadratic
    ObsBool renumber{true};
    ObsInt start_node{1};
    ObsInt start_elem{1};
    ObsBool transfer_bc{true};
    ObsInt step_info{0};  ///< 0 write solution info, 1 suppress it
};
