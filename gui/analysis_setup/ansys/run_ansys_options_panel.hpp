#pragma once
// The page "Ansys" of the analysis options wizard: the run options page laid out from the ANSYS
// rows (the ANSYS program and product code, the Python pre-run script, the connection to a global
// model, crack-face tractions and contact, an initial strain field and the ANSYS command line),
// all bound to the wizard's AnsysOptsData. What is ANSYS's own: a hand-edited command keeps all
// but its input and output files whenever the page is shown, the initial strain wants both its
// files, and a command only looked at in the dialog is not kept. Borrows the wizard and the model
// (the wizard owns both and the page).
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AnsysOptsData;

class RunAnsysOptionsPanel : public RunOptionsPanel {
    FXDECLARE(RunAnsysOptionsPanel)
protected:
    RunAnsysOptionsPanel() {}

public:
    /// `static_analysis`: the wizard was opened for one static analysis (the page then offers
    /// "Write files but DO NOT run analysis").
    RunAnsysOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model, bool static_analysis);

    /// The ANSYS product codes of the license list, in the order shown.
    static const KTools::List<KTools::String>& ProductCodes();

    bool IsValid() override;
    /// Brings the model's command up to date with the job's file name: a hand-edited command
    /// keeps everything but its input and output files; an empty one is built.
    void RefreshCommand() override;

    AnsysOptsData* model = nullptr;  ///< the wizard's

protected:
    void RunAction(SetupRows::Action action) override;
};
