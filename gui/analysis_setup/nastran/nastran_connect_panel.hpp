#pragma once
// The page "NastranConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global NASTRAN model: the connection page laid out from the NASTRAN
// rows (merged nodes, constraint equations or contact conditions, the local and global node sets
// that meet, the extra connections and the NASTRAN command line), every control bound to the
// wizard's NastranOptsData. What is NASTRAN's own: the refill from the global bulk data file's set
// names, the constraint and contact dialogs and its extra connection wizard. Borrows the wizard,
// the option model and the local FE model (which may be null); owns its child widgets.
#include <fx.h>

#include "gui/analysis_setup/connection_panel.hpp"

class NastranOptsData;

class NastranConnectPanel : public ConnectionPanel {
    FXDECLARE(NastranConnectPanel)
protected:
    NastranConnectPanel() {}

public:
    /// `staticAnalysis`: the wizard runs one static analysis (the page then offers "Write files
    /// but DO NOT run analysis").
    NastranConnectPanel(FX::FXComposite* parent, KELWizard* wizard, NastranOptsData* model,
                        const KTools::FemModel* femModel, bool staticAnalysis);

    /// Refills the page from the option model, the local model and the global file.
    void Activate() override;
    bool IsValid() override;

    NastranOptsData* model = nullptr;  ///< the wizard's

protected:
    void RunAction(SetupRows::Action action) override;
    void AddConnection() override;
    bool DeleteConnection(int index) override;
};
