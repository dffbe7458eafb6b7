#pragma once
// The page "AnsysConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global model: the connection page laid out from the ANSYS rows (merged
// nodes, constraint equations or contact, the merge tolerance and the local midsides, the local
// and global node components that meet, the extra connections and the ANSYS command line), every
// control bound to the wizard's AnsysOptsData. What is ANSYS's own: the refill from the global
// .cdb file, the constraint and contact dialogs and its extra connection wizard. Borrows the
// wizard, the option model and the local FE model (which may be null); owns its child widgets.
#include <fx.h>

#include "gui/analysis_setup/connection_panel.hpp"
#include "gui/analysis_setup/models/ansys_connect_rules.hpp"

class AnsysOptsData;

class AnsysConnectPanel : public ConnectionPanel {
    FXDECLARE(AnsysConnectPanel)
protected:
    AnsysConnectPanel() {}

public:
    /// `staticAnalysis`: the wizard runs one static analysis (the page then offers "Write files
    /// but DO NOT run analysis").
    AnsysConnectPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model,
                      const KTools::FemModel* femModel, bool staticAnalysis);

    /// Refills the page from the option model, the local model and the global file.
    void Activate() override;
    bool IsValid() override;

    AnsysOptsData* model = nullptr;  ///< the wizard's
    /// The scans of global files this page made, kept per path and modification time.
    AnsysConnect::GlobalLabelCache label_cache;

protected:
    void RunAction(SetupRows::Action action) override;
    void AddConnection() override;
    bool DeleteConnection(int index) override;
    /// The row "<none defined>" is no connection.
    bool CanDelete(int index) const override;
};
