#pragma once
// The page "AbaqusConnect" of the analysis options wizard, its last page when the cracked local
// model is connected to the global ABAQUS model: the connection page laid out from the ABAQUS rows
// (merged nodes, a tie or contact, "Global = Master", the local and global node sets or surfaces
// that meet, the extra connections and the ABAQUS command line), every control bound to the
// wizard's AbaqusOptsData. What is ABAQUS's own: the refill from the global deck, the tie and
// contact dialogs (offering the surface interactions of the local model and the deck) and its
// extra connection wizard. Borrows the wizard, the option model and the local FE model (which may
// be null); owns its child widgets.
#include <fx.h>

#include "gui/analysis_setup/connection_panel.hpp"
#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AbaqusOptsData;

class AbaqusConnectPanel : public ConnectionPanel {
    FXDECLARE(AbaqusConnectPanel)
protected:
    AbaqusConnectPanel() {}

public:
    /// `staticAnalysis`: the wizard runs one static analysis (the page then offers "Write files
    /// but DO NOT run analysis").
    AbaqusConnectPanel(FX::FXComposite* parent, KELWizard* wizard, AbaqusOptsData* model,
                       const KTools::FemModel* femModel, bool staticAnalysis);

    /// Refills the page from the option model, the local model and the global deck.
    void Activate() override;
    bool IsValid() override;

    AbaqusOptsData* model = nullptr;                 ///< the wizard's
    KTools::List<KTools::String> interaction_names;  ///< of the local model and the global deck
    /// The scans of global decks this page made, kept per path and modification time.
    AbaqusConnect::GlobalDeckCache label_cache;

protected:
    void RunAction(SetupRows::Action action) override;
    void AddConnection() override;
    bool DeleteConnection(int index) override;
};
